#include "app/gui/map/map_camera_controller.h"

#include "app/gui/kit/style/motion_values.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QWheelEvent>
#include <QWidget>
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
// A followed place's region keeps its span in degrees, which on the Mercator map asks for a zoom a few millionths of
// a level different for every pixel the place moves north or south. Below this the map keeps its scale: a change of
// a ten-thousandth of a level would move the edge of a 2000-pixel map by a tenth of a pixel.
constexpr double kFollowZoomTolerance = 1e-4;

} // namespace

MapCameraController::MapCameraController(QWidget& view)
    : QObject(&view)
    , m_view(view)
{
    m_animation = new Tween(this, [this] {
        if (m_animation && m_animation->running()) {
            applyCamera(interpolatedCamera(m_animationFrom, m_animationTo, m_animation->value()));
        }
    });
    connect(m_animation, &Tween::finished, this, [this] {
        applyCamera(m_animationTo);
        endMovement();
    });
    connect(&m_glideTimer, &MotionTimer::timeout, this, &MapCameraController::stepGlide);
    // Animations switched off end a glide where it goes, as they end every tween.
    connect(MotionSwitch::notifier(), &MotionSwitch::changed, this, [this](bool enabled) {
        if (!enabled && m_glide) {
            const CameraState target = m_glide->to;
            m_glide.reset();
            m_glideTimer.stop();
            restGlide(target);
            endMovement();
        }
    });

    m_wheelSettle.setSingleShot(true);
    m_wheelSettle.setInterval(kWheelSettleMs);
    connect(&m_wheelSettle, &QTimer::timeout, this, &MapCameraController::endMovement);
}

GeoRegion MapCameraController::region() const
{
    if (m_pendingRegion) {
        GeoRegion region = *m_pendingRegion;
        region.latitudeDelta = clampSpan(region.latitudeDelta);
        region.longitudeDelta = clampSpan(region.longitudeDelta);
        return region;
    }
    return regionForCamera(m_camera, m_view.size());
}

void MapCameraController::setRegion(const GeoRegion& region)
{
    stopAnimation(false);
    if (m_view.size().isEmpty()) {
        // Fitting needs the view's size; the first resize applies it.
        m_pendingRegion = region;
        return;
    }
    m_pendingRegion.reset();
    applyCamera(cameraForRegion(region, m_view.size()));
}

void MapCameraController::animateToRegion(const GeoRegion& region, const Curve& curve)
{
    if (m_view.size().isEmpty()) {
        setRegion(region);
        endMovement();
        return;
    }
    animateToCamera(cameraForRegion(region, m_view.size()), curve);
}

void MapCameraController::setCamera(const CameraState& camera)
{
    stopAnimation(false);
    m_pendingRegion.reset();
    applyCamera(camera);
}

void MapCameraController::animateToCamera(const CameraState& camera, const Curve& curve)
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

void MapCameraController::followTo(const GeoRegion& region, const Curve& curve)
{
    if (m_view.size().isEmpty() || !MotionSwitch::animationsEnabled() || curve.seconds() <= 0) {
        animateToRegion(region, curve);
        return;
    }
    stopAnimation(false);
    m_pendingRegion.reset();
    CameraState target = clampedCamera(cameraForRegion(region, m_view.size()));
    if (std::abs(target.zoom - m_camera.zoom) < kFollowZoomTolerance) {
        target.zoom = m_camera.zoom;
    }
    if (target.zoom != m_camera.zoom) {
        animateToCamera(target, curve);
        return;
    }
    if (!m_following) {
        Q_EMIT followingStarts();
        m_following = true;
        m_shown = m_camera;
        Q_EMIT followingStarted();
    }
    // No frame at the display's rate: the camera moves when what it shows moves, and at the glide's end.
    m_glide = Glide{m_camera, target, curve, MotionClock::instance().now()};
    scheduleGlide();
}

double MapCameraController::glideElapsed() const
{
    return std::chrono::duration<double>(MotionClock::instance().now() - m_glide->startedAt).count();
}

void MapCameraController::scheduleGlide()
{
    const double elapsed = glideElapsed();
    const double duration = m_glide->curve.seconds();
    const std::optional<double> step =
        nextPixelStep(m_glide->from, m_glide->to, m_glide->curve, m_shown, m_view.devicePixelRatioF(), elapsed);
    const double due = step ? *step : duration;
    m_glideTimer.start(std::max(0, int(std::ceil((due - elapsed) * 1000))));
}

void MapCameraController::stepGlide()
{
    if (!m_glide) {
        return;
    }
    const double elapsed = glideElapsed();
    const double duration = m_glide->curve.seconds();
    if (elapsed >= duration) {
        const CameraState target = m_glide->to;
        m_glide.reset();
        restGlide(target);
        endMovement();
        return;
    }
    applyCamera(interpolatedCamera(m_glide->from, m_glide->to, m_glide->curve.valueAt(elapsed / duration)), true);
    scheduleGlide();
}

