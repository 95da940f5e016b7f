/*
 * Shows the library's favourite places and saved routes on two tabs, under one header with a tab
 * switcher and one shared filter. The constructor lays out the page, builds one RowList per tab,
 * wires the tabs, the filter and the empty-state actions, and sends the library's change signals
 * through a RefreshCoalescer. On each call, refresh reads both model lists and decides what the
 * selected tab shows: its empty card, the no-match line or its list. It syncs both lists, the
 * hidden one with an empty list. Row actions call straight into the library, the place choice or
 * the route editor with a copy of the entry.
 */
#include "app/gui/library/favorites_view.h"

#include "app/core/appmodel/place_choice.h"
#include "app/core/appmodel/place_library.h"
#include "app/core/appmodel/route_editor.h"
#include "app/gui/kit/refresh_coalescer.h"
#include "app/gui/kit/shape_cache.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/kit/style/strokes.h"
#include "app/gui/library/library_buttons.h"
#include "app/gui/library/library_filter.h"
#include "app/gui/library/library_page.h"
#include "app/gui/library/library_texts.h"
#include "app/gui/library/place_card_row.h"
#include "app/gui/library/row_list.h"
#include "app/gui/library/saved_route_row.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>

namespace quillo {
namespace {

// The tab texts are built from these words and the full list counts.
const QString placesWord = QStringLiteral("Places");
const QString routesWord = QStringLiteral("Routes");

// The capsule behind the two tabs: surface fill and a border outline, a little room around the pills.
class TabSwitcher : public QWidget {
public:
    // The pills sit in a row inset on every side; the fixed size policy keeps the capsule at its
    // natural size in the header.
    TabSwitcher(TabPill* first, TabPill* second)
    {
        setObjectName(QStringLiteral("favoritesTabs"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(style::Spacing::tabSwitcherInset, style::Spacing::tabSwitcherInset,
                                style::Spacing::tabSwitcherInset, style::Spacing::tabSwitcherInset);
        row->setSpacing(style::Spacing::tabSwitcherGap);
        row->addWidget(first);
        row->addWidget(second);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset keeps the hairline border inside the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setBrush(brandColor(BrandColor::surface, this));
        painter.setPen(QPen(brandColor(BrandColor::border, this), style::Stroke::hairline));
        painter.drawPath(preparedCapsule(box));
    }
};

// Every favourite row gets a star icon and isFavorite set, and no toggle action, unlike history
// rows. Each lambda holds the place by value and the models by reference, so the models must
// outlive the rows.
PlaceCardFields favoriteFields(PlaceLibrary& library, PlaceChoice& placeChoice, RouteEditor& routeEditor,
                               const Place& place)
{
    PlaceCardFields fields;
    fields.icon = SymbolName("star.fill");
    fields.iconTint = BrandColor::warning;
    fields.title = place.title;
    fields.subtitle = place.subtitle;
    fields.meta = coordinateText(place.latitude, place.longitude);
    fields.isFavorite = true;
    fields.onUse = [&placeChoice, place] { placeChoice.use(place); };
    fields.onAddToRoute = [&routeEditor, place] { routeEditor.addStopFromLibrary(place); };
    fields.onCopy = [&library, place] { library.copyCoordinates(place); };
    fields.onRemove = [&library, place] { library.removeFavoritePlace(place); };
    return fields;
}

// Keeps the stops' order; the result feeds the GPX export.
QList<Coordinate> coordinatesOf(const SavedRoute& route)
{
    QList<Coordinate> out;
    out.reserve(route.stops.size());
    for (const Place& stop : route.stops) {
        out.append(stop.coordinate());
    }
    return out;
}

} // namespace

// The tab pills start without text, which refresh fills in; the places pill starts selected,
// matching m_tab = 0.
FavoritesView::FavoritesView(PlaceLibrary& library, PlaceChoice& placeChoice, RouteEditor& routeEditor, QWidget* parent)
    : QWidget(parent)
    , m_library(library)
    , m_placeChoice(placeChoice)
    , m_routeEditor(routeEditor)
    , m_refresh(new RefreshCoalescer(this, [this] { refresh(); }))
    , m_dates(std::make_unique<AbbreviatedDates>())
    , m_placesTab(new TabPill(QString(), true))
    , m_routesTab(new TabPill(QString(), false))
    , m_search(new LibrarySearchField(QString()))
    , m_emptyPlaces(new EmptyLibraryCard(
          SymbolName("star"), QStringLiteral("No saved places yet"),
          QStringLiteral("Select any spot on the map and click the star icon to save it here for quick access."),
          QStringLiteral("Open Map")))
    , m_emptyRoutes(new EmptyLibraryCard(
          SymbolName("point.topleft.down.to.point.bottomright.curvepath"), QStringLiteral("No saved routes yet"),
          QStringLiteral("Build a route with two or more waypoints and click the star button in Simulate Route to "
                         "save it here."),
          QStringLiteral("Plan a Route")))
    , m_noMatch(new NoMatchLine)
    , m_placesBox(new QWidget)
    , m_routesBox(new QWidget)
{
    setObjectName(QStringLiteral("favoritesView"));
    m_placesTab->setObjectName(QStringLiteral("favoritesPlacesTab"));
    m_routesTab->setObjectName(QStringLiteral("favoritesRoutesTab"));
    m_placesBox->setObjectName(QStringLiteral("favoritePlacesList"));
    m_routesBox->setObjectName(QStringLiteral("savedRoutesList"));
    m_emptyPlaces->setObjectName(QStringLiteral("emptyFavoritePlaces"));
    m_emptyRoutes->setObjectName(QStringLiteral("emptySavedRoutes"));
    layOutPage();
    // Must come before the first refresh, which syncs both lists.
    makeLists();

    connect(m_placesTab, &QAbstractButton::clicked, this, [this] { setTab(0); });
    connect(m_routesTab, &QAbstractButton::clicked, this, [this] { setTab(1); });
    connect(m_search, &LibrarySearchField::textChanged, this, [this] { refresh(); });
    connect(m_emptyPlaces, &EmptyLibraryCard::actionTriggered, this,
            [this] { m_placeChoice.setSection(AppSection::change); });
    connect(m_emptyRoutes, &EmptyLibraryCard::actionTriggered, this,
            [this] { m_placeChoice.setSection(AppSection::route); });
    // Both library signals only schedule, so several changes in a row end in one refresh.
    connect(&m_library, &PlaceLibrary::favoritesChanged, m_refresh, &RefreshCoalescer::schedule);
    connect(&m_library, &PlaceLibrary::savedRoutesChanged, m_refresh, &RefreshCoalescer::schedule);
    refresh();
}

void FavoritesView::layOutPage()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* page = new LibraryPage(style::Spacing::librarySectionGap);
    outer->addWidget(page);
    auto* header =
        new LibraryHeader(QStringLiteral("Favorites"),
                          QStringLiteral("Saved places and routes, ready for Change Location or Simulate Route."));
    header->trailing()->addWidget(new TabSwitcher(m_placesTab, m_routesTab));
    QVBoxLayout* column = page->column();
    column->addWidget(header);
    column->addWidget(m_search);
    column->addWidget(m_emptyPlaces);
    column->addWidget(m_emptyRoutes);
    column->addWidget(m_noMatch);
    column->addWidget(m_placesBox);
    column->addWidget(m_routesBox);
}

void FavoritesView::makeLists()
{
    // Each list is given its box, the row gap, a key function that matches rows to entries by id,
    // a function that builds a new row, and one that refreshes an existing row.
    m_places = new RowList<PlaceCardRow, Place>(
        m_placesBox, style::Spacing::libraryRowGap, [](const Place& place) { return place.id; },
        [this](const Place& place) {
            return new PlaceCardRow(favoriteFields(m_library, m_placeChoice, m_routeEditor, place));
        },
        [this](PlaceCardRow* row, const Place& place) {
            row->setFields(favoriteFields(m_library, m_placeChoice, m_routeEditor, place));
        });
    m_routes = new RowList<SavedRouteRow, SavedRoute>(
        m_routesBox, style::Spacing::libraryRowGap, [](const SavedRoute& route) { return route.id; },
        [this](const SavedRoute& route) {
            // The library reference is bound to a local so the row actions hold it directly, with
            // the route copied into each.
            PlaceLibrary& library = m_library;
            return new SavedRouteRow(
                route, *m_dates, [&library, route] { library.loadSavedRoute(route); },
                [&library, route] { library.exportGPX(route.name, coordinatesOf(route)); },
                [&library, route] { library.removeSavedRoute(route); });
        },
        [this](SavedRouteRow* row, const SavedRoute& route) { row->setRoute(route, *m_dates); });
}

// Both RowLists are held by raw pointers and deleted here.
FavoritesView::~FavoritesView()
{
    delete m_places;
    delete m_routes;
}

const QList<PlaceCardRow*>& FavoritesView::placeRows() const
{
    return m_places->rows();
}

const QList<SavedRouteRow*>& FavoritesView::routeRows() const
{
    return m_routes->rows();
}

void FavoritesView::setTab(int tab)
{
    // Any value other than 1 selects the places tab.
    m_tab = tab == 1 ? 1 : 0;
    refresh();
}

void FavoritesView::refreshNow()
{
    m_refresh->flush();
}

void FavoritesView::refresh()
{
    const QList<Place>& favorites = m_library.favorites();
    const QList<SavedRoute>& routes = m_library.savedRoutes();
    const bool places = m_tab == 0;
    // The tab counts are the full model sizes, not the filtered ones; updateGeometry lets the
    // header re-measure the pills as their text width changes.
    m_placesTab->setText(tabTitle(placesWord, favorites.size()));
    m_routesTab->setText(tabTitle(routesWord, routes.size()));
    m_placesTab->setSelected(places);
    m_routesTab->setSelected(!places);
    m_placesTab->updateGeometry();
    m_routesTab->updateGeometry();

    // Emptiness is judged on the selected tab's unfiltered list; an empty list hides the filter.
    const bool fullEmpty = places ? favorites.isEmpty() : routes.isEmpty();
    m_search->setPlaceholder(places ? QStringLiteral("Filter favorite places…")
                                    : QStringLiteral("Filter saved routes…"));
    m_search->setVisible(!fullEmpty);

    const QString typed = m_search->text();
    // Only the selected tab's list is filtered; the other gets an empty list, so sync clears its
    // rows.
    const QList<Place> shownPlaces = places && !fullEmpty ? filterPlaces(favorites, typed) : QList<Place>();
    const QList<SavedRoute> shownRoutes = !places && !fullEmpty ? filterRoutes(routes, typed) : QList<SavedRoute>();
    // For example, three favourites and the filter "zz" matching none: the filter stays, the
    // no-match line shows and the places box hides.
    const bool noMatch = !fullEmpty && (places ? shownPlaces.isEmpty() : shownRoutes.isEmpty());

    m_emptyPlaces->setVisible(places && fullEmpty);
    m_emptyRoutes->setVisible(!places && fullEmpty);
    m_noMatch->setVisible(noMatch);
    if (noMatch) {
        m_noMatch->setText(quillo::noMatchLine(
            places ? QStringLiteral("No favorites match “") : QStringLiteral("No saved routes match “"), typed));
    }
    // Both lists are synced on every refresh, so a tab switch rebuilds the rows it shows.
    m_places->sync(shownPlaces);
    m_routes->sync(shownRoutes);
    m_placesBox->setVisible(!shownPlaces.isEmpty());
    m_routesBox->setVisible(!shownRoutes.isEmpty());
}

} // namespace quillo
