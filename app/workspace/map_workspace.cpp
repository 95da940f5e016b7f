#include "app/workspace/map_workspace.h"

#include "app/appmodel/app_model.h"
#include "app/model/geocoder.h"
#include "app/model/product.h"
#include "app/ui/brand_color.h"
#include "app/ui/map_markers.h"
#include "app/ui/motion.h"
#include "app/ui/style/spacing.h"
#include "app/workspace/camera_rules.h"
#include "app/workspace/floating_chrome.h"
#include "app/workspace/joystick_pad.h"
#include "app/workspace/map/tile_settings.h"
#include "app/workspace/map_annotations.h"
#include "app/workspace/map_overlays.h"
#include "app/workspace/search_column.h"
#include "app/workspace/status_banner.h"

#include <QCoreApplication>
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>

namespace quillo {

namespace {

constexpr int kInset = style::Spacing::mapChromeInset;
constexpr int kPadRadius = 44;
constexpr int kPadLift = 22;
constexpr qreal kPadSize = 128;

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
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (!cache.isEmpty()) {
        services.mapOptions.diskCacheDirectory = QDir(cache).filePath(QStringLiteral("tiles"));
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
        ::MapRegion region{{near.centerLatitude, near.centerLongitude}, near.latitudeDelta, near.longitudeDelta};
        co_return co_await Geocoder::search(placeSearch, reverse, text, region);
    };
}

MapWorkspace::MapWorkspace(AppModel& model, QWidget* parent, MapWorkspaceServices services)
    : QWidget(parent)
    , model_(model)
{
    setObjectName(QStringLiteral("mapWorkspace"));
    map_ = new MapView(services.tileTemplates, services.mapOptions, this);
    map_->setAnimationsEnabled(MotionSwitch::animationsEnabled());
    connect(MotionSwitch::notifier(), &MotionSwitch::changed, map_, &MapView::setAnimationsEnabled);
    map_->setStyle(mapStyle(model_.mapStyle()));
    // Fitting a region needs the pane's real size: the camera takes the model's region at the first layout.
    initialRegion_ = model_.mapRegion();
    shadows_ = new FloatingShadowLayer(this);

    search_ = new MapSearch(model_, std::move(services.search), this);
    searchColumn_ = new SearchColumn(model_, *search_, this);
    styleSwitch_ = new MapStyleSwitch(model_, this);
    banner_ = new StatusBanner([this] { model_.closeBanner(); }, this);
    routeHint_ = new RouteHint(model_, this);
    pad_ = new FloatingJoystickHUD(model_, kPadRadius, this);
    pill_ = new LiveSessionPill(model_, this);
    zoomColumn_ = new ZoomColumn(
        model_, [this](double factor) { zoom(factor); }, [this] { recenter(); }, this);

    shadows_->setCasters({
        {searchColumn_, [this] { return searchColumn_->fieldRect(); }, 13, floatingShadow()},
        {searchColumn_, [this] { return searchColumn_->cardRect(); }, 12, floatingShadow()},
        {styleSwitch_, {}, -1, floatingShadow()},
        {routeHint_, {}, -1, floatingShadow()},
        {zoomColumn_, {}, 13, floatingShadow()},
        {banner_, {}, 14, {QColor(0, 0, 0, 36), 16, QPointF(0, 6)}},
        {pill_, {}, -1, {QColor(0, 0, 0, 56), 14, QPointF(0, 5)}},
        // The pad's widget takes clicks on its shapes only, and so paints nothing beside them.
        {pad_, [this] { return pad_->capsuleRect(); }, -1, FloatingJoystickHUD::capsuleShadow()},
        {pad_, [this] { return pad_->padRect(); }, kPadSize / 2, FloatingJoystickHUD::padShadow()},
        {pad_, [this] { return pad_->lockRect(); }, -1, FloatingJoystickHUD::lockShadow()},
    });

    bannerPresence_ = new Tween(
        this, [this] { relayout(); }, model_.banner() ? 1.0 : 0.0);
    hintPresence_ = new Tween(
        this, [this] { relayout(); }, hintWanted() ? 1.0 : 0.0);
    // Each frame of the halo repaints the live marker alone, not the map around it.
    halo_ = new Pulse(this, liveHaloPeriod, [this] { map_->updateAnnotation(QStringLiteral("live")); });

    connect(map_, &MapView::movementEnded, this,
            [this](const GeoRegion& region) { model_.setMapRegion(modelRegion(region)); });
    connect(map_, &MapView::clicked, this, &MapWorkspace::onMapClicked);
    connect(&model_, &AppModel::mapFocusChanged, this, &MapWorkspace::focusOnTarget);
    connect(&model_, &AppModel::liveMoveTickChanged, this, &MapWorkspace::followLivePlace);
    connect(&model_, &AppModel::focusSearchChanged, this, &MapWorkspace::onFocusSearchRequest);
    connect(&model_, &AppModel::mapStyleChanged, this, [this] {
        map_->setStyle(mapStyle(model_.mapStyle()));
        relayout(); // each style has its own attribution, one line or two
    });
    connect(map_, &MapView::offlineChanged, this, &MapWorkspace::relayout);
    connect(&model_, &AppModel::changed, this, &MapWorkspace::scheduleRefresh);
    connect(searchColumn_, &SearchColumn::heightChanged, this, &MapWorkspace::relayout);

    // The map at the bottom, the shadows over it and under every control.
    shadows_->lower();
    map_->lower();

    refreshTimer_.setSingleShot(true);
    refreshTimer_.setInterval(0);
    connect(&refreshTimer_, &QTimer::timeout, this, &MapWorkspace::refresh);
    refresh();
}

MapWorkspace::~MapWorkspace() = default;

void MapWorkspace::scheduleRefresh()
{
    if (!refreshTimer_.isActive()) {
        refreshTimer_.start();
    }
}

void MapWorkspace::refresh()
{
    map_->setBackgroundColor(brandColor(BrandColor::windowBg, this));
    map_->setLabelStyle(mapLabelStyle(this));
    const MapContent content = mapContent(model_, this, [this] { return halo_->progress(); });
    map_->setPolyline(content.routeLine);
    map_->setAnnotations(content.annotations);
    if (model_.session() && !halo_->active()) {
        halo_->start();
    } else if (!model_.session() && halo_->active()) {
        halo_->stop();
    }
    if (model_.banner()) {
        banner_->setBanner(*model_.banner());
    }
    // Keyed to the banner's presence only: one banner replacing another does not animate.
    const qreal presence = model_.banner() ? 1.0 : 0.0;
    const bool bannerCameOrWent = bannerPresence_->target() != presence;
    if (bannerCameOrWent) {
        bannerPresence_->animateTo(presence, Curve::easeInOut(0.2));
    }
    // The column animates for the banner's coming and going alone: the hint that gives way to a banner, or
    // comes back after one, moves with it; a change of section or of the stops shows or hides it at once.
    const qreal hint = hintWanted() ? 1.0 : 0.0;
    if (hintPresence_->target() != hint) {
        if (bannerCameOrWent) {
            hintPresence_->animateTo(hint, Curve::easeInOut(0.2));
        } else {
            hintPresence_->jumpTo(hint);
        }
    }
    relayout();
}

bool MapWorkspace::hintWanted() const
{
    return !model_.banner() && model_.section() == AppSection::route && !model_.session() &&
           model_.routeStops().size() < 2;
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
            widget->setGraphicsEffect(nullptr); // at rest it paints directly and casts its shadow again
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
    const int w = width();
    const int h = height();
    map_->setGeometry(rect());
    shadows_->setGeometry(rect());

    // Top row: the search column (at most 340 wide) and the style switch at the right.
    styleSwitch_->move(w - kInset - styleSwitch_->width(), kInset);
    const int searchWidth = std::clamp(w - 2 * kInset - styleSwitch_->width() - 12 - 8, 120, 340);
    searchColumn_->setGeometry(kInset, kInset, searchWidth, searchColumn_->columnHeight());
    const int topRow = std::max(searchColumn_->columnHeight(), styleSwitch_->height());

    // Message slot: the banner, else the route hint while it applies; each comes and goes with its presence.
    const int slotTop = kInset + topRow + 8;
    const int bannerWidth = std::min(460, w - 2 * kInset);
    placeInSlot(banner_, QRect((w - bannerWidth) / 2, slotTop, bannerWidth, banner_->heightForWidth(bannerWidth)),
                bannerPresence_->value());
    placeInSlot(routeHint_, QRect(QPoint((w - routeHint_->width()) / 2, slotTop), routeHint_->size()),
                hintPresence_->value());

    // Bottom row: the pad (or its empty 44-wide slot), the pill between, the zoom column at the right. It stands
    // on the map's footer, so the attribution stays readable at every width (two lines where it wraps).
    const int bottom = h - map_->footerHeight() - kInset;
    zoomColumn_->move(w - kInset - zoomColumn_->width(), bottom - zoomColumn_->height());
    const bool joystick = model_.section() == AppSection::joystick;
    pad_->setVisible(joystick);
    int leftEnd = kInset + 44;
    if (joystick) {
        const QRectF pad = pad_->padRect();
        const int bottomRoom = pad_->height() - int(pad.bottom()) - 8 - pad_->lockButton()->height();
        pad_->move(kInset - int(pad.left()), bottom - kPadLift - pad_->height() + bottomRoom);
        leftEnd = kInset + int(pad.width());
    }
    pill_->setVisible(model_.session().has_value());
    const int middle = (leftEnd + zoomColumn_->x()) / 2;
    pill_->move(middle - pill_->width() / 2, bottom - pill_->height());

    shadows_->refresh();
}

void MapWorkspace::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
    if (initialRegion_ && !size().isEmpty()) {
        map_->setRegion(geoRegion(*initialRegion_));
        initialRegion_.reset();
    }
}

