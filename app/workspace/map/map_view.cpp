/*
 * Paints a tile map, a route line, annotations with title labels, and an attribution footer in one
 * paint pass, and moves its camera by drag, wheel, pinch, keys, double click or animation. Every
 * camera change passes through applyCamera, which clamps it, queues one tile request for the turn
 * of the event loop, places the accessible annotation children and repaints. Loaded tiles go into
 * a memory cache, and a tile still loading is stood in for by a cached ancestor or by its four
 * children. A resting camera is drawn once into a cached base pixmap with filtered scaling, while
 * frames in motion repaint the base unfiltered.
 */
#include "app/workspace/map/map_view.h"

#include "app/ui/style/spacing.h"
#include "app/ui/style/type_scale.h"
#include "app/workspace/map/nearest_scale.h"
#include "app/workspace/map/polyline_simplify.h"
#include "app/workspace/map/tile_fetcher.h"
#include "app/workspace/map/tile_grid.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QSet>
#include <QTextDocument>
#include <QToolTip>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <QtMath>
#include <cmath>

namespace quillo {

namespace {

// How far the map moves per arrow key, and how quickly it glides there.
constexpr double kKeyPanStep = 120.0;
constexpr int kKeyPanMs = 200;
constexpr int kKeyZoomMs = 250;
constexpr int kDoubleClickZoomMs = 250;
// A mouse wheel notch zooms half a level; a smooth-scroll wheel reports fractions of a notch.
constexpr double kLevelsPerNotch = 0.5;
// The wheel counts as settled once it has been quiet this long.
constexpr int kWheelSettleMs = 250;
// A camera that has not moved for this long is drawn again with filtered tiles.
constexpr int kRefineMs = 60;
// How many levels up a stand-in tile may come from while the right one loads.
constexpr int kDeepestStandIn = 8;

// Rounds a logical coordinate to the nearest device pixel: at ratio 2, 10.3 becomes 20.6, which
// rounds to 21, which gives 10.5.
double snap(double value, double ratio)
{
    return std::round(value * ratio) / ratio;
}

// Snaps each edge rather than the origin and size, so two tiles that share an edge get the same
// device-pixel edge and leave no seam or overlap.
QRectF snapped(const QRectF& rect, double ratio)
{
    return QRectF(QPointF(snap(rect.left(), ratio), snap(rect.top(), ratio)),
                  QPointF(snap(rect.right(), ratio), snap(rect.bottom(), ratio)));
}

// The pixel ratio of what the painter really draws on: the backing store, or an image when the map is rendered
// off screen (a widget's painter reports the widget, whose ratio is its screen's).
double paintRatio(const QPainter& painter)
{
    // The engine's device is the one being written to; the painter's own device is only the
    // fallback when no engine or engine device is available.
    if (const QPaintEngine* engine = painter.paintEngine(); engine && engine->paintDevice()) {
        return engine->paintDevice()->devicePixelRatioF();
    }
    return painter.device()->devicePixelRatioF();
}

} // namespace

// Builds the network stack, the tile fetcher, the camera animation and three single-shot timers;
// the sources are resolved last, once templates_ holds its value.
MapView::MapView(TileTemplates templates, MapViewOptions options, QWidget* parent)
    : QWidget(parent)
    , templates_(std::move(templates))
    , options_(std::move(options))
    , cache_(options_.memoryCacheBytes)
{
    setObjectName(QStringLiteral("mapView"));
    // Strong focus lets arrow and zoom keys reach keyPressEvent after a click on the map.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Each paint covers the whole widget, with either the base pixmap or tiles over a background
    // fill, so Qt does not need to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_AcceptTouchEvents, false);
    setCursor(Qt::OpenHandCursor);

    network_ = new QNetworkAccessManager(this);
    // Without a directory the network layer gets no cache, and only cache_ keeps tiles.
    if (!options_.diskCacheDirectory.isEmpty()) {
        auto* diskCache = new QNetworkDiskCache(network_);
        diskCache->setCacheDirectory(options_.diskCacheDirectory);
        diskCache->setMaximumCacheSize(options_.diskCacheBytes);
        network_->setCache(diskCache);
    }
    TileFetcher::Options fetchOptions;
    fetchOptions.userAgent = options_.userAgent;
    fetchOptions.requestsPerHost = options_.requestsPerHost;
    fetchOptions.maximumTileBytes = options_.maximumTileBytes;
    fetchOptions.firstRetryDelay = options_.firstRetryDelay;
    fetchOptions.timeout = options_.tileTimeout;
    fetcher_ = new TileFetcher(network_, fetchOptions, this);
    connect(fetcher_, &TileFetcher::tileLoaded, this, &MapView::onTileLoaded);
    connect(fetcher_, &TileFetcher::tileMissing, this, &MapView::invalidateBase);
    // The offline flag drives the notice in the footer, so the whole view is repainted.
    connect(fetcher_, &TileFetcher::failingChanged, this, [this](bool failing) {
        offline_ = failing;
        update();
        emit offlineChanged(failing);
    });

    animation_ = new QVariantAnimation(this);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    // Each step maps linear time through the chosen curve, then interpolates between the stored
    // endpoints; applyCamera clamps and repaints.
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const double progress = curveProgress(animationCurve_, value.toDouble());
        applyCamera(interpolatedCamera(animationFrom_, animationTo_, progress));
    });
    // finished fires only when the animation runs out, not on stop(), so an interrupted move
    // reports its end only through stopAnimation(true).
    connect(animation_, &QVariantAnimation::finished, this, [this] {
        applyCamera(animationTo_);
        endMovement();
    });

    // Each wheel or pinch step restarts this timer; when it expires the motion counts as ended and
    // movementEnded is emitted once.
    wheelSettle_.setSingleShot(true);
    wheelSettle_.setInterval(kWheelSettleMs);
    connect(&wheelSettle_, &QTimer::timeout, this, &MapView::endMovement);
    // The refine timer triggers a plain repaint; paintEvent then finds the camera unchanged since
    // the last frame and draws the filtered base.
    refineTimer_.setSingleShot(true);
    refineTimer_.setInterval(kRefineMs);
    connect(&refineTimer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    // With a zero delay, any number of camera changes in one turn of the event loop lead to a
    // single requestTiles call.
    requestTimer_.setSingleShot(true);
    requestTimer_.setInterval(0);
    connect(&requestTimer_, &QTimer::timeout, this, &MapView::requestTiles);

    sources_ = sourcesForStyle(style_, templates_);
}

