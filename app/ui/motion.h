#pragma once
// Motion of the window: the curves (ease-out, ease-in-out, springs with response and damping), an animated value
// a widget owns (Tween), a repeating pulse, and the one switch that turns every animation into its end state and
// freezes every pulse, which tests, screenshots and reduced-motion runs use.
#include <QEasingCurve>
#include <QObject>
#include <QPointer>

#include <functional>

class QVariantAnimation;

namespace quillo {

struct Curve {
    enum class Kind { linear, easeOut, easeInOut, spring };
    Kind kind = Kind::easeOut;
    qreal duration = 0.14; // seconds; a spring's is worked out from its response and damping
    qreal response = 0.5;
    qreal damping = 1.0;

    static constexpr Curve linear(qreal seconds) { return {Kind::linear, seconds}; }
    static constexpr Curve easeOut(qreal seconds) { return {Kind::easeOut, seconds}; }
    static constexpr Curve easeInOut(qreal seconds) { return {Kind::easeInOut, seconds}; }
    static constexpr Curve spring(qreal response, qreal damping) { return {Kind::spring, 0, response, damping}; }

    // Seconds until the value has settled.
    qreal seconds() const;
    // Progress (may overshoot 1 for an underdamped spring) at a fraction of the duration.
    qreal valueAt(qreal fraction) const;
};

// The one switch. Its state lives on the application object, so each test program starts with it on unless
// QUILLO_REDUCE_MOTION is set.
class MotionSwitch final : public QObject {
    Q_OBJECT
public:
    static bool animationsEnabled();
    static void setAnimationsEnabled(bool enabled);
    // Emits changed() for every flip; Tweens and Pulses listen to it.
    static MotionSwitch* notifier();

Q_SIGNALS:
    void changed(bool enabled);

private:
    using QObject::QObject;
};

// An animated number a widget owns. onUpdate runs on every frame (typically the widget's update()).
class Tween final : public QObject {
    Q_OBJECT
public:
    Tween(QObject* owner, std::function<void()> onUpdate, qreal initial = 0);

    void animateTo(qreal target, const Curve& curve);
    void jumpTo(qreal target);
    // Ends a running animation at its target.
    void finish();
    // Stops a running animation where it is, which becomes the target.
    void stop();

    qreal value() const { return m_value; }
    qreal target() const { return m_to; }
    bool running() const;

Q_SIGNALS:
    // A running animation reached its target, at its end or through finish().
    void finished();

private:
    void step(qreal fraction);

    std::function<void()> m_onUpdate;
    QVariantAnimation* m_animation;
    Curve m_curve;
    qreal m_from = 0;
    qreal m_to = 0;
    qreal m_value = 0;
};

// A repeating 0→1 progress (halo pulses, spinners). Frozen at its start while the switch is off.
class Pulse final : public QObject {
    Q_OBJECT
public:
    Pulse(QObject* owner, qreal periodSeconds, std::function<void()> onUpdate);

    void start();
    void stop();
    bool active() const { return m_active; }
    qreal progress() const;

private:
    void sync();

    std::function<void()> m_onUpdate;
    QVariantAnimation* m_animation;
    bool m_active = false;
};

} // namespace quillo
