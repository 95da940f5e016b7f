#pragma once
// The map's camera and what moves it: a drag, the wheel, a pinch, the keyboard, and the calls that set or animate it.
// It holds the camera and, while the map follows a moving place, the camera the map is drawn for, which moves by whole
// device pixels only. It reads its view's size and pixel ratio and tells it, through signals, what to redraw.
#include "app/gui/kit/motion.h"
#include "app/gui/kit/motion_clock.h"
#include "app/gui/map/camera_motion.h"
#include "app/gui/map/geo_types.h"
#include "app/gui/map/map_camera.h"

#include <QObject>
#include <QPointF>
#include <QTimer>
#include <chrono>
#include <optional>

class QKeyEvent;
class QMouseEvent;
class QNativeGestureEvent;
class QWheelEvent;
class QWidget;

namespace quillo {

class MapCameraController final : public QObject {
    Q_OBJECT
public:
    // `view` is the widget the camera shows the map in; it owns the controller.
    explicit MapCameraController(QWidget& view);

    // A region is fitted to the view (the larger span fills its side); region() is what is shown.
    GeoRegion region() const;
    const CameraState& camera() const { return m_camera; }
    // The camera the map is drawn for: camera(), or while a follow's glide runs the whole-pixel step nearest to it.
    const CameraState& shownCamera() const { return m_following ? m_shown : m_camera; }
    // While following (see followTo()), what animates is drawn on whole device pixels.
    bool following() const { return m_following; }
    void setRegion(const GeoRegion& region);
    void animateToRegion(const GeoRegion& region, const Curve& curve);
    // See MapView::followTo().
    void followTo(const GeoRegion& region, const Curve& curve);
    void setCamera(const CameraState& camera);
    void animateToCamera(const CameraState& camera, const Curve& curve);
    bool isAnimating() const;
    // The camera is moved by a gesture or an animation, or the wheel has not settled yet: frames are drawn in motion.
    bool inMotion() const;

    // The view took a new size: a pending region is fitted, and a followed camera is shown as it is.
    void resized();

    // The view's input. Each returns false for an event it leaves to the widget.
    bool mousePress(QMouseEvent* event);
    void mouseMove(QMouseEvent* event);
    void mouseRelease(QMouseEvent* event);
    void mouseDoubleClick(QMouseEvent* event);
    void wheel(QWheelEvent* event);
    bool keyPress(QKeyEvent* event);
    bool nativeGesture(QNativeGestureEvent* gesture);

Q_SIGNALS:
    // The camera changed (every frame of a gesture or animation).
    void cameraChanged();
    // The camera shown moved: the map is drawn again for it. Comes before cameraChanged().
    void shownCameraMoved();
    // Following begins: what animates is drawn on whole pixels from followingStarted() on.
    void followingStarts();
    void followingStarted();
    // A drag ended, the wheel settled, or an animation reached its end: the region now shown.
    void movementEnded(const GeoRegion& region);
    // A press and release without dragging, at a point of the view.
    void clicked(QPointF point);

private:
    // `follow`: a step of followTo(), which keeps the picture while the map follows.
    void applyCamera(const CameraState& camera, bool follow = false);
    // Where a glide that ends or is stopped at `camera` leaves the camera: while following, on the whole-pixel step
    // the map shows.
    void restGlide(const CameraState& camera);
    // The glide's next move: when the camera shown moves next, or its end.
    void scheduleGlide();
    void stepGlide();
    // Seconds since the glide started.
    double glideElapsed() const;
    void stopAnimation(bool reportEnd);
    void endMovement();

    QWidget& m_view;
    CameraState m_camera;
    std::optional<GeoRegion> m_pendingRegion;
    // While following, the camera the map shows; it moves only by whole device pixels.
    bool m_following = false;
    CameraState m_shown;

    Tween* m_animation = nullptr; // the eased progress (0...1) from m_animationFrom to m_animationTo
    CameraState m_animationFrom;
    CameraState m_animationTo;
    // A follow's glide (see followTo()): the camera is moved only when the camera shown moves, and at its end.
    struct Glide {
        CameraState from;
        CameraState to;
        Curve curve;
        std::chrono::nanoseconds startedAt; // on the motion clock
    };
    std::optional<Glide> m_glide;
    MotionTimer m_glideTimer{Qt::PreciseTimer};

    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressPoint;
    QPointF m_lastPoint;
    QTimer m_wheelSettle;
};

} // namespace quillo