MapView::~MapView() = default;

GeoRegion MapView::region() const
{
    // While a region waits for the first non-empty size, it is reported with its spans clamped as
    // applying it would clamp them; otherwise the region is derived from the camera and size.
    if (pendingRegion_) {
        GeoRegion region = *pendingRegion_;
        region.latitudeDelta = clampSpan(region.latitudeDelta);
        region.longitudeDelta = clampSpan(region.longitudeDelta);
        return region;
    }
    return regionForCamera(camera_, size());
}

void MapView::setRegion(const GeoRegion& region)
{
    // A direct set cancels a running animation without emitting movementEnded.
    stopAnimation(false);
    if (size().isEmpty()) {
        // Fitting needs the view's size; the first resize applies it.
        pendingRegion_ = region;
        return;
    }
    pendingRegion_.reset();
    applyCamera(cameraForRegion(region, size()));
}

void MapView::animateToRegion(const GeoRegion& region, int durationMs, CameraCurve curve)
{
    // With no size, the region waits for the first resize, and movementEnded still fires so
    // listeners are not left waiting; it reports the pending region.
    if (size().isEmpty()) {
        setRegion(region);
        endMovement();
        return;
    }
    animateToCamera(cameraForRegion(region, size()), durationMs, curve);
}

void MapView::setCamera(const CameraState& camera)
{
    stopAnimation(false);
    pendingRegion_.reset();
    applyCamera(camera);
}

void MapView::animateToCamera(const CameraState& camera, int durationMs, CameraCurve curve)
{
    stopAnimation(false);
    pendingRegion_.reset();
    // Clamped first, so the animation ends exactly where applyCamera would put it.
    const CameraState target = clampedCamera(camera);
    // When animations are off or the duration is zero or negative, the view jumps straight to the
    // target and reports the end at once.
    if (!animationsEnabled_ || durationMs <= 0) {
        applyCamera(target);
        endMovement();
        return;
    }
    // Starts from the camera as currently shown, so a move that interrupts another continues from
    // where that one stood.
    animationFrom_ = camera_;
    animationTo_ = target;
    animationCurve_ = curve;
    animation_->setDuration(durationMs);
    animation_->start();
}

bool MapView::isAnimating() const
{
    return animation_->state() == QAbstractAnimation::Running;
}

std::optional<GeoPoint> MapView::coordinateAt(QPointF point) const
{
    return quillo::coordinateAt(camera_, size(), point);
}

QPointF MapView::pointFor(GeoPoint coordinate) const
{
    return quillo::pointFor(camera_, size(), coordinate);
}

void MapView::setStyle(MapStyle style)
{
    if (style == style_) {
        return;
    }
    style_ = style;
    sources_ = sourcesForStyle(style_, templates_);
    scheduleTileRequests();
    invalidateBase();
}

void MapView::setTileTemplates(const TileTemplates& templates)
{
    templates_ = templates;
    sources_ = sourcesForStyle(style_, templates_);
    scheduleTileRequests();
    invalidateBase();
}

QString MapView::attributionText() const
{
    // Each distinct non-empty credit is listed once, in source order: two sources with the same
    // credit give one entry.
    QStringList parts;
    for (const TileSource& source : sources_) {
        if (!source.attribution.isEmpty() && !parts.contains(source.attribution)) {
            parts.append(source.attribution);
        }
    }
    return parts.join(QStringLiteral(" | "));
}

void MapView::setAnnotations(QList<MapAnnotation> annotations)
{
    // Only the annotations that changed are repainted, where they were and where they are now: the pane sets
    // them again after every change of the model, most of which move nothing on the map.
    QRegion dirty;
    // Compared by position, so a reordered annotation dirties both places. With 3 old and 2 new
    // annotations, the third old one's area is repainted too.
    const qsizetype count = std::max(annotations.size(), annotations_.size());
    for (qsizetype i = 0; i < count; ++i) {
        const MapAnnotation* before = i < annotations_.size() ? &annotations_[i] : nullptr;
        const MapAnnotation* after = i < annotations.size() ? &annotations[i] : nullptr;
        if (before && after && drawsTheSame(*before, *after)) {
            continue;
        }
        for (const MapAnnotation* annotation : {before, after}) {
            if (annotation) {
                dirty += annotationPaintRect(*annotation);
            }
        }
    }
    // Replaced before the children are placed, since placeAnnotationElements reads annotations_.
    annotations_ = std::move(annotations);
    placeAnnotationElements();
    if (!dirty.isEmpty()) {
        update(dirty);
    }
}