void MapCameraController::restGlide(const CameraState& camera)
{
    // On the whole-pixel step the map shows, not between two: the camera and the region are then what is drawn. A map
    // drawn afresh for a camera between two pixels (after a resize, say) would round some tile edges and markers the
    // other way, a pixel off the picture the glide left.
    if (m_following && camera.zoom == m_shown.zoom) {
        applyCamera(pixelStepFrom(m_shown, clampedCamera(camera), m_view.devicePixelRatioF()), true);
    } else {
        applyCamera(camera, true);
    }
}

bool MapCameraController::isAnimating() const
{
    return m_animation->running() || m_glide.has_value();
}

bool MapCameraController::inMotion() const
{
    return isAnimating() || m_dragging || m_wheelSettle.isActive();
}

void MapCameraController::applyCamera(const CameraState& camera, bool follow)
{
    const CameraState next = clampedCamera(camera);
    if (follow && m_following && next.zoom == m_shown.zoom) {
        if (next == m_camera) {
            return;
        }
        m_camera = next;
        // Most steps of a glide after a walking place move it by a fraction of a pixel: nothing to draw then.
        const CameraState shown = pixelStepFrom(m_shown, next, m_view.devicePixelRatioF());
        if (shown != m_shown) {
            m_shown = shown;
            Q_EMIT shownCameraMoved();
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
    Q_EMIT shownCameraMoved();
    Q_EMIT cameraChanged();
}

void MapCameraController::stopAnimation(bool reportEnd)
{
    if (!isAnimating()) {
        return;
    }
    if (m_glide) {
        // Where the glide has come to by now.
        const double elapsed = glideElapsed();
        const Glide glide = *std::exchange(m_glide, std::nullopt);
        m_glideTimer.stop();
        const double progress = std::min(1.0, elapsed / glide.curve.seconds());
        const CameraState reached = interpolatedCamera(glide.from, glide.to, glide.curve.valueAt(progress));
        // Stopped for good (a press), it rests; any other move takes over from where the glide has come to.
        if (reportEnd) {
            restGlide(reached);
        } else {
            applyCamera(reached, true);
        }
    } else {
        m_animation->stop();
    }
    if (reportEnd) {
        endMovement();
    }
}

void MapCameraController::endMovement()
{
    if (!m_following) {
        m_view.update(); // the settled frame is drawn filtered (a followed one always is)
    }
    Q_EMIT movementEnded(region());
}

void MapCameraController::resized()
{
    // A new size draws the map afresh anyway: on the camera itself.
    m_following = false;
    if (m_pendingRegion && !m_view.size().isEmpty()) {
        const GeoRegion region = *m_pendingRegion;
        m_pendingRegion.reset();
        applyCamera(cameraForRegion(region, m_view.size()));
    }
}

bool MapCameraController::mousePress(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return false;
    }
    m_view.setFocus(Qt::MouseFocusReason);
    stopAnimation(true);
    m_pressed = true;
    m_dragging = false;
    m_pressPoint = m_lastPoint = event->position();
    return true;
}

void MapCameraController::mouseMove(QMouseEvent* event)
{
    if (!m_pressed) {
        return;
    }
    const QPointF point = event->position();
    if (!m_dragging && (point - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        m_dragging = true;
        m_view.setCursor(Qt::ClosedHandCursor);
    }
    if (m_dragging) {
        applyCamera(panned(m_camera, point - m_lastPoint));
        m_lastPoint = point;
    }
}

void MapCameraController::mouseRelease(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        return;
    }
    m_pressed = false;
    if (m_dragging) {
        m_dragging = false;
        m_view.setCursor(Qt::OpenHandCursor);
        endMovement();
        return;
    }
    Q_EMIT clicked(event->position());
}

void MapCameraController::mouseDoubleClick(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const double levels = event->modifiers() & Qt::AltModifier ? -1.0 : 1.0;
    animateToCamera(zoomedAbout(m_camera, m_view.size(), event->position(), levels),
                    style::Motion::cameraDoubleClickZoom);
}

void MapCameraController::wheel(QWheelEvent* event)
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
        applyCamera(zoomedAbout(m_camera, m_view.size(), event->position(), notches * kLevelsPerNotch));
    }
    m_wheelSettle.start();
    event->accept();
}

bool MapCameraController::keyPress(QKeyEvent* event)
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
        return false;
    }
    if (levels != 0.0) {
        CameraState target = base;
        target.zoom += levels;
        animateToCamera(target, style::Motion::cameraKeyZoom);
    } else {
        animateToCamera(panned(base, step), style::Motion::cameraKeyPan);
    }
    event->accept();
    return true;
}

bool MapCameraController::nativeGesture(QNativeGestureEvent* gesture)
{
    if (gesture->gestureType() != Qt::ZoomNativeGesture) {
        return false;
    }
    stopAnimation(false);
    const QPointF point = m_view.mapFromGlobal(gesture->globalPosition());
    applyCamera(zoomedAbout(m_camera, m_view.size(), point, std::log2(std::max(0.1, 1.0 + gesture->value()))));
    m_wheelSettle.start();
    return true;
}

} // namespace quillo
