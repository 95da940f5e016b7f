#include "app/gui/map/map_view.h"

#include "app/gui/kit/style/motion_values.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/kit/style/strokes.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/map/image_scroll.h"
#include "app/gui/map/nearest_scale.h"
#include "app/gui/map/polyline_simplify.h"
#include "app/gui/map/tile_fetcher.h"
#include "app/gui/map/tile_grid.h"

#include <QApplication>
#include <QFocusEvent>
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
#include <QWheelEvent>
#include <QtMath>
#include <bit>
#include <cmath>
#include <utility>

namespace quillo {

namespace {

// How far the map moves per arrow key.
constexpr double kKeyPanStep = 120.0;
// A mouse wheel notch zooms half a level; a smooth-scroll wheel reports fractions of a notch.
constexpr double kLevelsPerNotch = 0.5;
// The wheel counts as settled once it has been quiet this long.
constexpr int kWheelSettleMs = 250;
// A camera that has not moved for this long is drawn again with filtered tiles.
constexpr int kRefineMs = 60;
// How many levels up a stand-in tile may come from while the right one loads.
constexpr int kDeepestStandIn = 8;
// A followed place's region keeps its span in degrees, which on the Mercator map asks for a zoom a few millionths of
// a level different for every pixel the place moves north or south. Below this the map keeps its scale: a change of
// a ten-thousandth of a level would move the edge of a 2000-pixel map by a tenth of a pixel.
constexpr double kFollowZoomTolerance = 1e-4;

double snap(double value, double ratio)
{
    return std::round(value * ratio) / ratio;
}

QRectF snapped(const QRectF& rect, double ratio)
{
    return QRectF(QPointF(snap(rect.left(), ratio), snap(rect.top(), ratio)),
                  QPointF(snap(rect.right(), ratio), snap(rect.bottom(), ratio)));
}

// The pixel ratio of what the painter really draws on: the backing store, or an image when the map is rendered
// off screen (a widget's painter reports the widget, whose ratio is its screen's).
double paintRatio(const QPainter& painter)
{
    if (const QPaintEngine* engine = painter.paintEngine(); engine && engine->paintDevice()) {
        return engine->paintDevice()->devicePixelRatioF();
    }
    return painter.device()->devicePixelRatioF();
}

// The format of the pixels the painter draws on: the backing store, an image or a pixmap when the map is rendered
// off screen (32-bit where it is painted by the raster engine).
QImage::Format paintFormat(const QPainter& painter)
{
    const QPaintEngine* engine = painter.paintEngine();
    const QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    if (device && device->devType() == QInternal::Image) {
        const QImage::Format format = static_cast<const QImage*>(device)->format();
        if (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied) {
            return format;
        }
    } else if (device && device->devType() == QInternal::Pixmap) {
        return static_cast<const QPixmap*>(device)->hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                      : QImage::Format_RGB32;
    }
    return QImage::Format_ARGB32_Premultiplied;
}

} // namespace

MapView::MapView(TileTemplates templates, MapViewOptions options, QWidget* parent)
    : QWidget(parent)
    , m_templates(std::move(templates))
    , m_options(std::move(options))
    , m_cache(m_options.memoryCacheBytes)
{
    setObjectName(QStringLiteral("mapView"));
    setAccessibleName(QStringLiteral("Map"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_AcceptTouchEvents, false);
    setCursor(Qt::OpenHandCursor);

    m_network = new QNetworkAccessManager(this);
    if (!m_options.diskCacheDirectory.isEmpty()) {
        auto* diskCache = new QNetworkDiskCache(m_network);
        diskCache->setCacheDirectory(m_options.diskCacheDirectory);
        diskCache->setMaximumCacheSize(m_options.diskCacheBytes);
        m_network->setCache(diskCache);
    }
    TileFetcher::Options fetchOptions;
    fetchOptions.userAgent = m_options.userAgent;
    fetchOptions.requestsPerHost = m_options.requestsPerHost;
    fetchOptions.maximumTileBytes = m_options.maximumTileBytes;
    fetchOptions.firstRetryDelay = m_options.firstRetryDelay;
    fetchOptions.timeout = m_options.tileTimeout;
    m_fetcher = new TileFetcher(m_network, fetchOptions, this);
    connect(m_fetcher, &TileFetcher::tileLoaded, this, &MapView::onTileLoaded);
    connect(m_fetcher, &TileFetcher::tileMissing, this, &MapView::invalidateBase);
    connect(m_fetcher, &TileFetcher::failingChanged, this, [this](bool failing) {
        m_offline = failing;
        m_footer.reset();
        invalidateFrame();
        Q_EMIT offlineChanged(failing);
    });

    m_animation = new Tween(this, [this] {
        if (m_animation && m_animation->running()) {
            applyCamera(interpolatedCamera(m_animationFrom, m_animationTo, m_animation->value()));
        }
    });
    connect(m_animation, &Tween::finished, this, [this] {
        applyCamera(m_animationTo);
        endMovement();
    });
    m_glideTimer.setSingleShot(true);
    m_glideTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_glideTimer, &QTimer::timeout, this, &MapView::stepGlide);
    // Animations switched off end a glide where it goes, as they end every tween.
    connect(MotionSwitch::notifier(), &MotionSwitch::changed, this, [this](bool enabled) {
        if (!enabled && m_glide) {
            const CameraState target = m_glide->to;
            m_glide.reset();
            m_glideTimer.stop();
            applyCamera(target, true);
            endMovement();
        }
    });

    m_wheelSettle.setSingleShot(true);
    m_wheelSettle.setInterval(kWheelSettleMs);
    connect(&m_wheelSettle, &QTimer::timeout, this, &MapView::endMovement);
    m_refineTimer.setSingleShot(true);
    m_refineTimer.setInterval(kRefineMs);
    connect(&m_refineTimer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    m_requestTimer.setSingleShot(true);
    m_requestTimer.setInterval(0);
    connect(&m_requestTimer, &QTimer::timeout, this, &MapView::requestTiles);

    m_sources = sourcesForStyle(m_style, m_templates);
}

MapView::~MapView() = default;

GeoRegion MapView::region() const
{
    if (m_pendingRegion) {
        GeoRegion region = *m_pendingRegion;
        region.latitudeDelta = clampSpan(region.latitudeDelta);
        region.longitudeDelta = clampSpan(region.longitudeDelta);
        return region;
    }
    return regionForCamera(m_camera, size());
}

void MapView::setRegion(const GeoRegion& region)
{
    stopAnimation(false);
    if (size().isEmpty()) {
        // Fitting needs the view's size; the first resize applies it.
        m_pendingRegion = region;
        return;
    }
    m_pendingRegion.reset();
    applyCamera(cameraForRegion(region, size()));
}

void MapView::animateToRegion(const GeoRegion& region, const Curve& curve)
{
    if (size().isEmpty()) {
        setRegion(region);
        endMovement();
        return;
    }
    animateToCamera(cameraForRegion(region, size()), curve);
}

void MapView::setCamera(const CameraState& camera)
{
    stopAnimation(false);
    m_pendingRegion.reset();
    applyCamera(camera);
}

void MapView::animateToCamera(const CameraState& camera, const Curve& curve)
{
    stopAnimation(false);
    m_pendingRegion.reset();
    const CameraState target = clampedCamera(camera);
    if (!MotionSwitch::animationsEnabled() || curve.seconds() <= 0) {
        applyCamera(target);
        endMovement();
        return;
    }
    m_animationFrom = m_camera;
    m_animationTo = target;
    m_animation->jumpTo(0);
    m_animation->animateTo(1, curve);
}

void MapView::followTo(const GeoRegion& region, const Curve& curve)
{
    if (size().isEmpty() || !MotionSwitch::animationsEnabled() || curve.seconds() <= 0) {
        animateToRegion(region, curve);
        return;
    }
    stopAnimation(false);
    m_pendingRegion.reset();
    CameraState target = clampedCamera(cameraForRegion(region, size()));
    if (std::abs(target.zoom - m_camera.zoom) < kFollowZoomTolerance) {
        target.zoom = m_camera.zoom;
    }
    if (target.zoom != m_camera.zoom) {
        animateToCamera(target, curve);
        return;
    }
    if (!m_following) {
        // What animates is drawn on whole pixels from now on: it is repainted where it was and where it goes.
        QRegion moved = animatedArea();
        m_following = true;
        m_shown = m_camera;
        moved += animatedArea();
        update(moved);
        placeAnnotationElements();
    }
    // No frame at the display's rate: the camera moves when what it shows moves, and at the glide's end.
    m_glide = Glide{m_camera, target, curve, {}};
    m_glide->clock.start();
    scheduleGlide();
}

void MapView::scheduleGlide()
{
    const double elapsed = m_glide->clock.nsecsElapsed() / 1e9;
    const double duration = m_glide->curve.seconds();
    const std::optional<double> step =
        nextPixelStep(m_glide->from, m_glide->to, m_glide->curve, m_shown, devicePixelRatioF(), elapsed);
    const double due = step ? *step : duration;
    m_glideTimer.start(std::max(0, int(std::ceil((due - elapsed) * 1000))));
}

void MapView::stepGlide()
{
    if (!m_glide) {
        return;
    }
    const double elapsed = m_glide->clock.nsecsElapsed() / 1e9;
    const double duration = m_glide->curve.seconds();
    if (elapsed >= duration) {
        const CameraState target = m_glide->to;
        m_glide.reset();
        applyCamera(target, true);
        endMovement();
        return;
    }
    applyCamera(interpolatedCamera(m_glide->from, m_glide->to, m_glide->curve.valueAt(elapsed / duration)), true);
    scheduleGlide();
}

bool MapView::isAnimating() const
{
    return m_animation->running() || m_glide.has_value();
}

std::optional<GeoPoint> MapView::coordinateAt(QPointF point) const
{
    return quillo::coordinateAt(shownCamera(), size(), point);
}

QPointF MapView::pointFor(GeoPoint coordinate) const
{
    return quillo::pointFor(shownCamera(), size(), coordinate);
}

QPointF MapView::anchorPoint(const MapAnnotation& annotation) const
{
    const QPointF point = pointFor(annotation.coordinate);
    if (!m_following || !annotation.animated) {
        return point;
    }
    // The followed place moves a fraction of a pixel with every step; it moves on screen by whole pixels, with the
    // picture under it, so that a step that keeps it on its pixel changes nothing.
    const double ratio = devicePixelRatioF();
    return QPointF(std::round(point.x() * ratio) / ratio, std::round(point.y() * ratio) / ratio);
}

void MapView::setStyle(MapStyle style)
{
    if (style == m_style) {
        return;
    }
    m_style = style;
    m_sources = sourcesForStyle(m_style, m_templates);
    m_footer.reset();
    scheduleTileRequests();
    invalidateBase();
}

void MapView::setTileTemplates(const TileTemplates& templates)
{
    m_templates = templates;
    m_sources = sourcesForStyle(m_style, m_templates);
    m_footer.reset();
    scheduleTileRequests();
    invalidateBase();
}

QString MapView::attributionText() const
{
    QStringList parts;
    for (const TileSource& source : m_sources) {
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
    const qsizetype stillBefore = stillAnnotations();
    QHash<QString, bool> labelsBefore;
    const QList<bool> shownBefore = labelsShown();
    for (qsizetype i = 0; i < m_annotations.size(); ++i) {
        labelsBefore.insert(m_annotations[i].id, shownBefore[i]);
    }
    qsizetype firstChange = -1;
    const qsizetype count = std::max(annotations.size(), m_annotations.size());
    for (qsizetype i = 0; i < count; ++i) {
        const MapAnnotation* before = i < m_annotations.size() ? &m_annotations[i] : nullptr;
        const MapAnnotation* after = i < annotations.size() ? &annotations[i] : nullptr;
        // What is drawn where it was drawn changes nothing (a followed place that stays on its pixel).
        if (before && after && looksTheSame(*before, *after) && anchorPoint(*before) == anchorPoint(*after)) {
            continue;
        }
        if (firstChange < 0) {
            firstChange = i;
        }
        for (const MapAnnotation* annotation : {before, after}) {
            if (annotation) {
                dirty += annotationPaintRect(*annotation);
            }
        }
    }
    m_annotations = std::move(annotations);
    // A label that another one now covers, or no longer covers, shows or hides where it stands.
    bool labelsChanged = false;
    const QList<bool> shownAfter = labelsShown();
    for (qsizetype i = 0; i < m_annotations.size(); ++i) {
        const auto before = labelsBefore.constFind(m_annotations[i].id);
        if (before != labelsBefore.constEnd() && before.value() != shownAfter[i]) {
            labelsChanged = true;
            dirty += annotationPaintRect(m_annotations[i]);
        }
    }
    placeAnnotationElements();
    if (firstChange >= 0 || labelsChanged) {
        forgetPulseFrames();
    }
    if (labelsChanged && m_frameHasTop) {
        m_frameValid = false; // the picture holds the labels
    }
    // The cached picture holds the annotations before the first animated one (and the labels when none animates):
    // a change among those, or in where the animated ones start, paints it afresh.
    const qsizetype stillAfter = stillAnnotations();
    if (stillAfter != stillBefore || (firstChange >= 0 && firstChange < stillAfter)) {
        m_frameValid = false;
    }
    if (!dirty.isEmpty()) {
        update(dirty);
    }
}

void MapView::setLabelStyle(const MapLabelStyle& style)
{
    if (style.font == m_labelStyle.font && style.ink == m_labelStyle.ink && style.halo == m_labelStyle.halo &&
        style.maxWidth == m_labelStyle.maxWidth) {
        return;
    }
    m_labelStyle = style;
    invalidateFrame();
}

void MapView::placeAnnotationElements()
{
    while (m_annotationElements.size() > m_annotations.size()) {
        delete m_annotationElements.takeLast();
    }
    while (m_annotationElements.size() < m_annotations.size()) {
        auto* element = new QWidget(this);
        element->setObjectName(QStringLiteral("mapAnnotation"));
        element->setAttribute(Qt::WA_TransparentForMouseEvents);
        element->setAttribute(Qt::WA_NoSystemBackground);
        element->setFocusPolicy(Qt::NoFocus);
        // It only names the marker and never paints: a repaint of the marker leaves it out.
        element->setUpdatesEnabled(false);
        element->show();
        m_annotationElements.append(element);
    }
    for (qsizetype i = 0; i < m_annotations.size(); ++i) {
        const MapAnnotation& annotation = m_annotations[i];
        QWidget* element = m_annotationElements[i];
        const QString name = annotation.accessibleName.isEmpty() ? annotation.title : annotation.accessibleName;
        if (element->accessibleName() != name) {
            element->setAccessibleName(name);
        }
        if (element->accessibleDescription() != annotation.title) {
            element->setAccessibleDescription(annotation.title);
        }
        // Only on the view: a marker far off it (or across the world) has no place a child could take.
        const QRectF box = annotationBox(annotation, anchorPoint(annotation));
        const bool onView = QRectF(rect()).intersects(box);
        if (onView && element->geometry() != box.toAlignedRect()) {
            element->setGeometry(box.toAlignedRect());
        }
        if (element->isVisibleTo(this) != onView) {
            element->setVisible(onView);
        }
    }
}

void MapView::updateAnnotation(const QString& id)
{
    const QRect area = annotationRepaintRect(id);
    if (!area.isEmpty()) {
        update(area);
    }
}

QRegion MapView::animatedArea() const
{
    QRegion area;
    for (const MapAnnotation& annotation : std::as_const(m_annotations)) {
        if (annotation.animated) {
            area += annotationPaintRect(annotation);
        }
    }
    return area;
}

QRect MapView::annotationRepaintRect(const QString& id) const
{
    QRect area;
    for (const MapAnnotation& annotation : std::as_const(m_annotations)) {
        if (annotation.id == id) {
            area |= annotationBox(annotation, anchorPoint(annotation)).adjusted(-1, -1, 1, 1).toAlignedRect();
        }
    }
    return area.intersected(rect());
}

QRectF MapView::labelRect(const MapAnnotation& annotation, QPointF anchorPoint) const
{
    const MapLabelCache::Line& line = m_labels.line(annotation.title, m_labelStyle);
    if (line.text.isEmpty()) {
        return {};
    }
    return QRectF(QPointF(anchorPoint.x() - line.size.width() / 2.0, anchorPoint.y() + annotation.labelTop), line.size);
}

QRect MapView::annotationPaintRect(const MapAnnotation& annotation) const
{
    const QPointF anchor = anchorPoint(annotation);
    QRectF box =
        annotationBox(annotation, anchor)
            .adjusted(-kAnnotationPaintMargin, -kAnnotationPaintMargin, kAnnotationPaintMargin, kAnnotationPaintMargin);
    const QRectF label = labelRect(annotation, anchor);
    if (!label.isEmpty()) {
        box = box.united(label.adjusted(-3, -3, 3, 3)); // the halo reaches past the glyphs
    }
    return box.toAlignedRect().intersected(rect());
}

void MapView::setPolyline(std::optional<MapPolyline> polyline)
{
    if (polyline == m_polyline) {
        return;
    }
    m_polyline = std::move(polyline);
    m_polylineWorld.clear();
    m_routeSimplifiedValid = false;
    if (m_polyline && !m_polyline->points.isEmpty()) {
        // Straight segments take the shorter way round, so a route over the antimeridian stays connected.
        double x = worldX(m_polyline->points.front().longitude);
        double previous = x;
        for (const GeoPoint& point : std::as_const(m_polyline->points)) {
            const double next = worldX(point.longitude);
            double dx = next - previous;
            dx -= std::round(dx);
            x += m_polylineWorld.isEmpty() ? 0.0 : dx;
            previous = next;
            m_polylineWorld.append(QPointF(x, worldY(point.latitude)));
        }
    }
    invalidateBase();
}

void MapView::setBackgroundColor(const QColor& color)
{
    if (color == m_background) {
        return;
    }
    m_background = color;
    invalidateBase();
}

QString MapView::offlineNotice()
{
    return QStringLiteral("Map tiles can't be loaded right now. Retrying…");
}

void MapView::applyCamera(const CameraState& camera, bool follow)
{
    const CameraState next = clampedCamera(camera);
    if (follow && m_following && next.zoom == m_shown.zoom) {
        if (next == m_camera) {
            return;
        }
        m_camera = next;
        // Most steps of a glide after a walking place move it by a fraction of a pixel: nothing to draw then.
        const CameraState shown = pixelStepFrom(m_shown, next, devicePixelRatioF());
        if (shown != m_shown) {
            m_shown = shown;
            scheduleTileRequests();
            placeAnnotationElements();
            update();
        }
        Q_EMIT cameraChanged();
        return;
    }
    // Any other move ends the following: the map shows the camera itself again.
    const bool wasFollowing = std::exchange(m_following, false);
    if (next == m_camera && (!wasFollowing || m_shown == m_camera)) {
        return;
    }
    m_camera = next;
    scheduleTileRequests();
    placeAnnotationElements();
    update();
    Q_EMIT cameraChanged();
}

void MapView::stopAnimation(bool reportEnd)
{
    if (!isAnimating()) {
        return;
    }
    if (m_glide) {
        // Where the glide has come to by now.
        const Glide glide = *m_glide;
        m_glide.reset();
        m_glideTimer.stop();
        const double progress = std::min(1.0, glide.clock.nsecsElapsed() / 1e9 / glide.curve.seconds());
        applyCamera(interpolatedCamera(glide.from, glide.to, glide.curve.valueAt(progress)), true);
    } else {
        m_animation->stop();
    }
    if (reportEnd) {
        endMovement();
    }
}

void MapView::endMovement()
{
    if (!m_following) {
        update(); // the settled frame is drawn filtered (a followed one always is)
    }
    Q_EMIT movementEnded(region());
}

void MapView::scheduleTileRequests()
{
    if (!m_requestTimer.isActive()) {
        m_requestTimer.start();
    }
}

bool MapView::highDensity(const TileSource& source) const
{
    return devicePixelRatioF() >= 1.5 && hasHighDensityTiles(source.urlTemplate);
}

QString MapView::tileKey(const TileSource& source, TileCoordinate tile, bool highDensity) const
{
    return tileUrl(source.urlTemplate, tile, highDensity).toString();
}

void MapView::requestTiles()
{
    if (size().isEmpty() || !isVisible()) {
        m_fetcher->setWanted({});
        return;
    }
    QList<QUrl> wanted;
    for (const TileSource& source : std::as_const(m_sources)) {
        if (!isUsableTemplate(source.urlTemplate)) {
            continue;
        }
        const bool dense = highDensity(source);
        const TileGrid grid = visibleTiles(shownCamera(), size(), source.deepestLevel);
        for (const PlacedTile& placed : grid.tiles) {
            const QUrl url = tileUrl(source.urlTemplate, placed.tile, dense);
            if (!url.isEmpty() && !m_cache.contains(url.toString())) {
                wanted.append(url);
            }
        }
    }
    m_fetcher->setWanted(wanted);
}

bool MapView::isComplete() const
{
    for (const TileSource& source : m_sources) {
        if (!isUsableTemplate(source.urlTemplate)) {
            continue;
        }
        const bool dense = highDensity(source);
        for (const PlacedTile& placed : visibleTiles(shownCamera(), size(), source.deepestLevel).tiles) {
            const QString key = tileKey(source, placed.tile, dense);
            if (!m_cache.contains(key) && !m_fetcher->isMissing(key)) {
                return false;
            }
        }
    }
    return true;
}

void MapView::onTileLoaded(const QString& key, const QImage& image)
{
    m_cache.insert(key, QPixmap::fromImage(image));
    invalidateBase();
}

void MapView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new size draws the map afresh anyway: on the camera itself.
    m_following = false;
    if (m_pendingRegion && !size().isEmpty()) {
        const GeoRegion region = *m_pendingRegion;
        m_pendingRegion.reset();
        applyCamera(cameraForRegion(region, size()));
    }
    m_footer.reset();
    placeAnnotationElements();
    scheduleTileRequests();
}

void MapView::invalidateBase()
{
    m_baseValid = false;
    invalidateFrame();
}

void MapView::invalidateFrame()
{
    m_frameValid = false;
    forgetPulseFrames();
    update();
}

void MapView::forgetPulseFrames()
{
    m_pulseFrames.images.clear();
    m_pulseFrames.bytes = 0;
}

qsizetype MapView::stillAnnotations() const
{
    for (qsizetype i = 0; i < m_annotations.size(); ++i) {
        if (m_annotations[i].animated) {
            return i;
        }
    }
    return m_annotations.size();
}

void MapView::prepareFrame(const QPainter& target, double ratio)
{
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (m_baseCamera != shownCamera()) {
        movePicture(target, ratio);
    }
    if (!m_baseValid || m_baseCamera != shownCamera() || m_base.size() != pixels ||
        m_base.devicePixelRatio() != ratio) {
        m_base = QPixmap(pixels);
        m_base.setDevicePixelRatio(ratio);
        QPainter basePainter(&m_base);
        paintBase(basePainter, true);
        m_baseValid = true;
        m_baseCamera = shownCamera();
        m_frameValid = false;
    }
    const qsizetype still = stillAnnotations();
    const bool withTop = still == m_annotations.size();
    const QImage::Format format = paintFormat(target);
    // The ratio the view's painter reports for its device: the widget's, also when the view is rendered into an
    // image of another ratio. Painters of annotations read it (the shadow cache), so the picture reports it too.
    const double deviceRatio = target.device()->devicePixelRatioF();
    if (m_frameValid && m_frame.size() == pixels && m_frame.devicePixelRatio() == ratio && m_frame.format() == format &&
        m_frameDeviceRatio == deviceRatio && m_frameAnnotations == still && m_frameHasTop == withTop) {
        return;
    }
    if (m_frame.size() != pixels || m_frame.format() != format) {
        m_frame = QImage(pixels, format);
    }
    m_frame.setDevicePixelRatio(deviceRatio);
    {
        QPainter painter(&m_frame);
        painter.scale(ratio / deviceRatio, ratio / deviceRatio);
        painter.drawPixmap(0, 0, m_base);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const QRectF all(rect());
        paintAnnotations(painter, 0, still, all);
        if (withTop) {
            paintLabels(painter, all, true);
        }
    }
    m_frame.setDevicePixelRatio(ratio);
    m_frameDeviceRatio = deviceRatio;
    m_frameValid = true;
    forgetPulseFrames();
    m_frameAnnotations = still;
    m_frameHasTop = withTop;
    ++m_frameDraws;
}

bool MapView::movePicture(const QPainter& target, double ratio)
{
    const CameraState& shown = shownCamera();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (!m_following || shown.zoom != m_baseCamera.zoom || !m_baseValid || m_base.size() != pixels ||
        m_base.devicePixelRatio() != ratio) {
        return false;
    }
    const QPointF offset = (m_baseCamera.center - shown.center) * worldScale(shown.zoom) * ratio;
    const QPoint delta(qRound(offset.x()), qRound(offset.y()));
    if (std::abs(offset.x() - delta.x()) > 1e-6 || std::abs(offset.y() - delta.y()) > 1e-6 ||
        std::abs(delta.x()) >= pixels.width() || std::abs(delta.y()) >= pixels.height()) {
        return false;
    }
    // The picture over the base moves too where it holds nothing fixed to the view (the labels and the footer stay
    // where they are); otherwise it is drawn afresh from the moved base.
    const qsizetype still = stillAnnotations();
    const bool frameMoves = m_frameValid && m_frame.size() == pixels && m_frame.devicePixelRatio() == ratio &&
                            m_frame.format() == paintFormat(target) &&
                            m_frameDeviceRatio == target.device()->devicePixelRatioF() && m_frameAnnotations == still &&
                            !m_frameHasTop && still < m_annotations.size();
    QRegion uncovered;
    m_base.scroll(delta.x(), delta.y(), m_base.rect(), &uncovered);
    m_baseCamera = shown;
    if (frameMoves) {
        scrollImage(m_frame, delta);
    } else {
        m_frameValid = false;
    }
    // What came into view, in the logical pixels the pictures are painted in.
    for (const QRect& strip : uncovered) {
        const QRectF area(strip.x() / ratio, strip.y() / ratio, strip.width() / ratio, strip.height() / ratio);
        {
            QPainter basePainter(&m_base);
            basePainter.setClipRect(area);
            paintBase(basePainter, true);
        }
        if (!frameMoves) {
            continue;
        }
        m_frame.setDevicePixelRatio(m_frameDeviceRatio);
        {
            QPainter painter(&m_frame);
            painter.scale(ratio / m_frameDeviceRatio, ratio / m_frameDeviceRatio);
            painter.setClipRect(area);
            painter.drawPixmap(0, 0, m_base);
            painter.setRenderHint(QPainter::Antialiasing, true);
            paintAnnotations(painter, 0, still, area);
        }
        m_frame.setDevicePixelRatio(ratio);
    }
    forgetPulseFrames();
    ++m_pictureMoves;
    return true;
}

void MapView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    paintMap(painter, event);
    if (m_keyboardFocus.shown()) {
        // The arrow keys pan the map: a keyboard user sees that they will.
        QPainterPath edge;
        edge.addRect(QRectF(rect()).adjusted(1, 1, -1, -1));
        paintFocusRing(painter, this, edge);
    }
}

void MapView::focusInEvent(QFocusEvent* event)
{
    m_keyboardFocus.focusIn(event);
    QWidget::focusInEvent(event);
    update();
}

void MapView::focusOutEvent(QFocusEvent* event)
{
    m_keyboardFocus.focusOut();
    QWidget::focusOutEvent(event);
    update();
}

void MapView::paintMap(QPainter& painter, QPaintEvent* event)
{
    const double ratio = paintRatio(painter);
    // A frame whose camera differs from the last one is part of a motion, whoever moves the camera; a followed map
    // moves its picture at rest instead.
    const CameraState& shown = shownCamera();
    const bool moving =
        !m_following && (isAnimating() || m_dragging || m_wheelSettle.isActive() || shown != m_lastPaintCamera);
    m_lastPaintCamera = shown;
    // What this paint may change: everything else stays as it is on screen.
    const QRectF area(event->rect());
    if (moving) {
        m_refineTimer.start(); // once the camera rests, one filtered frame follows
        // Frames in motion filter tiles only once the motion ends: scaling without filtering is several times
        // cheaper and its softness is invisible while the map moves.
        paintBase(painter, false);
        painter.setRenderHint(QPainter::Antialiasing, true);
        paintAnnotations(painter, 0, m_annotations.size(), area);
        paintLabels(painter, area, false);
        paintFooter(painter, area);
        return;
    }
    prepareFrame(painter, ratio);
    if (!m_frameHasTop && paintPulseFrame(painter, event->region(), ratio)) {
        return;
    }
    painter.drawImage(QPointF(0, 0), m_frame);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (!m_frameHasTop) {
        // The animated annotations, those over them and every label over those.
        paintAnnotations(painter, m_frameAnnotations, m_annotations.size(), area);
        paintLabels(painter, area, true);
    }
    // The footer is never in the picture: where the view stands on fractional device pixels, the picture lands on
    // whole ones, so a footer drawn in it and one drawn straight onto the window (while an annotation animates)
    // would differ, and the one left on screen by a partial repaint could be the other's.
    paintFooter(painter, area);
}

bool MapView::paintPulseFrame(QPainter& painter, const QRegion& region, double ratio)
{
    const MapAnnotation* animated = nullptr;
    for (const MapAnnotation& annotation : std::as_const(m_annotations)) {
        if (annotation.animated) {
            if (animated) {
                return false; // frames of two cycles do not repeat together
            }
            animated = &annotation;
        }
    }
    // Whole pixel ratios only, where the area's corner is a whole device pixel as on screen.
    if (!animated || !animated->phase || ratio != std::round(ratio)) {
        return false;
    }
    const QRect area = annotationRepaintRect(animated->id);
    if (area.isEmpty() || !region.subtracted(QRegion(area)).isEmpty()) {
        return false;
    }
    const QImage::Format format = paintFormat(painter);
    const double deviceRatio = painter.device()->devicePixelRatioF();
    PulseFrames& frames = m_pulseFrames;
    if (frames.id != animated->id || frames.area != area || frames.ratio != ratio || frames.format != format ||
        frames.deviceRatio != deviceRatio) {
        forgetPulseFrames();
        frames.id = animated->id;
        frames.area = area;
        frames.ratio = ratio;
        frames.format = format;
        frames.deviceRatio = deviceRatio;
    }
    const quint64 phase = std::bit_cast<quint64>(double(animated->phase()));
    if (const auto found = frames.images.constFind(phase); found != frames.images.constEnd()) {
        painter.drawImage(QPointF(area.topLeft()), found.value());
        return true;
    }
    // Drawn as the paint would draw it on screen: the same picture, overlays, labels and footer, over the same
    // device pixels (the area's corner is a whole one).
    QImage image(area.size() * ratio, format);
    image.setDevicePixelRatio(deviceRatio);
    {
        QPainter framePainter(&image);
        framePainter.scale(ratio / deviceRatio, ratio / deviceRatio);
        framePainter.translate(-area.topLeft());
        framePainter.drawImage(QPointF(0, 0), m_frame);
        framePainter.setRenderHint(QPainter::Antialiasing, true);
        const QRectF reach(area);
        paintAnnotations(framePainter, m_frameAnnotations, m_annotations.size(), reach);
        paintLabels(framePainter, reach, true);
        paintFooter(framePainter, reach);
    }
    image.setDevicePixelRatio(ratio);
    ++frames.draws;
    painter.drawImage(QPointF(area.topLeft()), image);
    // A cycle's frames of a marker's area take a few megabytes at most; an area so large that they would not fit
    // is drawn each time.
    constexpr qint64 kBudget = 8 * 1024 * 1024;
    if (frames.bytes + image.sizeInBytes() <= kBudget) {
        frames.bytes += image.sizeInBytes();
        frames.images.insert(phase, std::move(image));
    }
    return true;
}

void MapView::paintBase(QPainter& painter, bool smooth)
{
    const double ratio = paintRatio(painter);
    const qsizetype drawn = smooth ? 0 : paintMovingBaseLayer(painter, ratio);
    for (qsizetype i = drawn; i < m_sources.size(); ++i) {
        collectTileDraws(m_sources[i], ratio);
        // The base layer's tiles are opaque: when they cover the whole view, filling it first would be wasted
        // work (a full fill costs a tenth of a frame in motion).
        if (i == 0 && !(m_tileDraws.complete && m_tileDraws.bounds.contains(QRectF(rect())))) {
            painter.fillRect(rect(), m_background);
        }
        // Whole-level views blit tiles 1:1; everything else filters them once the camera rests.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth && !m_tileDraws.exact);
        for (const TileDraw& draw : std::as_const(m_tileDraws.draws)) {
            painter.drawPixmap(draw.target, *draw.pixmap, draw.source);
        }
    }
    if (m_sources.isEmpty()) {
        painter.fillRect(rect(), m_background);
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    paintRoute(painter);
}

qsizetype MapView::paintMovingBaseLayer(QPainter& painter, double ratio)
{
    // Only where the painter draws straight into 32-bit pixels (the backing store, or an image when rendered off
    // screen) at the map's own pixel ratio, without rotation and on whole pixels; otherwise the painter scales.
    QPaintEngine* engine = painter.paintEngine();
    if (m_sources.isEmpty() || !engine || engine->type() != QPaintEngine::Raster || painter.hasClipping() ||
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
    if (transform.type() > QTransform::TxScale || transform.m11() != ratio || transform.m22() != ratio ||
        transform.dx() != std::round(transform.dx()) || transform.dy() != std::round(transform.dy())) {
        return 0;
    }
    collectTileDraws(m_sources.front(), ratio);
    m_motionImages.clear();
    for (const TileDraw& draw : std::as_const(m_tileDraws.draws)) {
        // Opaque 32-bit tiles only; anything else goes through the painter.
        if (draw.pixmap->hasAlphaChannel() || draw.pixmap->depth() != 32) {
            return 0;
        }
        m_motionImages.append(draw.pixmap->toImage()); // shares the pixmap's pixels
        if (m_motionImages.back().format() != QImage::Format_RGB32) {
            return 0;
        }
    }
    if (!(m_tileDraws.complete && m_tileDraws.bounds.contains(QRectF(rect())))) {
        painter.fillRect(rect(), m_background);
    }
    // The system clip holds what this paint may change, in device pixels; none means the whole device.
    const QRect view = transform.mapRect(QRectF(rect())).toAlignedRect().intersected(device->rect());
    const QRegion systemClip = engine->systemClip();
    const QRegion allowed = systemClip.isEmpty() ? QRegion(view) : systemClip.intersected(view);
    // The painter writes into the same pixels; asking for bits() would detach them from it.
    auto* bits = const_cast<uchar*>(device->constBits());
    const QPoint origin(int(transform.dx()), int(transform.dy()));
    for (const QRect& clip : allowed) {
        const PixelTarget frame{bits, device->bytesPerLine(), clip};
        for (qsizetype i = 0; i < m_tileDraws.draws.size(); ++i) {
            const QRectF& target = m_tileDraws.draws[i].target;
            const QPoint topLeft(qRound(target.left() * ratio), qRound(target.top() * ratio));
            const QPoint bottomRight(qRound(target.right() * ratio), qRound(target.bottom() * ratio));
            const QRect pixels(origin + topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()));
            drawNearest(frame, pixels, m_motionImages[i], m_tileDraws.draws[i].source.toRect(), m_nearestColumns);
        }
    }
    return 1;
}

void MapView::collectTileDraws(const TileSource& source, double ratio)
{
    m_tileDraws.draws.clear(); // keeps its capacity: no allocation per frame
    m_tileDraws.complete = false;
    m_tileDraws.bounds = QRectF();
    m_tileDraws.exact = false;
    if (!isUsableTemplate(source.urlTemplate)) {
        return;
    }
    m_tileDraws.complete = true;
    const bool dense = highDensity(source);
    const TileGrid grid = visibleTiles(shownCamera(), size(), source.deepestLevel);
    if (!grid.tiles.isEmpty()) {
        const double devicePixels = grid.tiles.front().rect.width() * ratio;
        const double texels = kTileSize * (dense ? 2 : 1);
        m_tileDraws.exact = std::abs(devicePixels - texels) < 1e-6;
    }
    for (const PlacedTile& placed : grid.tiles) {
        const QRectF target = snapped(placed.rect, ratio);
        m_tileDraws.bounds = m_tileDraws.bounds.united(target);
        if (const QPixmap* pixmap = m_cache.find(tileKey(source, placed.tile, dense))) {
            m_tileDraws.draws.append({target, pixmap, QRectF(pixmap->rect())});
        } else if (!collectFromOtherLevels(source, placed.tile, target, dense)) {
            m_tileDraws.complete = false;
        }
    }
}

bool MapView::collectFromOtherLevels(const TileSource& source, TileCoordinate tile, const QRectF& rect, bool dense)
{
    // Zooming in: the nearest loaded ancestor, its matching quarter (or smaller) scaled up.
    for (int up = 1; up <= std::min(kDeepestStandIn, tile.z); ++up) {
        const TileCoordinate parent{tile.z - up, tile.x >> up, tile.y >> up};
        if (const QPixmap* pixmap = m_cache.find(tileKey(source, parent, dense))) {
            const double part = pixmap->width() / std::exp2(up);
            const int mask = (1 << up) - 1;
            m_tileDraws.draws.append(
                {rect, pixmap, QRectF((tile.x & mask) * part, (tile.y & mask) * part, part, part)});
            return true;
        }
    }
    // Zooming out: the four children, when all are loaded.
    const TileCoordinate children[] = {{tile.z + 1, tile.x * 2, tile.y * 2},
                                       {tile.z + 1, tile.x * 2 + 1, tile.y * 2},
                                       {tile.z + 1, tile.x * 2, tile.y * 2 + 1},
                                       {tile.z + 1, tile.x * 2 + 1, tile.y * 2 + 1}};
    const QPixmap* found[4] = {};
    for (int i = 0; i < 4; ++i) {
        found[i] = m_cache.find(tileKey(source, children[i], dense));
        if (!found[i]) {
            return false;
        }
    }
    const double half = rect.width() / 2.0;
    for (int i = 0; i < 4; ++i) {
        const QRectF quarter(rect.left() + (i % 2) * half, rect.top() + (i / 2) * half, half, half);
        m_tileDraws.draws.append({quarter, found[i], QRectF(found[i]->rect())});
    }
    return true;
}

const QList<QPointF>& MapView::routeAtScale(double devicePixelsPerUnit)
{
    // One simplification per quarter of a zoom level, made for the largest scale of that quarter, so the line
    // drawn never strays from the full one by more than a fifth of a device pixel.
    constexpr double kTolerance = 0.2;
    const int bucket = static_cast<int>(std::floor(std::log2(devicePixelsPerUnit) * 4));
    if (!m_routeSimplifiedValid || bucket != m_routeBucket) {
        m_routeSimplified = simplifiedPolyline(m_polylineWorld, kTolerance / std::exp2((bucket + 1) / 4.0));
        m_routeBucket = bucket;
        m_routeSimplifiedValid = true;
    }
    return m_routeSimplified;
}

void MapView::paintRoute(QPainter& painter)
{
    if (!m_polyline || m_polylineWorld.size() < 2) {
        return;
    }
    const CameraState& camera = shownCamera();
    const double scale = worldScale(camera.zoom);
    const QList<QPointF>& world = routeAtScale(scale * paintRatio(painter));
    // The copy of the line nearest the centre, as for single points.
    double shift = world.front().x() - camera.center.x();
    shift = std::round(shift);
    const QPointF origin(camera.center.x() + shift, camera.center.y());
    const QPointF middle(width() / 2.0, height() / 2.0);
    QPolygonF& line = m_routeLine; // kept between frames: no allocation per frame
    line.clear();
    for (const QPointF& point : world) {
        line.append((point - origin) * scale + middle);
    }
    QPen pen(m_polyline->color, m_polyline->width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Short runs stroke far faster than one long self-crossing outline; round caps hide the seams and the
    // line is opaque, so the overlap does not show.
    constexpr qsizetype kRun = 16;
    const double reach = m_polyline->width;
    const QRectF visible = QRectF(rect()).adjusted(-reach, -reach, reach, reach);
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

void MapView::paintAnnotations(QPainter& painter, qsizetype first, qsizetype last, const QRectF& area)
{
    // An annotation paints within its box and the margin around it.
    const QRectF reach =
        area.adjusted(-kAnnotationPaintMargin, -kAnnotationPaintMargin, kAnnotationPaintMargin, kAnnotationPaintMargin);
    for (qsizetype i = first; i < last; ++i) {
        const MapAnnotation& annotation = m_annotations[i];
        if (!annotation.paint) {
            continue;
        }
        const QRectF box = annotationBox(annotation, anchorPoint(annotation));
        if (!reach.intersects(box)) {
            continue;
        }
        painter.save();
        annotation.paint(painter, box);
        painter.restore();
    }
}

QList<bool> MapView::labelsShown() const
{
    // Judged over every label, not only those a repaint reaches, so a partial repaint leaves out the same ones.
    const double halo = style::Stroke::mapLabelHalo / 2.0;
    QList<QRectF> labels;
    QList<int> ranks;
    labels.reserve(m_annotations.size());
    ranks.reserve(m_annotations.size());
    for (const MapAnnotation& annotation : std::as_const(m_annotations)) {
        const QRectF label = labelRect(annotation, anchorPoint(annotation));
        labels.append(label.isEmpty() ? label : label.adjusted(-halo, -halo, halo, halo));
        ranks.append(annotation.labelRank);
    }
    return shownLabels(labels, ranks);
}

bool MapView::labelShown(const QString& id) const
{
    const QList<bool> shown = labelsShown();
    for (qsizetype i = 0; i < m_annotations.size(); ++i) {
        if (m_annotations[i].id == id) {
            return shown[i];
        }
    }
    return false;
}

void MapView::paintLabels(QPainter& painter, const QRectF& area, bool exact)
{
    // After every marker, so that no marker covers another one's title. The halo reaches past the label's box.
    const QRectF reach = area.adjusted(-8, -8, 8, 8);
    const QList<bool> shown = labelsShown();
    for (qsizetype i = 0; i < m_annotations.size(); ++i) {
        const MapAnnotation& annotation = m_annotations[i];
        const QRectF label = labelRect(annotation, anchorPoint(annotation));
        if (!shown[i] || !reach.intersects(label)) {
            continue;
        }
        m_labels.paint(painter, annotation.title, m_labelStyle, label.topLeft(), exact);
    }
}

const MapView::Footer& MapView::footer() const
{
    if (m_footer) {
        return *m_footer;
    }
    Footer& footer = m_footer.emplace();
    footer.font = font();
    footer.font.setPixelSize(int(style::TypeScale::mapAttribution.size));
    const QFontMetricsF metrics(footer.font);
    const double padding = style::Spacing::mapAttributionPadding;
    double noticeRight = 0.0;
    if (m_offline) {
        footer.notice = QRectF(0, height() - metrics.height() - 4,
                               metrics.horizontalAdvance(offlineNotice()) + 2 * padding, metrics.height() + 4);
        noticeRight = footer.notice.right() + 8;
    }
    footer.attributionText = attributionText();
    const QString& attribution = footer.attributionText;
    if (!attribution.isEmpty()) {
        // Always shown: wrapped onto more lines rather than cut when the view is narrow.
        const double room = std::max(40.0, width() - noticeRight - 2 * padding);
        const QRectF text =
            metrics.boundingRect(QRectF(0, 0, room, 1000), Qt::TextWordWrap | Qt::AlignRight, attribution);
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
    const Footer& boxes = footer();
    return int(std::ceil(height() - std::min(boxes.attribution.isEmpty() ? height() : boxes.attribution.top(),
                                             boxes.notice.isEmpty() ? height() : boxes.notice.top())));
}

void MapView::paintFooter(QPainter& painter, const QRectF& area)
{
    const Footer& boxes = footer();
    if (!area.intersects(boxes.notice) && !area.intersects(boxes.attribution)) {
        return;
    }
    if (!boxes.notice.isEmpty()) {
        paintFooterPlate(painter, boxes.notice, offlineNotice(), Qt::AlignCenter, QMarginsF(), m_noticePlate);
    }
    if (!boxes.attribution.isEmpty()) {
        const qreal padding = style::Spacing::mapAttributionPadding;
        paintFooterPlate(painter, boxes.attribution, boxes.attributionText, Qt::TextWordWrap | Qt::AlignRight,
                         QMarginsF(padding, 2, padding, 2), m_attributionPlate);
    }
}

void MapView::paintFooterPlate(QPainter& painter, const QRectF& box, const QString& text, int flags, QMarginsF inset,
                               FooterPlate& plate)
{
    const QColor fill(255, 255, 255, 200);
    const QColor ink(40, 40, 40);
    const QFont& font = footer().font;
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || device.m11() != device.m22()) {
        painter.setFont(font);
        painter.fillRect(box, fill);
        painter.setPen(ink);
        painter.drawText(box.marginsRemoved(inset), flags, text);
        return;
    }
    // Drawn once per look and copied from the whole device pixel nearest the box's corner, as the labels are:
    // every paint then leaves the same pixels, wherever the view stands on the device's pixels, where a plate
    // drawn on fractional ones would come out a little different each time.
    const double scale = device.m11();
    const QPointF at = device.map(box.topLeft());
    const QPoint corner(int(std::round(at.x())), int(std::round(at.y())));
    const QSize pixels(int(std::ceil(box.width() * scale)), int(std::ceil(box.height() * scale)));
    if (pixels.isEmpty()) {
        return;
    }
    if (plate.image.isNull() || plate.size != box.size() || plate.scale != scale || plate.text != text ||
        plate.flags != flags || plate.font != font) {
        plate = FooterPlate{text, flags, font, box.size(), scale, QImage(pixels, QImage::Format_ARGB32_Premultiplied)};
        plate.image.setDevicePixelRatio(scale);
        plate.image.fill(fill);
        QPainter drawn(&plate.image);
        drawn.setRenderHint(QPainter::Antialiasing, true);
        drawn.setFont(font);
        drawn.setPen(ink);
        // The text is laid out in the box as measured, so it wraps where the footer's layout said it would.
        drawn.drawText(QRectF(QPointF(), box.size()).marginsRemoved(inset), flags, text);
    }
    // Whole device pixels, given in the painter's logical ones.
    painter.drawImage((QPointF(corner) - QPointF(device.dx(), device.dy())) / scale, plate.image);
}

int MapView::annotationAt(QPointF point) const
{
    for (qsizetype i = m_annotations.size() - 1; i >= 0; --i) {
        if (annotationBox(m_annotations[i], anchorPoint(m_annotations[i])).contains(point)) {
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
    stopAnimation(true);
    m_pressed = true;
    m_dragging = false;
    m_pressPoint = m_lastPoint = event->position();
}

void MapView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed) {
        return;
    }
    const QPointF point = event->position();
    if (!m_dragging && (point - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        m_dragging = true;
        setCursor(Qt::ClosedHandCursor);
    }
    if (m_dragging) {
        applyCamera(panned(m_camera, point - m_lastPoint));
        m_lastPoint = point;
    }
}

void MapView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        return;
    }
    m_pressed = false;
    if (m_dragging) {
        m_dragging = false;
        setCursor(Qt::OpenHandCursor);
        endMovement();
        return;
    }
    Q_EMIT clicked(event->position());
}

void MapView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const double levels = event->modifiers() & Qt::AltModifier ? -1.0 : 1.0;
    animateToCamera(zoomedAbout(m_camera, size(), event->position(), levels), style::Motion::cameraDoubleClickZoom);
}

void MapView::wheelEvent(QWheelEvent* event)
{
    stopAnimation(false);
    const bool touchpadScroll = !event->pixelDelta().isNull() && event->phase() != Qt::NoScrollPhase;
    if (touchpadScroll && !(event->modifiers() & Qt::ControlModifier)) {
        applyCamera(panned(m_camera, QPointF(event->pixelDelta())));
    } else {
        const double notches = touchpadScroll ? event->pixelDelta().y() / 120.0 : event->angleDelta().y() / 120.0;
        if (notches == 0.0) {
            event->accept();
            return;
        }
        applyCamera(zoomedAbout(m_camera, size(), event->position(), notches * kLevelsPerNotch));
    }
    m_wheelSettle.start();
    event->accept();
}

void MapView::keyPressEvent(QKeyEvent* event)
{
    const CameraState base = m_glide ? m_glide->to : (m_animation->running() ? m_animationTo : m_camera);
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
        animateToCamera(target, style::Motion::cameraKeyZoom);
    } else {
        animateToCamera(panned(base, step), style::Motion::cameraKeyPan);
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
            applyCamera(zoomedAbout(m_camera, size(), point, std::log2(std::max(0.1, 1.0 + gesture->value()))));
            m_wheelSettle.start();
            return true;
        }
        break;
    }
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = annotationAt(help->pos());
        if (index >= 0 && !m_annotations[index].title.isEmpty()) {
            // Titles are outside text: always shown as plain text, never as markup.
            QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(m_annotations[index].title), this,
                               annotationBox(m_annotations[index], anchorPoint(m_annotations[index])).toAlignedRect());
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    case QEvent::Show:
    case QEvent::Hide:
        scheduleTileRequests();
        break;
    case QEvent::FontChange:
        m_footer.reset(); // the attribution is set in the view's font
        invalidateFrame();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

} // namespace quillo