void MapView::setLabelStyle(const MapLabelStyle& style)
{
    // Compared field by field, so a style set again unchanged causes no repaint.
    if (style.font == labelStyle_.font && style.ink == labelStyle_.ink && style.halo == labelStyle_.halo &&
        style.maxWidth == labelStyle_.maxWidth) {
        return;
    }
    labelStyle_ = style;
    update();
}

// Keeps one transparent, unfocusable child widget per annotation, index for index, carrying its
// accessible name and description. The children take no mouse input, so drags, clicks and tooltips
// stay with the view.
void MapView::placeAnnotationElements()
{
    while (annotationElements_.size() > annotations_.size()) {
        delete annotationElements_.takeLast();
    }
    while (annotationElements_.size() < annotations_.size()) {
        auto* element = new QWidget(this);
        element->setObjectName(QStringLiteral("mapAnnotation"));
        element->setAttribute(Qt::WA_TransparentForMouseEvents);
        element->setAttribute(Qt::WA_NoSystemBackground);
        element->setFocusPolicy(Qt::NoFocus);
        element->show();
        annotationElements_.append(element);
    }
    for (qsizetype i = 0; i < annotations_.size(); ++i) {
        const MapAnnotation& annotation = annotations_[i];
        QWidget* element = annotationElements_[i];
        // An empty accessible name falls back to the title; the setters run only when a value
        // differs.
        const QString name = annotation.accessibleName.isEmpty() ? annotation.title : annotation.accessibleName;
        if (element->accessibleName() != name) {
            element->setAccessibleName(name);
        }
        if (element->accessibleDescription() != annotation.title) {
            element->setAccessibleDescription(annotation.title);
        }
        // Only on the view: a marker far off it (or across the world) has no place a child could take.
        const QRectF box = annotationBox(annotation, pointFor(annotation.coordinate));
        const bool onView = QRectF(rect()).intersects(box);
        // An element off the view keeps its last geometry and is only hidden.
        if (onView && element->geometry() != box.toAlignedRect()) {
            element->setGeometry(box.toAlignedRect());
        }
        if (element->isVisibleTo(this) != onView) {
            element->setVisible(onView);
        }
    }
}

// Repaints the area of every annotation carrying this id, so that one painter's look can change
// without the whole list being set again.
void MapView::updateAnnotation(const QString& id)
{
    for (const MapAnnotation& annotation : std::as_const(annotations_)) {
        if (annotation.id == id) {
            update(annotationPaintRect(annotation));
        }
    }
}

// The area an annotation can touch: its box grown by the paint margin, united with its label grown
// for the halo, then cut to the view.
QRect MapView::annotationPaintRect(const MapAnnotation& annotation) const
{
    const QPointF anchor = pointFor(annotation.coordinate);
    QRectF box =
        annotationBox(annotation, anchor)
            .adjusted(-kAnnotationPaintMargin, -kAnnotationPaintMargin, kAnnotationPaintMargin, kAnnotationPaintMargin);
    const QRectF label = annotationLabelRect(annotation, anchor, labelStyle_);
    if (!label.isEmpty()) {
        box = box.united(label.adjusted(-3, -3, 3, 3)); // the halo reaches past the glyphs
    }
    return box.toAlignedRect().intersected(rect());
}

void MapView::setPolyline(std::optional<MapPolyline> polyline)
{
    // An equal polyline changes nothing, so setting the same route again costs no rebuild and no
    // repaint.
    if (polyline == polyline_) {
        return;
    }
    polyline_ = std::move(polyline);
    polylineWorld_.clear();
    routeSimplifiedValid_ = false;
    if (polyline_ && !polyline_->points.isEmpty()) {
        // Straight segments take the shorter way round, so a route over the antimeridian stays connected.
        double x = worldX(polyline_->points.front().longitude);
        double previous = x;
        for (const GeoPoint& point : std::as_const(polyline_->points)) {
            const double next = worldX(point.longitude);
            double dx = next - previous;
            dx -= std::round(dx);
            // The first point keeps its own x; later ones accumulate the reduced steps.
            x += polylineWorld_.isEmpty() ? 0.0 : dx;
            previous = next;
            polylineWorld_.append(QPointF(x, worldY(point.latitude)));
        }
    }
    // The route is painted into the base, so the cached base must be redrawn; the simplified copy
    // is rebuilt on the next paint.
    invalidateBase();
}

void MapView::setBackgroundColor(const QColor& color)
{
    if (color == background_) {
        return;
    }
    background_ = color;
    invalidateBase();
}

QString MapView::offlineNotice()
{
    return QStringLiteral("Map tiles can't be loaded right now. Retrying…");
}

// The one path for camera changes: it clamps the camera, ignores a camera that did not change,
// then queues tiles, moves the child elements, repaints and emits cameraChanged.
void MapView::applyCamera(const CameraState& camera)
{
    const CameraState next = clampedCamera(camera);
    if (next == camera_) {
        return;
    }
    camera_ = next;
    scheduleTileRequests();
    placeAnnotationElements();
    update();
    emit cameraChanged();
}

