#include "app/gui/workspace/map_workspace.h"

#include "app/core/appmodel/app_model.h"
#include "app/core/model/geocoder.h"
#include "app/core/model/product.h"
#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/map_markers.h"
#include "app/gui/kit/motion.h"
#include "app/gui/kit/refresh_coalescer.h"
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/elevation.h"
#include "app/gui/kit/style/motion_values.h"
#include "app/gui/kit/style/radii.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/map/tile_settings.h"
#include "app/gui/workspace/camera_rules.h"
#include "app/gui/workspace/floating_chrome.h"
#include "app/gui/workspace/joystick_pad.h"
#include "app/gui/workspace/map_annotations.h"
#include "app/gui/workspace/map_overlays.h"
#include "app/gui/workspace/search_column.h"
#include "app/gui/workspace/status_banner.h"

#include <QCoreApplication>
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QScopedValueRollback>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>

namespace quillo {

namespace {

constexpr int kInset = style::Spacing::mapChromeInset;

GeoRegion geoRegion(const MapRegion& region)
{
    return {region.centerLatitude, region.centerLongitude, region.latitudeDelta, region.longitudeDelta};
}

MapRegion modelRegion(const GeoRegion& region)
{
    return {region.centerLatitude, region.centerLongitude, region.latitudeDelta, region.longitudeDelta};
}

MapStyle mapStyle(MapStyleOption option)
{
    switch (option) {
    case MapStyleOption::standard:
        return MapStyle::standard;
    case MapStyleOption::hybrid:
        return MapStyle::hybrid;
    case MapStyleOption::satellite:
        return MapStyle::satellite;
    }
    return MapStyle::standard;
}

} // namespace

MapWorkspaceServices MapWorkspaceServices::defaults()
{
    MapWorkspaceServices services;
    QSettings settings;
    services.tileTemplates = loadTileTemplates(&settings);
    // The application's folder in the cache folder, named after the application alone (CacheLocation would put it
    // in a folder of the organisation's name).
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty()) {
        const QString application = QCoreApplication::applicationName();
        services.mapOptions.diskCacheDirectory =
            QDir(application.isEmpty() ? cache : QDir(cache).filePath(application)).filePath(QStringLiteral("tiles"));
    }
    QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty()) {
        version = QStringLiteral("1.0");
    }
    services.mapOptions.userAgent =
        QStringLiteral("Quillo/%1 (+https://%2)").arg(version, productWebsiteHost()).toUtf8();
    return services;
}

MapSearch::SearchFunction geocoderSearch(PlaceSearchService& placeSearch, ReverseGeocodingService& reverse)
{
    return [&placeSearch, &reverse](QString text, MapRegion near) -> QCoro::Task<QList<Place>> {
        SearchRegion region{{near.centerLatitude, near.centerLongitude}, near.latitudeDelta, near.longitudeDelta};
        co_return co_await Geocoder::search(placeSearch, reverse, text, region);
    };
}

MapWorkspace::MapWorkspace(AppModel& model, QWidget* parent, MapWorkspaceServices services)
    : QWidget(parent)
    , m_model(model)
    , m_refresh(new RefreshCoalescer(this, [this] { refresh(); }))
{
    setObjectName(QStringLiteral("mapWorkspace"));
    m_map = new MapView(services.tileTemplates, services.mapOptions, this);
    m_map->setStyle(mapStyle(m_model.mapStyle()));
    // Fitting a region needs the pane's real size: the camera takes the model's region at the first layout.
    m_initialRegion = m_model.placeChoice().mapRegion();
    m_shadows = new FloatingShadowLayer(this);

    addControls(std::move(services.search));
    castShadows();
    addAnimations();
    followModel();
    followControlSizes();

    // The map at the bottom, the shadows over it and under every control.
    m_shadows->lower();
    m_map->lower();

    refresh();
}