void MapWorkspace::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange) {
        scheduleRefresh(); // marker and route colours follow the appearance
    }
    QWidget::changeEvent(event);
}

void MapWorkspace::moveCamera(const MapRegion& region, int durationMs, CameraCurve curve)
{
    // The model holds the target during the glide; the end of the glide reports what is shown.
    model_.setMapRegion(region);
    map_->animateToRegion(geoRegion(region), durationMs, curve);
}

void MapWorkspace::focusOnTarget()
{
    const std::optional<Place> live =
        model_.session() ? std::optional<Place>(model_.session()->place) : std::optional<Place>();
    if (const std::optional<MapRegion> region = focusRegion(model_.mapRegion(), model_.selected(), live)) {
        moveCamera(*region, 350, CameraCurve::easeInOut);
    }
}

void MapWorkspace::zoom(double factor)
{
    moveCamera(zoomRegion(model_.mapRegion(), factor), 200, CameraCurve::easeInOut);
}

void MapWorkspace::recenter()
{
    const std::optional<Place> live =
        model_.session() ? std::optional<Place>(model_.session()->place) : std::optional<Place>();
    if (const std::optional<MapRegion> region = recenterRegion(model_.mapRegion(), live, model_.selected())) {
        moveCamera(*region, 280, CameraCurve::easeInOut);
    }
}

void MapWorkspace::followLivePlace()
{
    if (model_.followLivePin() && model_.session()) {
        moveCamera(followRegion(model_.mapRegion(), model_.session()->place), 320, CameraCurve::linear);
    }
}

void MapWorkspace::onFocusSearchRequest()
{
    if (!model_.focusSearch()) {
        return;
    }
    search_->setFocused(true);
    model_.setFocusSearch(false);
}

void MapWorkspace::onMapClicked(QPointF point)
{
    search_->mapClicked();
    const std::optional<GeoPoint> coordinate = map_->coordinateAt(point);
    if (!coordinate) {
        return;
    }
    const Coordinate clicked{coordinate->latitude, coordinate->longitude};
    if (model_.section() == AppSection::route) {
        if (!model_.session()) {
            model_.addStop(Place::picked(clicked));
        }
        return;
    }
    model_.pick(clicked);
}

} // namespace quillo