void MapView::stopAnimation(bool reportEnd)
{
    if (!isAnimating()) {
        return;
    }
    animation_->stop();
    // Only callers that end a motion on the user's behalf, such as a mouse press, ask for
    // movementEnded here.
    if (reportEnd) {
        endMovement();
    }
}

void MapView::endMovement()
{
    // The repaint lets the next frame find the camera at rest and take the filtered path.
    update(); // the settled frame is drawn filtered
    emit movementEnded(region());
}

void MapView::scheduleTileRequests()
{
    // An active timer is left running, so repeated calls in one turn still make a single request.
    if (!requestTimer_.isActive()) {
        requestTimer_.start();
    }
}

bool MapView::highDensity(const TileSource& source) const
{
    // High-density tiles are used only at a pixel ratio of 1.5 or more, and only for templates
    // that offer them; the choice is part of each tile's URL and key.
    return devicePixelRatioF() >= 1.5 && hasHighDensityTiles(source.urlTemplate);
}

QString MapView::tileKey(const TileSource& source, TileCoordinate tile, bool highDensity) const
{
    // The URL is the cache key, so the fetcher, the cache and the missing set all name a tile the
    // same way.
    return tileUrl(source.urlTemplate, tile, highDensity).toString();
}

void MapView::requestTiles()
{
    // Hidden or empty, the view wants nothing, which clears the fetcher's list.
    if (size().isEmpty() || !isVisible()) {
        fetcher_->setWanted({});
        return;
    }
    // Lists each visible tile of each usable source that the cache lacks; setWanted replaces the
    // whole previous list.
    QList<QUrl> wanted;
    for (const TileSource& source : std::as_const(sources_)) {
        if (!isUsableTemplate(source.urlTemplate)) {
            continue;
        }
        const bool dense = highDensity(source);
        const TileGrid grid = visibleTiles(camera_, size(), source.deepestLevel);
        for (const PlacedTile& placed : grid.tiles) {
            const QUrl url = tileUrl(source.urlTemplate, placed.tile, dense);
            if (!url.isEmpty() && !cache_.contains(url.toString())) {
                wanted.append(url);
            }
        }
    }
    fetcher_->setWanted(wanted);
}

bool MapView::isComplete() const
{
    for (const TileSource& source : sources_) {
        if (!isUsableTemplate(source.urlTemplate)) {
            continue;
        }
        const bool dense = highDensity(source);
        for (const PlacedTile& placed : visibleTiles(camera_, size(), source.deepestLevel).tiles) {
            const QString key = tileKey(source, placed.tile, dense);
            if (!cache_.contains(key) && !fetcher_->isMissing(key)) {
                return false;
            }
        }
    }
    return true;
}

void MapView::onTileLoaded(const QString& key, const QImage& image)
{
    cache_.insert(key, QPixmap::fromImage(image));
    invalidateBase();
}

void MapView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The first non-empty size applies a region set while the view had no size.
    if (pendingRegion_ && !size().isEmpty()) {
        const GeoRegion region = *pendingRegion_;
        pendingRegion_.reset();
        applyCamera(cameraForRegion(region, size()));
    }
    // Every resize moves the child elements and asks for the tiles of the new area.
    placeAnnotationElements();
    scheduleTileRequests();
}

void MapView::invalidateBase()
{
    // Only marks the cached base as stale; the next still frame redraws it.
    baseValid_ = false;
    update();
}

void MapView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double ratio = paintRatio(painter);
    // A frame whose camera differs from the last one is part of a motion, whoever moves the camera.
    const bool moving = isAnimating() || dragging_ || wheelSettle_.isActive() || camera_ != lastPaintCamera_;
    const bool still = !moving;
    lastPaintCamera_ = camera_;
    if (moving) {
        // Restarted on each moving frame, so the filtered frame comes 60 ms after the last
        // movement.
        refineTimer_.start(); // once the camera rests, one filtered frame follows
    }
    if (still) {
        const QSize pixels = (QSizeF(size()) * ratio).toSize();
        // The cached base is redrawn when tiles or the route changed, or when the camera, the size
        // or the pixel ratio did. A 400 by 300 view at ratio 2 caches an 800 by 600 pixmap.
        if (!baseValid_ || baseCamera_ != camera_ || base_.size() != pixels || base_.devicePixelRatio() != ratio) {
            base_ = QPixmap(pixels);
            base_.setDevicePixelRatio(ratio);
            QPainter basePainter(&base_);
            paintBase(basePainter, true);
            baseValid_ = true;
            baseCamera_ = camera_;
        }
        painter.drawPixmap(0, 0, base_);
    } else {
        // Frames in motion filter tiles only once the motion ends: scaling without filtering is several times
        // cheaper and its softness is invisible while the map moves.
        paintBase(painter, !moving);
    }
    // Annotations, labels and the footer are drawn on top in every frame and never cached in the
    // base, so changing them needs only their area repainted.
    painter.setRenderHint(QPainter::Antialiasing, true);
    paintAnnotations(painter);
    paintLabels(painter);
    paintFooter(painter);
}