// The controls over the map, from the search column to the zoom column.
void MapWorkspace::addControls(MapSearch::SearchFunction search)
{
    m_search = new MapSearch(m_model, std::move(search), this);
    m_searchColumn = new SearchColumn(m_model.placeChoice(), *m_search, this);
    m_styleSwitch = new MapStyleSwitch(m_model, this);
    m_banner = new StatusBanner([this] { m_model.bannerDisplay().close(); }, this,
                                [this] { m_model.bannerDisplay().runAction(); });
    m_routeHint = new RouteHint(m_model.routeEditor(), this);
    m_pad = new FloatingJoystickHUD(m_model, style::Controls::joystickPad.knobTravel, this);
    m_pill = new LiveSessionPill(m_model, this);
    m_zoomColumn = new ZoomColumn(
        m_model, [this](double factor) { zoom(factor); }, [this] { recenter(); }, this);
}

void MapWorkspace::castShadows()
{
    m_shadows->setCasters({
        {m_searchColumn, [this] { return m_searchColumn->fieldRect(); }, style::Radius::floatingControl,
         style::Elevation::floatingControl},
        // The result card and the notice each cast the shadow of their own shape.
        {m_searchColumn, [this] { return m_searchColumn->resultsRect(); }, style::Radius::searchResults,
         style::Elevation::floatingControl},
        {m_searchColumn, [this] { return m_searchColumn->noticeRect(); }, style::Radius::searchNotice,
         style::Elevation::floatingControl},
        {m_styleSwitch, {}, -1, style::Elevation::floatingControl},
        {m_routeHint, {}, -1, style::Elevation::floatingControl},
        {m_zoomColumn, {}, style::Radius::floatingControl, style::Elevation::floatingControl},
        {m_banner, {}, style::Radius::card, style::Elevation::statusBanner},
        {m_pill, {}, -1, style::Elevation::livePill},
        // The pad casts a shadow per shape: the capsule, the circle and the lock button.
        {m_pad, [this] { return m_pad->capsuleRect(); }, -1, style::Elevation::joystickCapsule},
        {m_pad, [this] { return m_pad->padRect(); }, style::Controls::joystickPad.padDiameter / 2,
         style::Elevation::joystickPad},
        {m_pad, [this] { return m_pad->lockRect(); }, -1, style::Elevation::joystickLock},
    });
}

// The message slot's comings and goings, and the live marker's halo.
void MapWorkspace::addAnimations()
{
    m_bannerPresence = new Tween(
        this, [this] { relayout(); }, m_model.bannerDisplay().banner() ? 1.0 : 0.0);
    m_hintPresence = new Tween(
        this, [this] { relayout(); }, hintWanted() ? 1.0 : 0.0);
    // Each frame of the halo repaints the live marker alone, not the map around it.
    m_halo = new Pulse(
        this, liveHaloPeriod, [this] { m_map->updateAnnotation(QStringLiteral("live")); }, style::Motion::liveHalo,
        style::Motion::livePulseFrameRate);
}

// The map's camera and clicks reach the model, and the model's changes reach the map and the controls.
void MapWorkspace::followModel()
{
    connect(m_map, &MapView::movementEnded, this,
            [this](const GeoRegion& region) { m_model.placeChoice().setMapRegion(modelRegion(region)); });
    connect(m_map, &MapView::clicked, this, &MapWorkspace::onMapClicked);
    connect(&m_model.placeChoice(), &PlaceChoice::mapFocusChanged, this, &MapWorkspace::focusOnTarget);
    connect(&m_model.sessionMotion(), &SessionMotion::liveMoveTickChanged, this, &MapWorkspace::followLivePlace);
    connect(&m_model.placeChoice(), &PlaceChoice::focusSearchChanged, this, &MapWorkspace::onFocusSearchRequest);
    connect(&m_model, &AppModel::mapStyleChanged, this, [this] {
        m_map->setStyle(mapStyle(m_model.mapStyle()));
        relayout(); // each style has its own attribution, one line or two
    });
    connect(m_map, &MapView::offlineChanged, this, &MapWorkspace::relayout);
    // What the pane draws: the route and its stops, the live marker, the selection pin and the message slot.
    connect(&m_model.sessionRecord(), &SessionRecord::sessionChanged, this, &MapWorkspace::scheduleRefresh);
    connect(&m_model.preferences(), &Preferences::routePathModeChanged, this, &MapWorkspace::scheduleRefresh);
    connect(&m_model.bannerDisplay(), &BannerDisplay::bannerChanged, this, &MapWorkspace::scheduleRefresh);
    for (auto signal : {&PlaceChoice::sectionChanged, &PlaceChoice::selectedChanged}) {
        connect(&m_model.placeChoice(), signal, this, &MapWorkspace::scheduleRefresh);
    }
    connect(&m_model.routeEditor(), &RouteEditor::routeStopsChanged, this, &MapWorkspace::scheduleRefresh);
    connect(&m_model.roadPathLookup(), &RoadPathLookup::resolvedRoadPathChanged, this, &MapWorkspace::scheduleRefresh);
}

