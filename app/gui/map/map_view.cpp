#include "app/gui/map/map_view.h"

#include "app/gui/kit/focus_ring.h"
#include "app/gui/map/tile_fetcher.h"

#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <utility>

namespace quillo {

MapView::MapView(TileTemplates templates, MapViewOptions options, QWidget* parent)
    : QWidget(parent)
    , m_camera(new MapCameraController(*this))
    , m_layer(*this, *m_camera)
    , m_painter(new MapTilePainter(*this, *m_camera, m_layer, std::move(templates), options))
{
    setObjectName(QStringLiteral("mapView"));
    // Before the name, whose setting is announced: a reader may ask for the view's interface then.
    readPaintedTexts();
    setAccessibleName(QStringLiteral("Map"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_AcceptTouchEvents, false);
    setCursor(Qt::OpenHandCursor);

    connect(&m_painter->fetcher(), &TileFetcher::failingChanged, this, [this](bool failing) {
        m_layer.setOffline(failing);
        m_painter->invalidateFrame();
        announceParts(this);
        Q_EMIT offlineChanged(failing);
    });
    connect(m_camera, &MapCameraController::shownCameraMoved, this, &MapView::onShownCameraMoved);
    connect(m_camera, &MapCameraController::cameraChanged, this, &MapView::cameraChanged);
    connect(m_camera, &MapCameraController::movementEnded, this, &MapView::movementEnded);
    connect(m_camera, &MapCameraController::clicked, this, &MapView::clicked);
    // What animates is drawn on whole pixels once following begins: it is repainted where it was and where it goes.
    connect(m_camera, &MapCameraController::followingStarts, this,
            [this] { m_followRepaint = m_layer.animatedArea(); });
    connect(m_camera, &MapCameraController::followingStarted, this, [this] {
        update(m_followRepaint + m_layer.animatedArea());
        m_followRepaint = QRegion();
        m_layer.placeElements();
    });
    m_layer.setAttribution(m_painter->attributionText());
}

MapView::~MapView() = default;

QList<SpokenPart> MapView::spokenParts() const
{
    QList<SpokenPart> parts;
    if (m_layer.isOffline()) {
        parts.append({offlineNotice(), m_layer.noticeRect(), QAccessible::StatusBar});
    }
    if (!m_layer.attribution().isEmpty()) {
        parts.append({m_layer.attribution(), m_layer.attributionRect()});
    }
    return parts;
}

std::optional<GeoPoint> MapView::coordinateAt(QPointF point) const
{
    return quillo::coordinateAt(shownCamera(), size(), point);
}

QPointF MapView::pointFor(GeoPoint coordinate) const
{
    return quillo::pointFor(shownCamera(), size(), coordinate);
}

void MapView::onShownCameraMoved()
{
    m_painter->scheduleTileRequests();
    m_layer.placeElements();
    update();
}

void MapView::setStyle(MapStyle style)
{
    if (m_painter->setStyle(style)) {
        m_layer.setAttribution(m_painter->attributionText());
        announceParts(this);
    }
}

void MapView::setTileTemplates(const TileTemplates& templates)
{
    m_painter->setTileTemplates(templates);
    m_layer.setAttribution(m_painter->attributionText());
    announceParts(this);
}

void MapView::setAnnotations(QList<MapAnnotation> annotations)
{
    const MapAnnotationChange change = m_layer.setAnnotations(std::move(annotations));
    m_painter->annotationsChanged(change);
    if (!change.dirty.isEmpty()) {
        update(change.dirty);
    }
}

void MapView::updateAnnotation(const QString& id)
{
    const QRect area = m_layer.repaintRect(id);
    if (!area.isEmpty()) {
        update(area);
    }
}

void MapView::setLabelStyle(const MapLabelStyle& style)
{
    if (m_layer.setLabelStyle(style)) {
        m_painter->invalidateFrame();
    }
}

void MapView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_camera->resized();
    m_layer.relayoutFooter();
    m_layer.placeElements();
    m_painter->scheduleTileRequests();
}

void MapView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    m_painter->paint(painter, *event);
    if (m_keyboardFocus.shown()) {
        // The arrow keys pan the map: a keyboard user sees that they will.
        QPainterPath edge;
        edge.addRect(focusRingRect(QRectF(rect())));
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

void MapView::mousePressEvent(QMouseEvent* event)
{
    if (!m_camera->mousePress(event)) {
        QWidget::mousePressEvent(event);
    }
}

void MapView::mouseMoveEvent(QMouseEvent* event)
{
    m_camera->mouseMove(event);
}

void MapView::mouseReleaseEvent(QMouseEvent* event)
{
    m_camera->mouseRelease(event);
}

void MapView::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_camera->mouseDoubleClick(event);
}

void MapView::wheelEvent(QWheelEvent* event)
{
    m_camera->wheel(event);
}

void MapView::keyPressEvent(QKeyEvent* event)
{
    if (!m_camera->keyPress(event)) {
        QWidget::keyPressEvent(event);
    }
}

bool MapView::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::NativeGesture:
        if (m_camera->nativeGesture(static_cast<QNativeGestureEvent*>(event))) {
            return true;
        }
        break;
    case QEvent::ToolTip:
        if (!m_layer.showToolTip(*static_cast<QHelpEvent*>(event))) {
            event->ignore();
        }
        return true;
    case QEvent::Show:
        // Shown again, it asks at once for what it did not want while hidden, so the notice is right before it
        // paints. Shown the first time, it asks after the events at hand: a camera set right after show is the one
        // asked for, not the one it was built with.
        if (std::exchange(m_hiddenSinceShown, false)) {
            m_painter->requestTiles();
        } else {
            m_painter->scheduleTileRequests();
        }
        break;
    case QEvent::Hide:
        m_hiddenSinceShown = true;
        m_painter->scheduleTileRequests();
        m_painter->releasePictures(); // shown again, the map is painted whole
        break;
    case QEvent::FontChange:
        m_layer.relayoutFooter(); // the attribution is set in the view's font
        m_painter->invalidateFrame();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

} // namespace quillo