void MapView::paintBase(QPainter& painter, bool smooth)
{
    const double ratio = paintRatio(painter);
    // In motion, the first source may be copied straight into the device; drawn is 0 or 1, the
    // number of sources already handled, and the loop starts after them.
    const qsizetype drawn = smooth ? 0 : paintMovingBaseLayer(painter, ratio);
    for (qsizetype i = drawn; i < sources_.size(); ++i) {
        // Each source's tiles are collected in turn, so tileDraws_ only ever holds the layer being
        // drawn.
        collectTileDraws(sources_[i], ratio);
        // The base layer's tiles are opaque: when they cover the whole view, filling it first would be wasted
        // work (a full fill costs a tenth of a frame in motion).
        if (i == 0 && !(tileDraws_.complete && tileDraws_.bounds.contains(QRectF(rect())))) {
            painter.fillRect(rect(), background_);
        }
        // Whole-level views blit tiles 1:1; everything else filters them once the camera rests.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth && !tileDraws_.exact);
        for (const TileDraw& draw : std::as_const(tileDraws_.draws)) {
            painter.drawPixmap(draw.target, *draw.pixmap, draw.source);
        }
    }
    // With no sources the loop never runs, so the background fill happens here instead.
    if (sources_.isEmpty()) {
        painter.fillRect(rect(), background_);
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The route is stroked into the base after every tile layer, so it lies above the tiles.
    paintRoute(painter);
}

// Returns 1 after drawing the first source's tiles by nearest-neighbour copying into the device's
// pixels, and 0 when it drew nothing and the painter has to do the work.
qsizetype MapView::paintMovingBaseLayer(QPainter& painter, double ratio)
{
    // Only where the painter draws straight into 32-bit pixels (the backing store, or an image when rendered off
    // screen) at the map's own pixel ratio, without rotation and on whole pixels; otherwise the painter scales.
    QPaintEngine* engine = painter.paintEngine();
    if (sources_.isEmpty() || !engine || engine->type() != QPaintEngine::Raster || painter.hasClipping() ||
        painter.opacity() != 1.0 || painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        !engine->paintDevice() || engine->paintDevice()->devType() != QInternal::Image) {
        return 0;
    }
    auto* device = static_cast<QImage*>(engine->paintDevice());
    if (device->format() != QImage::Format_RGB32 && device->format() != QImage::Format_ARGB32 &&
        device->format() != QImage::Format_ARGB32_Premultiplied) {
        return 0;
    }
    const QTransform transform = painter.deviceTransform();
    // Accepts only a pure scale equal to the map's ratio with a whole-pixel offset, so a logical
    // rectangle maps to device pixels by multiplying by the ratio and adding the origin.
    if (transform.type() > QTransform::TxScale || transform.m11() != ratio || transform.m22() != ratio ||
        transform.dx() != std::round(transform.dx()) || transform.dy() != std::round(transform.dy())) {
        return 0;
    }
    collectTileDraws(sources_.front(), ratio);
    motionImages_.clear();
    for (const TileDraw& draw : std::as_const(tileDraws_.draws)) {
        // Opaque 32-bit tiles only; anything else goes through the painter.
        if (draw.pixmap->hasAlphaChannel() || draw.pixmap->depth() != 32) {
            return 0;
        }
        motionImages_.append(draw.pixmap->toImage()); // shares the pixmap's pixels
        // The direct copy reads RGB32 pixels only; any other format hands the whole layer back to
        // the painter.
        if (motionImages_.back().format() != QImage::Format_RGB32) {
            return 0;
        }
    }
    // Gaps are filled with the background first, so missing tiles leave no stale pixels behind.
    if (!(tileDraws_.complete && tileDraws_.bounds.contains(QRectF(rect())))) {
        painter.fillRect(rect(), background_);
    }
    // The system clip holds what this paint may change, in device pixels; none means the whole device.
    const QRect view = transform.mapRect(QRectF(rect())).toAlignedRect().intersected(device->rect());
    const QRegion systemClip = engine->systemClip();
    const QRegion allowed = systemClip.isEmpty() ? QRegion(view) : systemClip.intersected(view);
    // The painter writes into the same pixels; asking for bits() would detach them from it.
    auto* bits = const_cast<uchar*>(device->constBits());
    const QPoint origin(int(transform.dx()), int(transform.dy()));
    // Every tile is drawn once per allowed rectangle, clipped to it, so no pixel outside the area
    // this paint may change is written.
    for (const QRect& clip : allowed) {
        const PixelTarget frame{bits, device->bytesPerLine(), clip};
        for (qsizetype i = 0; i < tileDraws_.draws.size(); ++i) {
            const QRectF& target = tileDraws_.draws[i].target;
            // Both corners are rounded rather than the origin and size, as in snapped(), so
            // neighbouring tiles meet: a target from 10.25 to 138.25 at ratio 2 gives 21 to 277,
            // which is 256 pixels.
            const QPoint topLeft(qRound(target.left() * ratio), qRound(target.top() * ratio));
            const QPoint bottomRight(qRound(target.right() * ratio), qRound(target.bottom() * ratio));
            const QRect pixels(origin + topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()));
            drawNearest(frame, pixels, motionImages_[i], tileDraws_.draws[i].source.toRect(), nearestColumns_);
        }
    }
    return 1;
}