void MapWorkspace::followControlSizes()
{
    // The pill and the hint size themselves to texts that follow more of the model than the pane draws, and the
    // pad's capsule and lock button change shape the same way: each new size is re-centred and re-shadowed.
    m_pill->installEventFilter(this);
    m_routeHint->installEventFilter(this);
    // A wider capsule widens the pad's stack, which keeps its inset from the map's edge.
    connect(m_pad, &FloatingJoystickHUD::shapeChanged, this, &MapWorkspace::relayout);
    connect(m_pad, &FloatingJoystickHUD::shapeChanged, m_shadows, &FloatingShadowLayer::refresh);
    connect(m_searchColumn, &SearchColumn::heightChanged, this, &MapWorkspace::relayout);
}

MapWorkspace::~MapWorkspace() = default;

void MapWorkspace::scheduleRefresh()
{
    // A refresh already asked for keeps its place in the turn, ahead of the inspectors' asked after it.
    if (!m_refresh->isPending()) {
        m_refresh->schedule();
    }
}

void MapWorkspace::refresh()
{
    m_map->setBackgroundColor(brandColor(BrandColor::windowBg, this));
    m_map->setLabelStyle(mapLabelStyle(this));
    const MapContent content = mapContent(m_model, this, [this] { return m_halo->progress(); });
    m_map->setPolyline(content.routeLine);
    m_map->setAnnotations(content.annotations);
    if (m_model.sessionRecord().session() && !m_halo->active()) {
        m_halo->start();
    } else if (!m_model.sessionRecord().session() && m_halo->active()) {
        m_halo->stop();
    }
    if (m_model.bannerDisplay().banner()) {
        m_banner->setBanner(*m_model.bannerDisplay().banner(), m_model.bannerDisplay().actionTitle());
    }
    // Keyed to the banner's presence only: one banner replacing another does not animate.
    const qreal presence = m_model.bannerDisplay().banner() ? 1.0 : 0.0;
    const bool bannerCameOrWent = m_bannerPresence->target() != presence;
    if (bannerCameOrWent) {
        m_bannerPresence->animateTo(presence, style::Motion::mapOverlayPresence);
    }
    // The column animates for the banner's coming and going alone: the hint that gives way to a banner, or
    // comes back after one, moves with it; a change of section or of the stops shows or hides it at once.
    const qreal hint = hintWanted() ? 1.0 : 0.0;
    if (m_hintPresence->target() != hint) {
        if (bannerCameOrWent) {
            m_hintPresence->animateTo(hint, style::Motion::mapOverlayPresence);
        } else {
            m_hintPresence->jumpTo(hint);
        }
    }
    relayout();
}

bool MapWorkspace::hintWanted() const
{
    return !m_model.bannerDisplay().banner() && m_model.placeChoice().section() == AppSection::route &&
           !m_model.sessionRecord().session() && m_model.routeEditor().routeStops().size() < 2;
}

void MapWorkspace::placeInSlot(QWidget* widget, const QRect& rest, qreal presence)
{
    // In and out of the message slot: a move from the pane's top edge combined with a fade.
    widget->setVisible(presence > 0);
    if (presence <= 0) {
        widget->setGraphicsEffect(nullptr);
        return;
    }
    widget->setGeometry(rest.translated(0, -qRound((1 - presence) * (rest.bottom() + 1))));
    if (presence >= 1) {
        if (widget->graphicsEffect()) {
            widget->setGraphicsEffect(nullptr); // at rest it paints directly
        }
        return;
    }
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!fade) {
        fade = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(fade);
    }
    fade->setOpacity(presence);
}

