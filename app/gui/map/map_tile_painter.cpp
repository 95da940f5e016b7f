#include "app/gui/map/map_tile_painter.h"

#include "app/gui/map/image_scroll.h"
#include "app/gui/map/map_annotation_layer.h"
#include "app/gui/map/map_camera_controller.h"
#include "app/gui/map/tile_fetcher.h"
#include "app/gui/map/tile_grid.h"
#include "app/gui/map/tls_warm_up.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QWidget>
#include <bit>
#include <cmath>
#include <utility>

namespace quillo {

namespace {

// A camera that has not moved for this long is drawn again with filtered tiles.
constexpr int kRefineMs = 60;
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

MapTilePainter::MapTilePainter(QWidget& view, const MapCameraController& camera, MapAnnotationLayer& layer,
                               TileTemplates templates, const MapViewOptions& options)
    : QObject(&view)
    , m_view(view)
    , m_camera(camera)
    , m_layer(layer)
    , m_templates(std::move(templates))
    , m_cache(options.memoryCacheBytes)
{
    m_network = new QNetworkAccessManager(this);
    if (!options.diskCacheDirectory.isEmpty()) {
        auto* diskCache = new QNetworkDiskCache(m_network);
        diskCache->setCacheDirectory(options.diskCacheDirectory);
        diskCache->setMaximumCacheSize(options.diskCacheBytes);
        m_network->setCache(diskCache);
    }
    TileFetcher::Options fetchOptions;
    fetchOptions.userAgent = options.userAgent;
    fetchOptions.requestsPerHost = options.requestsPerHost;
    fetchOptions.maximumTileBytes = options.maximumTileBytes;
    fetchOptions.firstRetryDelay = options.firstRetryDelay;
    fetchOptions.timeout = options.tileTimeout;
    m_fetcher = new TileFetcher(m_network, fetchOptions, this);
    connect(m_fetcher, &TileFetcher::tileLoaded, this, &MapTilePainter::onTileLoaded);
    connect(m_fetcher, &TileFetcher::tileMissing, this, &MapTilePainter::invalidateFrame);

    m_refineTimer.setSingleShot(true);
    m_refineTimer.setInterval(kRefineMs);
    connect(&m_refineTimer, &QTimer::timeout, &m_view, qOverload<>(&QWidget::update));
    m_requestTimer.setSingleShot(true);
    m_requestTimer.setInterval(0);
    connect(&m_requestTimer, &QTimer::timeout, this, &MapTilePainter::requestTiles);

    m_sources = sourcesForStyle(m_style, m_templates);
}

bool MapTilePainter::setStyle(MapStyle style)
{
    if (style == m_style) {
        return false;
    }
    m_style = style;
    m_sources = sourcesForStyle(m_style, m_templates);
    scheduleTileRequests();
    invalidateFrame();
    return true;
}

void MapTilePainter::setTileTemplates(const TileTemplates& templates)
{
    m_templates = templates;
    m_sources = sourcesForStyle(m_style, m_templates);
    scheduleTileRequests();
    invalidateFrame();
}

QString MapTilePainter::attributionText() const
{
    QStringList parts;
    for (const TileSource& source : m_sources) {
        if (!source.attribution.isEmpty() && !parts.contains(source.attribution)) {
            parts.append(source.attribution);
        }
    }
    return parts.join(QStringLiteral(" | "));
}

void MapTilePainter::setPolyline(std::optional<MapPolyline> polyline)
{
    if (m_route.setPolyline(std::move(polyline))) {
        invalidateFrame();
    }
}

void MapTilePainter::setBackgroundColor(const QColor& color)
{
    if (color == m_background) {
        return;
    }
    m_background = color;
    invalidateFrame();
}

void MapTilePainter::scheduleTileRequests()
{
    if (!m_requestTimer.isActive()) {
        m_requestTimer.start();
    }
}

bool MapTilePainter::highDensity(const TileSource& source) const
{
    return m_view.devicePixelRatioF() >= 1.5 && hasHighDensityTiles(source.urlTemplate);
}

QString MapTilePainter::tileKey(const TileSource& source, TileCoordinate tile, bool highDensity) const
{
    return tileUrl(source.urlTemplate, tile, highDensity).toString();
}

void MapTilePainter::requestTiles()
{
    if (!m_painted || m_view.size().isEmpty() || !m_view.isVisible()) {
        m_fetcher->setWanted({});
        return;
    }
    QList<QUrl> wanted;
    bool secure = false;
    for (const TileSource& source : std::as_const(m_sources)) {
        if (!isUsableTemplate(source.urlTemplate)) {
            continue;
        }
        secure = secure || source.urlTemplate.startsWith(QLatin1String("https:"), Qt::CaseInsensitive);
        const bool dense = highDensity(source);
        const TileGrid grid = visibleTiles(m_camera.shownCamera(), m_view.size(), source.deepestLevel);
        for (const PlacedTile& placed : grid.tiles) {
            const QUrl url = tileUrl(source.urlTemplate, placed.tile, dense);
            if (!url.isEmpty() && !m_cache.contains(url.toString())) {
                wanted.append(url);
            }
        }
    }
    // The first https request would load and initialise the TLS library on this thread: it is loaded on another
    // first, and the tiles asked for once it is ready.
    if (secure && m_tls != TlsState::ready && !wanted.isEmpty()) {
        if (m_tls == TlsState::unloaded) {
            m_tls = TlsState::loading;
            readyTlsOffThread(this, [this] {
                m_tls = TlsState::ready;
                requestTiles();
            });
        }
        return;
    }
    m_fetcher->setWanted(wanted);
}

bool MapTilePainter::isComplete() const
{
    for (const TileSource& source : m_sources) {
        if (!isUsableTemplate(source.urlTemplate)) {
            continue;
        }
        const bool dense = highDensity(source);
        for (const PlacedTile& placed :
             visibleTiles(m_camera.shownCamera(), m_view.size(), source.deepestLevel).tiles) {
            const QString key = tileKey(source, placed.tile, dense);
            if (!m_cache.contains(key) && !m_fetcher->isMissing(key)) {
                return false;
            }
        }
    }
    return true;
}

void MapTilePainter::onTileLoaded(const QString& key, const QImage& image)
{
    m_cache.insert(key, QPixmap::fromImage(image));
    invalidateFrame();
}

void MapTilePainter::invalidateFrame()
{
    m_frameValid = false;
    m_straight.done = false;
    forgetPulseFrames();
    m_view.update();
}

void MapTilePainter::releasePictures()
{
    m_frame = QImage();
    m_frameValid = false;
    m_straight.done = false;
    forgetPulseFrames();
    m_pulseFrames.images.squeeze();
}

void MapTilePainter::forgetPulseFrames()
{
    m_pulseFrames.images.clear();
    m_pulseFrames.bytes = 0;
}

void MapTilePainter::annotationsChanged(const MapAnnotationChange& change)
{
    if (change.firstChange >= 0 || change.labelsChanged) {
        forgetPulseFrames();
    }
    if (change.labelsChanged && m_frameHasTop) {
        m_frameValid = false; // the picture holds the labels
    }
    // The cached picture holds the annotations before the first animated one (and the labels when none animates):
    // a change among those, or in where the animated ones start, paints it afresh.
    if (change.stillAfter != change.stillBefore ||
        (change.firstChange >= 0 && change.firstChange < change.stillAfter)) {
        m_frameValid = false;
        m_straight.done = false;
    }
}

void MapTilePainter::paint(QPainter& painter, const QPaintEvent& event)
{
    if (!std::exchange(m_painted, true)) {
        // The first paint is part of a frame the window shows now; the tiles are asked for after it.
        scheduleTileRequests();
    }
    const double ratio = paintRatio(painter);
    // A frame whose camera differs from the last one is part of a motion, whoever moves the camera; a followed map
    // moves its picture at rest instead.
    const CameraState& shown = m_camera.shownCamera();
    const bool moving = !m_camera.following() && (m_camera.inMotion() || shown != m_lastPaintCamera);
    m_lastPaintCamera = shown;
    // What this paint may change: everything else stays as it is on screen.
    const QRectF area(event.rect());
    const qsizetype count = m_layer.annotations().size();
    if (moving) {
        m_refineTimer.start(); // once the camera rests, one filtered frame follows
        // Frames in motion filter tiles only once the motion ends: scaling without filtering is several times
        // cheaper and its softness is invisible while the map moves.
        paintWhole(painter, area, false);
        return;
    }
    if (m_refineTimer.isActive() && QRegion(m_view.rect()).subtracted(event.region()).isEmpty()) {
        m_refineTimer.stop(); // this paint draws the filtered frame the camera at rest was waiting for
    }
    if (paintsStraight(painter, event.region(), ratio)) {
        // No picture is kept for a paint that may be the map's only one: the next paint of it keeps one.
        releasePictures();
        m_straight = {true, shown, (QSizeF(m_view.size()) * ratio).toSize()};
        ++m_straightPaints;
        paintWhole(painter, area, true);
        return;
    }
    prepareFrame(painter, ratio);
    if (!m_frameHasTop && paintPulseFrame(painter, event.region(), ratio)) {
        return;
    }
    painter.drawImage(QPointF(0, 0), m_frame);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (!m_frameHasTop) {
        // The animated annotations, those over them and every label over those.
        m_layer.paintAnnotations(painter, m_frameAnnotations, count, area);
        m_layer.paintLabels(painter, area, true);
    }
    // The footer is never in the picture: where the view stands on fractional device pixels, the picture lands on
    // whole ones, so a footer drawn in it and one drawn straight onto the window (while an annotation animates)
    // would differ, and the one left on screen by a partial repaint could be the other's.
    m_layer.paintFooter(painter, area);
}

bool MapTilePainter::frameCurrent(const QPainter& target, double ratio) const
{
    const qsizetype still = m_layer.stillAnnotations();
    // The ratio the view's painter reports for its device: the widget's, also when the view is rendered into an
    // image of another ratio. Painters of annotations read it (the shadow cache), so the picture reports it too.
    return m_frameValid && m_frameCamera == m_camera.shownCamera() &&
           m_frame.size() == (QSizeF(m_view.size()) * ratio).toSize() && m_frame.devicePixelRatio() == ratio &&
           m_frame.format() == paintFormat(target) && m_frameDeviceRatio == target.device()->devicePixelRatioF() &&
           m_frameAnnotations == still && m_frameHasTop == (still == m_layer.annotations().size());
}

bool MapTilePainter::paintsStraight(const QPainter& painter, const QRegion& region, double ratio) const
{
    const CameraState& shown = m_camera.shownCamera();
    const QSize pixels = (QSizeF(m_view.size()) * ratio).toSize();
    // Scaled images (the shadows) are drawn with other roundings within a clip of many rectangles (a part of the
    // view hidden under opaque widgets) than within one.
    if (region.rectCount() != 1 || m_camera.following() || m_layer.stillAnnotations() != m_layer.annotations().size() ||
        (m_straight.done && m_straight.camera == shown && m_straight.pixels == pixels) ||
        frameCurrent(painter, ratio)) {
        return false;
    }
    // Where the view stands on fractional device pixels, the picture lands on whole ones: a paint straight onto
    // the device would give other pixels than the repaints from the picture that may follow it.
    const QTransform device = painter.deviceTransform();
    return device.type() <= QTransform::TxScale && device.m11() == ratio && device.m22() == ratio &&
           device.dx() == std::round(device.dx()) && device.dy() == std::round(device.dy());
}

void MapTilePainter::prepareFrame(const QPainter& target, double ratio)
{
    const CameraState& shown = m_camera.shownCamera();
    if (m_frameCamera != shown) {
        movePicture(target, ratio);
    }
    if (frameCurrent(target, ratio)) {
        return;
    }
    const QSize pixels = (QSizeF(m_view.size()) * ratio).toSize();
    const qsizetype still = m_layer.stillAnnotations();
    const bool withTop = still == m_layer.annotations().size();
    const QImage::Format format = paintFormat(target);
    const double deviceRatio = target.device()->devicePixelRatioF();
    if (m_frame.size() != pixels || m_frame.format() != format) {
        m_frame = QImage(pixels, format);
    }
    m_frameDeviceRatio = deviceRatio;
    m_frameAnnotations = still;
    m_frameHasTop = withTop;
    drawFrame(QRectF(m_view.rect()), true, ratio);
    m_frameCamera = shown;
    m_frameValid = true;
    forgetPulseFrames();
    ++m_frameDraws;
}

void MapTilePainter::drawFrame(const QRectF& area, bool whole, double ratio)
{
    // The tiles and the route are drawn at the ratio of the pixels, as a paint straight onto them would be.
    m_frame.setDevicePixelRatio(ratio);
    {
        QPainter painter(&m_frame);
        if (!whole) {
            painter.setClipRect(area);
        }
        paintBase(painter, true);
    }
    m_frame.setDevicePixelRatio(m_frameDeviceRatio);
    {
        QPainter painter(&m_frame);
        painter.scale(ratio / m_frameDeviceRatio, ratio / m_frameDeviceRatio);
        if (!whole) {
            painter.setClipRect(area);
        }
        painter.setRenderHint(QPainter::Antialiasing, true);
        m_layer.paintAnnotations(painter, 0, m_frameAnnotations, area);
        if (m_frameHasTop) {
            m_layer.paintLabels(painter, area, true);
        }
    }
    m_frame.setDevicePixelRatio(ratio);
}

bool MapTilePainter::movePicture(const QPainter& target, double ratio)
{
    const CameraState& shown = m_camera.shownCamera();
    const QSize pixels = (QSizeF(m_view.size()) * ratio).toSize();
    // The picture moves where it holds nothing fixed to the view: the labels and the footer stay where they are.
    const qsizetype still = m_layer.stillAnnotations();
    if (!m_camera.following() || shown.zoom != m_frameCamera.zoom || !m_frameValid || m_frame.size() != pixels ||
        m_frame.devicePixelRatio() != ratio || m_frame.format() != paintFormat(target) ||
        m_frameDeviceRatio != target.device()->devicePixelRatioF() || m_frameAnnotations != still || m_frameHasTop ||
        still == m_layer.annotations().size()) {
        return false;
    }
    const QPointF offset = (m_frameCamera.center - shown.center) * worldScale(shown.zoom) * ratio;
    const QPoint delta(qRound(offset.x()), qRound(offset.y()));
    if (std::abs(offset.x() - delta.x()) > 1e-6 || std::abs(offset.y() - delta.y()) > 1e-6 ||
        std::abs(delta.x()) >= pixels.width() || std::abs(delta.y()) >= pixels.height()) {
        return false;
    }
    const QRegion uncovered = scrollImage(m_frame, delta);
    m_frameCamera = shown;
    // What came into view, in the logical pixels the picture is painted in.
    for (const QRect& strip : uncovered) {
        drawFrame(QRectF(strip.x() / ratio, strip.y() / ratio, strip.width() / ratio, strip.height() / ratio), false,
                  ratio);
    }
    forgetPulseFrames();
    ++m_pictureMoves;
    return true;
}

bool MapTilePainter::paintPulseFrame(QPainter& painter, const QRegion& region, double ratio)
{
    const MapAnnotation* animated = soleAnimatedAnnotation();
    // Whole pixel ratios only, where the area's corner is a whole device pixel as on screen.
    if (!animated || !animated->phase || ratio != std::round(ratio)) {
        return false;
    }
    const QRect area = m_layer.repaintRect(animated->id);
    if (area.isEmpty() || !region.subtracted(QRegion(area)).isEmpty()) {
        return false;
    }
    const QImage::Format format = paintFormat(painter);
    const double deviceRatio = painter.device()->devicePixelRatioF();
    keepPulseFramesOf(animated->id, area, ratio, format, deviceRatio);
    const quint64 phase = std::bit_cast<quint64>(double(animated->phase()));
    if (const auto found = m_pulseFrames.images.constFind(phase); found != m_pulseFrames.images.constEnd()) {
        painter.drawImage(QPointF(area.topLeft()), found.value());
        return true;
    }
    QImage image = drawPulseFrame(area, ratio, format, deviceRatio);
    ++m_pulseFrames.draws;
    painter.drawImage(QPointF(area.topLeft()), image);
    // A cycle's frames of a marker's area take a few megabytes at most; an area so large that they would not fit
    // is drawn each time.
    constexpr qint64 kBudget = 8 * 1024 * 1024;
    if (m_pulseFrames.bytes + image.sizeInBytes() <= kBudget) {
        m_pulseFrames.bytes += image.sizeInBytes();
        m_pulseFrames.images.insert(phase, std::move(image));
    }
    return true;
}

const MapAnnotation* MapTilePainter::soleAnimatedAnnotation() const
{
    const MapAnnotation* animated = nullptr;
    for (const MapAnnotation& annotation : m_layer.annotations()) {
        if (annotation.animated) {
            if (animated) {
                return nullptr; // frames of two cycles do not repeat together
            }
            animated = &annotation;
        }
    }
    return animated;
}

void MapTilePainter::keepPulseFramesOf(const QString& id, const QRect& area, double ratio, QImage::Format format,
                                       double deviceRatio)
{
    PulseFrames& frames = m_pulseFrames;
    if (frames.id != id || frames.area != area || frames.ratio != ratio || frames.format != format ||
        frames.deviceRatio != deviceRatio) {
        forgetPulseFrames();
        frames.id = id;
        frames.area = area;
        frames.ratio = ratio;
        frames.format = format;
        frames.deviceRatio = deviceRatio;
    }
}

QImage MapTilePainter::drawPulseFrame(const QRect& area, double ratio, QImage::Format format, double deviceRatio)
{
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
        m_layer.paintAnnotations(framePainter, m_frameAnnotations, m_layer.annotations().size(), reach);
        m_layer.paintLabels(framePainter, reach, true);
        m_layer.paintFooter(framePainter, reach);
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

void MapTilePainter::paintWhole(QPainter& painter, const QRectF& area, bool atRest)
{
    if (atRest) {
        // What is over the tiles is drawn as in the picture, by a painter the tiles left no state in (their
        // filtering would scale a shadow's image otherwise).
        painter.save();
        paintBase(painter, true);
        painter.restore();
    } else {
        paintBase(painter, false);
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    m_layer.paintAnnotations(painter, 0, m_layer.annotations().size(), area);
    m_layer.paintLabels(painter, area, atRest);
    m_layer.paintFooter(painter, area);
}

void MapTilePainter::paintBase(QPainter& painter, bool smooth)
{
    const double ratio = paintRatio(painter);
    // A frame in motion draws the base layer's opaque tiles straight into the device's pixels where it can.
    qsizetype drawn = 0;
    if (!smooth && !m_sources.isEmpty() && drawsNearest(painter, ratio)) {
        collectDraws(m_sources.front(), ratio);
        drawn =
            drawNearestTiles(painter, m_tileDraws, ratio, m_view.rect(), m_background, m_motionImages, m_nearestColumns)
                ? 1
                : 0;
    }
    for (qsizetype i = drawn; i < m_sources.size(); ++i) {
        collectDraws(m_sources[i], ratio);
        // The base layer's tiles are opaque: when they cover the whole view, filling it first would be wasted
        // work (a full fill costs a tenth of a frame in motion).
        if (i == 0 && !(m_tileDraws.complete && m_tileDraws.bounds.contains(QRectF(m_view.rect())))) {
            painter.fillRect(m_view.rect(), m_background);
        }
        // Whole-level views blit tiles 1:1; everything else filters them once the camera rests.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth && !m_tileDraws.exact);
        for (const TileDraw& draw : std::as_const(m_tileDraws.draws)) {
            painter.drawPixmap(draw.target, *draw.pixmap, draw.source);
        }
    }
    if (m_sources.isEmpty()) {
        painter.fillRect(m_view.rect(), m_background);
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    m_route.paint(painter, m_camera.shownCamera(), m_view.size(), ratio);
}

void MapTilePainter::collectDraws(const TileSource& source, double ratio)
{
    collectTileDraws(m_tileDraws, m_cache, source, m_camera.shownCamera(), m_view.size(), ratio, highDensity(source));
}

} // namespace quillo