void MapView::collectTileDraws(const TileSource& source, double ratio)
{
    tileDraws_.draws.clear(); // keeps its capacity: no allocation per frame
    tileDraws_.complete = false;
    tileDraws_.bounds = QRectF();
    tileDraws_.exact = false;
    if (!isUsableTemplate(source.urlTemplate)) {
        return;
    }
    tileDraws_.complete = true;
    const bool dense = highDensity(source);
    const TileGrid grid = visibleTiles(camera_, size(), source.deepestLevel);
    if (!grid.tiles.isEmpty()) {
        // Exact when one device pixel matches one texel, for instance tiles shown at kTileSize
        // logical pixels on a ratio-2 screen with high-density tiles of twice kTileSize texels.
        const double devicePixels = grid.tiles.front().rect.width() * ratio;
        const double texels = kTileSize * (dense ? 2 : 1);
        tileDraws_.exact = std::abs(devicePixels - texels) < 1e-6;
    }
    for (const PlacedTile& placed : grid.tiles) {
        const QRectF target = snapped(placed.rect, ratio);
        tileDraws_.bounds = tileDraws_.bounds.united(target);
        if (const QPixmap* pixmap = cache_.find(tileKey(source, placed.tile, dense))) {
            tileDraws_.draws.append({target, pixmap, QRectF(pixmap->rect())});
        } else if (!collectFromOtherLevels(source, placed.tile, target, dense)) {
            tileDraws_.complete = false;
        }
    }
}

bool MapView::collectFromOtherLevels(const TileSource& source, TileCoordinate tile, const QRectF& rect, bool dense)
{
    // Zooming in: the nearest loaded ancestor, its matching quarter (or smaller) scaled up.
    for (int up = 1; up <= std::min(kDeepestStandIn, tile.z); ++up) {
        // Shifting right by up names the ancestor: tile (10, 513, 300) has the parent (9, 256,
        // 150) one level up, and the mask 1 picks the part at column 1, row 0, half the parent's
        // width wide.
        const TileCoordinate parent{tile.z - up, tile.x >> up, tile.y >> up};
        if (const QPixmap* pixmap = cache_.find(tileKey(source, parent, dense))) {
            // Each level up halves the part of the ancestor to use: three levels up, it is an
            // eighth of the pixmap's width.
            const double part = pixmap->width() / std::exp2(up);
            const int mask = (1 << up) - 1;
            tileDraws_.draws.append({rect, pixmap, QRectF((tile.x & mask) * part, (tile.y & mask) * part, part, part)});
            return true;
        }
    }
    // Zooming out: the four children, when all are loaded.
    const TileCoordinate children[] = {{tile.z + 1, tile.x * 2, tile.y * 2},
                                       {tile.z + 1, tile.x * 2 + 1, tile.y * 2},
                                       {tile.z + 1, tile.x * 2, tile.y * 2 + 1},
                                       {tile.z + 1, tile.x * 2 + 1, tile.y * 2 + 1}};
    // Children are used from one level down only, and only when all four are cached; otherwise the
    // tile counts as incomplete.
    const QPixmap* found[4] = {};
    for (int i = 0; i < 4; ++i) {
        found[i] = cache_.find(tileKey(source, children[i], dense));
        if (!found[i]) {
            return false;
        }
    }
    const double half = rect.width() / 2.0;
    for (int i = 0; i < 4; ++i) {
        // Quarters go left to right, then top to bottom, in the same order as children.
        const QRectF quarter(rect.left() + (i % 2) * half, rect.top() + (i / 2) * half, half, half);
        tileDraws_.draws.append({quarter, found[i], QRectF(found[i]->rect())});
    }
    return true;
}

const QList<QPointF>& MapView::routeAtScale(double devicePixelsPerUnit)
{
    // One simplification per quarter of a zoom level, made for the largest scale of that quarter, so the line
    // drawn never strays from the full one by more than a fifth of a device pixel.
    constexpr double kTolerance = 0.2;
    // At 1000 device pixels per unit, log2 is about 9.97, times 4 is 39.9, so the bucket is 39 and
    // the tolerance is 0.2 divided by 2 to the power 10, which is a fifth of a pixel at 1024
    // pixels per unit, the bucket's largest scale.
    const int bucket = static_cast<int>(std::floor(std::log2(devicePixelsPerUnit) * 4));
    if (!routeSimplifiedValid_ || bucket != routeBucket_) {
        routeSimplified_ = simplifiedPolyline(polylineWorld_, kTolerance / std::exp2((bucket + 1) / 4.0));
        routeBucket_ = bucket;
        routeSimplifiedValid_ = true;
    }
    return routeSimplified_;
}