void MapWorkspace::relayout()
{
    const QScopedValueRollback<bool> relayingOut(m_relayingOut, true);
    const int w = width();
    const int h = height();
    m_map->setGeometry(rect());
    m_shadows->setGeometry(rect());
    const int topRow = placeTopRow(w);
    placeMessageSlot(w, kInset + topRow + style::Controls::mapControls.messageSlotGap);
    placeBottomRow(w, h);
    m_shadows->refresh();
}

// The search column and the style switch at the right; returns the row's height.
int MapWorkspace::placeTopRow(int w)
{
    const style::MapControlMetrics& controls = style::Controls::mapControls;
    m_styleSwitch->move(w - kInset - m_styleSwitch->width(), kInset);
    // A floating row's margins and least spacer between the column and the switch.
    const int searchWidth =
        std::clamp(w - 2 * kInset - m_styleSwitch->width() - style::Spacing::floatingRowGap,
                   controls.searchColumnMinimumWidth.value(), controls.searchColumnMaximumWidth.value());
    m_searchColumn->setGeometry(kInset, kInset, searchWidth, m_searchColumn->columnHeight());
    return std::max(m_searchColumn->columnHeight(), m_styleSwitch->height());
}

// The banner, else the route hint while it applies; each comes and goes with its presence.
void MapWorkspace::placeMessageSlot(int w, int slotTop)
{
    const int bannerWidth = std::min(style::Controls::mapControls.bannerMaximumWidth.value(), w - 2 * kInset);
    placeInSlot(m_banner, QRect((w - bannerWidth) / 2, slotTop, bannerWidth, m_banner->heightForWidth(bannerWidth)),
                m_bannerPresence->value());
    placeInSlot(m_routeHint, QRect(QPoint((w - m_routeHint->width()) / 2, slotTop), m_routeHint->size()),
                m_hintPresence->value());
}

// The pad (or the empty slot it leaves), the pill between, the zoom column at the right. The row stands on the map's
// footer, so the attribution stays readable at every width (two lines where it wraps).
void MapWorkspace::placeBottomRow(int w, int h)
{
    const style::MapControlMetrics& controls = style::Controls::mapControls;
    const int bottom = h - m_map->footerHeight() - kInset;
    m_zoomColumn->move(w - kInset - m_zoomColumn->width(), bottom - m_zoomColumn->height());
    const bool joystick = m_model.placeChoice().section() == AppSection::joystick;
    m_pad->setVisible(joystick);
    int leftEnd = kInset + controls.emptyPadSlot;
    QRect leftItem(kInset, bottom - 1, controls.emptyPadSlot, 1);
    if (joystick) {
        const QRectF pad = m_pad->padRect();
        // The stack's leading edge, the capsule's where it is wider than the pad, keeps the inset.
        const QRectF stack = m_pad->stackRect();
        const int bottomRoom =
            m_pad->height() - int(pad.bottom()) - style::Spacing::joystickStackGap - m_pad->lockButton()->height();
        m_pad->move(kInset - int(std::floor(stack.left())),
                    bottom - style::Controls::joystickPad.lift - m_pad->height() + bottomRoom);
        leftEnd = m_pad->x() + int(std::ceil(stack.right()));
        leftItem = stack.translated(m_pad->pos()).toAlignedRect();
    }
    placePill(bottom, leftEnd, leftItem);
}

