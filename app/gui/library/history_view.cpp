/*
 * Shows the library's location history as place rows that can be filtered, with a Clear button
 * guarded by a confirmation. The constructor lays out the header, the filter, the empty card, the
 * no-match line and the list box, builds a RowList keyed by entry id, and routes history and
 * favourites changes through a RefreshCoalescer. Favourites changes count because each row shows
 * whether its place is a favourite. refresh hides Clear and the filter when the history is empty
 * and filters otherwise. askToClear asks through a ConfirmationService that can be replaced and
 * clears only on a yes.
 */
#include "app/gui/library/history_view.h"

#include "app/core/appmodel/place_choice.h"
#include "app/core/appmodel/place_library.h"
#include "app/core/appmodel/route_editor.h"
#include "app/gui/kit/confirmation_service.h"
#include "app/gui/kit/refresh_coalescer.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/library/library_buttons.h"
#include "app/gui/library/library_filter.h"
#include "app/gui/library/library_page.h"
#include "app/gui/library/library_texts.h"
#include "app/gui/library/place_card_row.h"
#include "app/gui/library/row_list.h"

#include <QHBoxLayout>
#include <QPointer>

namespace quillo {
namespace {

PlaceCardFields historyFields(PlaceLibrary& library, PlaceChoice& placeChoice, RouteEditor& routeEditor,
                              const HistoryEntry& entry, const AbbreviatedDates& dates)
{
    // The place is copied out so each action can hold it by value. Remove holds the whole entry
    // instead, since removeHistory takes the entry.
    const Place place = entry.place;
    PlaceCardFields fields;
    fields.icon = SymbolName("mappin.circle.fill");
    fields.iconTint = BrandColor::accent;
    fields.title = place.title;
    fields.subtitle = place.subtitle;
    fields.meta = historyMeta(entry, dates);
    // Read when the row is built or updated; favoritesChanged triggers the refresh that keeps it
    // current.
    fields.isFavorite = library.isFavorite(place);
    fields.onUse = [&placeChoice, place] { placeChoice.use(place); };
    fields.onAddToRoute = [&routeEditor, place] { routeEditor.addStopFromLibrary(place); };
    fields.onCopy = [&library, place] { library.copyCoordinates(place); };
    fields.onToggleFavorite = [&library, place] { library.toggleFavoritePlace(place); };
    fields.onRemove = [&library, entry] { library.removeHistory(entry); };
    return fields;
}

} // namespace

HistoryView::HistoryView(PlaceLibrary& library, PlaceChoice& placeChoice, RouteEditor& routeEditor, QWidget* parent)
    : QWidget(parent)
    , m_library(library)
    , m_placeChoice(placeChoice)
    , m_routeEditor(routeEditor)
    , m_confirm(std::make_shared<DialogConfirmationService>())
    , m_refresh(new RefreshCoalescer(this, [this] { refresh(); }))
    , m_dates(std::make_unique<AbbreviatedDates>())
    , m_clear(new CapsuleButton(SymbolName("trash"), QStringLiteral("Clear history"), BrandColor::error,
                                BrandColor::errorBg))
    , m_search(new LibrarySearchField(QStringLiteral("Filter history…")))
    , m_empty(new EmptyLibraryCard(
          SymbolName("clock"), QStringLiteral("No location history yet"),
          QStringLiteral("Places appear here automatically once your phone accepts a location change."),
          QStringLiteral("Open Map")))
    , m_noMatch(new NoMatchLine)
    , m_listBox(new QWidget)
{
    setObjectName(QStringLiteral("historyView"));
    m_clear->setObjectName(QStringLiteral("clearHistoryButton"));
    m_empty->setObjectName(QStringLiteral("emptyHistory"));
    m_listBox->setObjectName(QStringLiteral("historyList"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* page = new LibraryPage(style::Spacing::librarySectionGap);
    outer->addWidget(page);
    // On Linux the state file lives in the user's home folder, hence "computer".
    auto* header = new LibraryHeader(QStringLiteral("History"),
                                     QStringLiteral("Places your phone accepted. Stored on this computer only."));
    header->trailing()->addWidget(m_clear);
    QVBoxLayout* column = page->column();
    column->addWidget(header);
    column->addWidget(m_search);
    column->addWidget(m_empty);
    column->addWidget(m_noMatch);
    column->addWidget(m_listBox);

    // Rows are matched to entries by id; one function builds a new row and another refreshes an
    // existing row's fields.
    m_list = new RowList<PlaceCardRow, HistoryEntry>(
        m_listBox, style::Spacing::libraryRowGap, [](const HistoryEntry& entry) { return entry.id; },
        [this](const HistoryEntry& entry) {
            return new PlaceCardRow(historyFields(m_library, m_placeChoice, m_routeEditor, entry, *m_dates));
        },
        [this](PlaceCardRow* row, const HistoryEntry& entry) {
            row->setFields(historyFields(m_library, m_placeChoice, m_routeEditor, entry, *m_dates));
        });

    connect(m_clear, &QAbstractButton::clicked, this, &HistoryView::askToClear);
    connect(m_search, &LibrarySearchField::textChanged, this, [this] { refresh(); });
    connect(m_empty, &EmptyLibraryCard::actionTriggered, this,
            [this] { m_placeChoice.setSection(AppSection::change); });
    // Both signals only schedule, so several changes in a row end in one refresh.
    connect(&m_library, &PlaceLibrary::historyChanged, m_refresh, &RefreshCoalescer::schedule);
    connect(&m_library, &PlaceLibrary::favoritesChanged, m_refresh, &RefreshCoalescer::schedule);
    refresh();
}

HistoryView::~HistoryView()
{
    delete m_list;
}

void HistoryView::setConfirmationService(std::shared_ptr<ConfirmationService> service)
{
    m_confirm = std::move(service);
}

const QList<PlaceCardRow*>& HistoryView::rows() const
{
    return m_list->rows();
}

void HistoryView::refreshNow()
{
    m_refresh->flush();
}

void HistoryView::askToClear()
{
    // The flag stops a second dialog while one is open; without a service, Clear does nothing.
    if (m_confirmClear || !m_confirm) {
        return;
    }
    m_confirmClear = true;
    ConfirmationRequest request;
    request.title = QStringLiteral("Clear all location history?");
    // The count is the full history, not the filtered rows.
    request.message = clearHistoryMessage(m_library.history().size());
    request.confirmTitle = QStringLiteral("Clear History");
    request.destructive = true;
    // The QPointer makes the answer a no-op if the view is gone before it arrives.
    QPointer<HistoryView> self(this);
    m_confirm->ask(window(), request, [self](bool confirmed) {
        if (!self) {
            return;
        }
        // The flag is reset on either answer, so after a cancel the button can ask again.
        self->m_confirmClear = false;
        if (confirmed) {
            self->m_library.clearHistory();
        }
    });
}

void HistoryView::refresh()
{
    const QList<HistoryEntry>& history = m_library.history();
    const bool fullEmpty = history.isEmpty();
    m_clear->setVisible(!fullEmpty);
    m_search->setVisible(!fullEmpty);
    m_empty->setVisible(fullEmpty);
    const QString typed = m_search->text();
    // The filter runs only when there is history to filter.
    const QList<HistoryEntry> shown = fullEmpty ? QList<HistoryEntry>() : filterHistory(history, typed);
    // A non-empty history with nothing matching the typed text shows the no-match line instead of
    // the list.
    const bool noMatch = !fullEmpty && shown.isEmpty();
    m_noMatch->setVisible(noMatch);
    if (noMatch) {
        m_noMatch->setText(quillo::noMatchLine(QStringLiteral("No history entries match “"), typed));
    }
    m_list->sync(shown);
    // The list box hides whenever no rows are shown, whether the history is empty or nothing
    // matches.
    m_listBox->setVisible(!shown.isEmpty());
}

} // namespace quillo