void MapView::paintRoute(QPainter& painter)
{
    if (!polyline_ || polylineWorld_.size() < 2) {
        return;
    }
    const double scale = worldScale(camera_.zoom);
    const QList<QPointF>& world = routeAtScale(scale * paintRatio(painter));
    // The copy of the line nearest the centre, as for single points.
    double shift = world.front().x() - camera_.center.x();
    shift = std::round(shift);
    const QPointF origin(camera_.center.x() + shift, camera_.center.y());
    const QPointF middle(width() / 2.0, height() / 2.0);
    QPolygonF& line = routeLine_; // kept between frames: no allocation per frame
    line.clear();
    for (const QPointF& point : world) {
        // World units become view pixels around the middle of the view.
        line.append((point - origin) * scale + middle);
    }
    QPen pen(polyline_->color, polyline_->width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Short runs stroke far faster than one long self-crossing outline; round caps hide the seams and the
    // line is opaque, so the overlap does not show.
    constexpr qsizetype kRun = 16;
    const double reach = polyline_->width;
    const QRectF visible = QRectF(rect()).adjusted(-reach, -reach, reach, reach);
    // Each run holds up to 16 segments, and neighbouring runs share their end point, so the line
    // has no gaps.
    for (qsizetype start = 0; start + 1 < line.size(); start += kRun) {
        const qsizetype count = std::min(kRun + 1, line.size() - start);
        const QPointF* run = line.constData() + start;
        double left = run[0].x(), right = left, top = run[0].y(), bottom = top;
        for (qsizetype i = 1; i < count; ++i) {
            left = std::min(left, run[i].x());
            right = std::max(right, run[i].x());
            top = std::min(top, run[i].y());
            bottom = std::max(bottom, run[i].y());
        }
        // Grown by the pen (through `visible`), so a straight horizontal or vertical run still counts.
        if (right >= visible.left() && left <= visible.right() && bottom >= visible.top() && top <= visible.bottom()) {
            painter.drawPolyline(run, static_cast<int>(count));
        }
    }
}

void MapView::paintAnnotations(QPainter& painter)
{
    // The 64-pixel margin lets a marker whose box lies just off the view still paint the shadow or
    // edge that reaches in.
    const QRectF visible = QRectF(rect()).adjusted(-64, -64, 64, 64);
    for (const MapAnnotation& annotation : std::as_const(annotations_)) {
        if (!annotation.paint) {
            continue;
        }
        const QRectF box = annotationBox(annotation, pointFor(annotation.coordinate));
        if (!visible.intersects(box)) {
            continue;
        }
        // Save and restore keep one painter's changes of pen, brush or transform from leaking into
        // the next.
        painter.save();
        annotation.paint(painter, box);
        painter.restore();
    }
}

void MapView::paintLabels(QPainter& painter)
{
    // After every marker, so that no marker covers another one's title.
    const QRectF visible = QRectF(rect()).adjusted(-8, -8, 8, 8);
    painter.setFont(labelStyle_.font);
    const QFontMetricsF metrics(labelStyle_.font);
    for (const MapAnnotation& annotation : std::as_const(annotations_)) {
        const QRectF label = annotationLabelRect(annotation, pointFor(annotation.coordinate), labelStyle_);
        if (label.isEmpty() || !visible.intersects(label)) {
            continue;
        }
        const QString text = annotationLabelText(annotation.title, labelStyle_);
        const QPointF baseline(label.left() + 1, label.top() + metrics.ascent());
        QPainterPath outline;
        outline.addText(baseline, labelStyle_.font, text);
        // The halo is a 3-pixel stroke of the glyph outlines under the filled text, so a title
        // stays readable over any tile.
        painter.strokePath(outline, QPen(labelStyle_.halo, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setPen(labelStyle_.ink);
        painter.drawText(baseline, text); // a QString is drawn as it is, never read as markup
    }
}

MapView::Footer MapView::footer() const
{
    Footer footer;
    footer.font = font();
    footer.font.setPixelSize(int(style::TypeScale::mapAttribution.size));
    const QFontMetricsF metrics(footer.font);
    const double padding = style::Spacing::mapAttributionPadding;
    double noticeRight = 0.0;
    if (offline_) {
        // The offline notice sits at the bottom left, one text line plus 4 pixels high.
        footer.notice = QRectF(0, height() - metrics.height() - 4,
                               metrics.horizontalAdvance(offlineNotice()) + 2 * padding, metrics.height() + 4);
        // The attribution's room starts 8 pixels after the notice.
        noticeRight = footer.notice.right() + 8;
    }
    const QString attribution = attributionText();
    if (!attribution.isEmpty()) {
        // Always shown: wrapped onto more lines rather than cut when the view is narrow.
        const double room = std::max(40.0, width() - noticeRight - 2 * padding);
        const QRectF text =
            metrics.boundingRect(QRectF(0, 0, room, 1000), Qt::TextWordWrap | Qt::AlignRight, attribution);
        // Right-aligned at the bottom, sized to the wrapped text plus padding.
        footer.attribution = QRectF(width() - text.width() - 2 * padding, height() - text.height() - 4,
                                    text.width() + 2 * padding, text.height() + 4);
    }
    return footer;
}

QRectF MapView::attributionRect() const
{
    return footer().attribution;
}

int MapView::footerHeight() const
{
    const Footer boxes = footer();
    // Measured from the top of the taller box to the bottom of the view; it is 0 when neither box
    // shows, since each absent box counts as the full height.
    return int(std::ceil(height() - std::min(boxes.attribution.isEmpty() ? height() : boxes.attribution.top(),
                                             boxes.notice.isEmpty() ? height() : boxes.notice.top())));
}

void MapView::paintFooter(QPainter& painter)
{
    const Footer boxes = footer();
    painter.setFont(boxes.font);
    const QColor plate(255, 255, 255, 200);
    const QColor ink(40, 40, 40);
    if (!boxes.notice.isEmpty()) {
        painter.fillRect(boxes.notice, plate);
        painter.setPen(ink);
        painter.drawText(boxes.notice, Qt::AlignCenter, offlineNotice());
    }
    if (!boxes.attribution.isEmpty()) {
        painter.fillRect(boxes.attribution, plate);
        painter.setPen(ink);
        painter.drawText(boxes.attribution.adjusted(style::Spacing::mapAttributionPadding, 2,
                                                    -style::Spacing::mapAttributionPadding, -2),
                         Qt::TextWordWrap | Qt::AlignRight, attributionText());
    }
}

int MapView::annotationAt(QPointF point) const
{
    // Searched from the last annotation, which is painted on top, so the topmost box under the
    // point wins; -1 means none.
    for (qsizetype i = annotations_.size() - 1; i >= 0; --i) {
        if (annotationBox(annotations_[i], pointFor(annotations_[i].coordinate)).contains(point)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void MapView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // A press ends a running animation and reports that end.
    stopAnimation(true);
    pressed_ = true;
    dragging_ = false;
    pressPoint_ = lastPoint_ = event->position();
}

void MapView::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed_) {
        return;
    }
    const QPointF point = event->position();
    // A drag starts only past the platform's drag distance, so a small jitter still counts as a
    // click.
    if (!dragging_ && (point - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
        dragging_ = true;
        setCursor(Qt::ClosedHandCursor);
    }
    if (dragging_) {
        // Pans by the movement since the last event.
        applyCamera(panned(camera_, point - lastPoint_));
        lastPoint_ = point;
    }
}

void MapView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressed_) {
        return;
    }
    pressed_ = false;
    if (dragging_) {
        dragging_ = false;
        setCursor(Qt::OpenHandCursor);
        endMovement();
        return;
    }
    // Only a press and release without a drag emits clicked.
    emit clicked(event->position());
}

void MapView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // Alt makes a double click zoom out one level instead of in, around the pointer.
    const double levels = event->modifiers() & Qt::AltModifier ? -1.0 : 1.0;
    animateToCamera(zoomedAbout(camera_, size(), event->position(), levels), kDoubleClickZoomMs,
                    CameraCurve::easeInOut);
}

void MapView::wheelEvent(QWheelEvent* event)
{
    stopAnimation(false);
    // Pixel deltas with a scroll phase come from a touchpad, and they pan the map. With Ctrl held
    // they zoom instead, with 120 pixels counted as a notch.
    const bool touchpadScroll = !event->pixelDelta().isNull() && event->phase() != Qt::NoScrollPhase;
    if (touchpadScroll && !(event->modifiers() & Qt::ControlModifier)) {
        applyCamera(panned(camera_, QPointF(event->pixelDelta())));
    } else {
        // A standard wheel notch reports 120, which gives one notch, or half a level.
        const double notches = touchpadScroll ? event->pixelDelta().y() / 120.0 : event->angleDelta().y() / 120.0;
        // A purely horizontal wheel event has no vertical notches; it is consumed without moving.
        if (notches == 0.0) {
            event->accept();
            return;
        }
        applyCamera(zoomedAbout(camera_, size(), event->position(), notches * kLevelsPerNotch));
    }
    // Each step restarts the settle timer; movementEnded fires after 250 ms of quiet.
    wheelSettle_.start();
    event->accept();
}

void MapView::keyPressEvent(QKeyEvent* event)
{
    // Starts from an animation's target, so quick key presses add up: two Right presses pan 240
    // pixels instead of restarting from a camera partway through its move.
    const CameraState base = isAnimating() ? animationTo_ : camera_;
    QPointF step;
    double levels = 0.0;
    switch (event->key()) {
    case Qt::Key_Left:
        step = QPointF(kKeyPanStep, 0);
        break;
    case Qt::Key_Right:
        step = QPointF(-kKeyPanStep, 0);
        break;
    case Qt::Key_Up:
        step = QPointF(0, kKeyPanStep);
        break;
    case Qt::Key_Down:
        step = QPointF(0, -kKeyPanStep);
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        levels = 1.0;
        break;
    case Qt::Key_Minus:
        levels = -1.0;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    if (levels != 0.0) {
        CameraState target = base;
        target.zoom += levels;
        animateToCamera(target, kKeyZoomMs, CameraCurve::easeInOut);
    } else {
        animateToCamera(panned(base, step), kKeyPanMs, CameraCurve::easeOut);
    }
    event->accept();
}

bool MapView::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::NativeGesture: {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            stopAnimation(false);
            const QPointF point = mapFromGlobal(gesture->globalPosition());
            // The gesture value is treated as a scale change and turned into levels by log2; it is
            // floored at 0.1 so the logarithm stays finite. A value of 0.1 gives about 0.14 of a
            // level.
            applyCamera(zoomedAbout(camera_, size(), point, std::log2(std::max(0.1, 1.0 + gesture->value()))));
            wheelSettle_.start();
            return true;
        }
        break;
    }
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = annotationAt(help->pos());
        // Tooltips show only for an annotation with a title; the rectangle keeps the tip up while
        // the pointer stays in that box.
        if (index >= 0 && !annotations_[index].title.isEmpty()) {
            // Titles are outside text: always shown as plain text, never as markup.
            QToolTip::showText(
                help->globalPos(), Qt::convertFromPlainText(annotations_[index].title), this,
                annotationBox(annotations_[index], pointFor(annotations_[index].coordinate)).toAlignedRect());
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    case QEvent::Show:
    case QEvent::Hide:
        // On hide, requestTiles clears the fetcher's list; on show, it asks again for the visible
        // tiles.
        scheduleTileRequests();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

} // namespace quillo