// The pill stands centred between the row's left item and the zoom column, a floating row's margins and least spacer
// from each. Where that leaves it too little room its title gives way; where even its dot, remaining time and buttons
// need more, the spacers give way. The row's items never overlap: where the pill does not fit between them even so,
// it rises, its right edge on the zoom column's, above every item of the row it would cover.
void MapWorkspace::placePill(int bottom, int leftEnd, const QRect& leftItem)
{
    m_pill->setVisible(m_model.sessionRecord().session().has_value());
    const int room = m_zoomColumn->x() - leftEnd;
    m_pill->setRoom(std::max(0, room - 2 * style::Spacing::floatingRowGap));
    if (m_pill->width() <= room) {
        const int middle = (leftEnd + m_zoomColumn->x()) / 2;
        m_pill->move(middle - m_pill->width() / 2, bottom - m_pill->height());
    } else {
        const int gap = style::Spacing::floatingRowSpacerMinimum;
        QRect place(QPoint(m_zoomColumn->geometry().right() + 1 - m_pill->width(), bottom - m_pill->height()),
                    m_pill->size());
        for (const QRect& item : {leftItem, m_zoomColumn->geometry()}) {
            if (place.left() < item.right() + 1 + gap && item.left() < place.right() + 1 + gap) {
                place.moveBottom(std::min(place.bottom(), item.top() - 1 - gap));
            }
        }
        m_pill->move(place.topLeft());
    }
}

void MapWorkspace::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
    if (m_initialRegion && !size().isEmpty()) {
        m_map->setRegion(geoRegion(*m_initialRegion));
        m_initialRegion.reset();
    }
}

void MapWorkspace::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange) {
        scheduleRefresh(); // marker and route colours follow the appearance
    }
    QWidget::changeEvent(event);
}

bool MapWorkspace::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && (watched == m_pill || watched == m_routeHint) && !m_relayingOut) {
        relayout();
    }
    return QWidget::eventFilter(watched, event);
}

void MapWorkspace::moveCamera(const MapRegion& region, const Curve& curve)
{
    // The model holds the target during the glide; the end of the glide reports what is shown.
    m_model.placeChoice().setMapRegion(region);
    m_map->animateToRegion(geoRegion(region), curve);
}

void MapWorkspace::focusOnTarget()
{
    const std::optional<Place> live = m_model.sessionRecord().session()
                                          ? std::optional<Place>(m_model.sessionRecord().session()->place)
                                          : std::optional<Place>();
    if (const std::optional<MapRegion> region =
            focusRegion(m_model.placeChoice().mapRegion(), m_model.placeChoice().selected(), live)) {
        moveCamera(*region, style::Motion::cameraFocus);
    }
}

void MapWorkspace::zoom(double factor)
{
    moveCamera(zoomRegion(m_model.placeChoice().mapRegion(), factor), style::Motion::cameraZoomButton);
}

void MapWorkspace::recenter()
{
    const std::optional<Place> live = m_model.sessionRecord().session()
                                          ? std::optional<Place>(m_model.sessionRecord().session()->place)
                                          : std::optional<Place>();
    if (const std::optional<MapRegion> region =
            recenterRegion(m_model.placeChoice().mapRegion(), live, m_model.placeChoice().selected())) {
        moveCamera(*region, style::Motion::cameraRecenter);
    }
}

void MapWorkspace::followLivePlace()
{
    if (m_model.followLivePin() && m_model.sessionRecord().session()) {
        const MapRegion region =
            followRegion(m_model.placeChoice().mapRegion(), m_model.sessionRecord().session()->place);
        // As every camera rule: the model holds the target during the glide. The map keeps its picture, as each step
        // of a walk moves it by a fraction of a pixel.
        m_model.placeChoice().setMapRegion(region);
        m_map->followTo(geoRegion(region), style::Motion::cameraFollow);
    }
}

void MapWorkspace::onFocusSearchRequest()
{
    if (!m_model.placeChoice().focusSearch()) {
        return;
    }
    m_searchColumn->focusFromShortcut();
    m_model.placeChoice().setFocusSearch(false);
}

void MapWorkspace::onMapClicked(QPointF point)
{
    m_search->mapClicked();
    const std::optional<GeoPoint> coordinate = m_map->coordinateAt(point);
    if (!coordinate) {
        return;
    }
    const Coordinate clicked{coordinate->latitude, coordinate->longitude};
    if (m_model.placeChoice().section() == AppSection::route) {
        if (!m_model.sessionRecord().session()) {
            m_model.routeEditor().addStop(Place::picked(clicked));
        }
        return;
    }
    m_model.placeChoice().pick(clicked);
}

} // namespace quillo
