#pragma once
// Motion of the window: the curves (ease-out, ease-in-out, springs with response and damping), an animated value
// a widget owns (Tween), a repeating pulse, and the one switch that turns every animation into its end state and
// freezes every pulse, which tests, screenshots and reduced-motion runs use.
#include <QEasingCurve>
#include <QList>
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

// The one switch. It lives on the application object (a child of it), so each test program starts with it on unless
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

    bool m_enabled = true;
};

// An animated number a widget owns. onUpdate runs on every frame (typically the widget's update()). A change nobody
// can see does not animate: while the owning widget is not on screen (not shown yet, or hidden), animateTo() takes
// its target at once, so a window shows its state as it is from its first frame.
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
    // Whether the owner is a widget on screen, or no widget at all.
    bool ownerOnScreen() const;

    std::function<void()> m_onUpdate;
    QVariantAnimation* m_animation;
    Curve m_curve;
    qreal m_from = 0;
    qreal m_to = 0;
    qreal m_value = 0;
};

// A repeating 0→1 progress (halo pulses, spinners). Frozen at its start while the switch is off.
//
// Pulses are ambient motion that may run for hours, so they cost as little as a frame can. A cycle has a fixed
// number of frames (its frame rate a second on average; 0 stands for style::Motion::pulseFrameRate), spread evenly
// over how the pulse looks: over the value of a spacing curve, the pulse's own easing, so that an ease-out gets its
// frames where it changes fast and few where it barely moves. Every pulse takes its frames from one shared clock, on
// its beats: as many a second as its frame rate, counted from the clock's start, so pulses of one rate take their
// frames on the same beats and the window paints them in one pass. Where frames follow each other faster than the
// beats, a beat shows the latest. A pulse asks for its next frame only once the last one has been painted, that is once
// its progress has been read: a pulse whose widget is not painted (hidden, minimised, covered, scrolled away) stops
// asking, and goes on as soon as a paint reads its progress again. Its phase follows the wall clock throughout.
class Pulse final : public QObject {
    Q_OBJECT
public:
    Pulse(QObject* owner, qreal periodSeconds, std::function<void()> onUpdate, const Curve& spacing = Curve::linear(1),
          qreal framesPerSecond = 0);
    ~Pulse() override;

    void start();
    void stop();
    bool active() const { return m_active; }
    // Where the pulse is in its cycle: the start of the frame it shows (the same values every cycle). Reading it (as
    // a paint does) asks for the next frame.
    qreal progress() const;
    // Whether a frame is asked for and not yet delivered.
    bool waitingForFrame() const { return m_waiting; }
    // Where the frames of a cycle start (0 first, 1 closing the cycle).
    const QList<qreal>& frameGrid() const { return m_grid; }

private:
    friend class PulseClock;
    bool running() const;
    void sync();
    void frame();
    // Frames are counted from the start, over every cycle.
    qint64 frameAt(qint64 sinceStartMs) const;
    qint64 frameStartMs(qint64 frame) const;

    std::function<void()> m_onUpdate;
    qint64 m_periodMs;
    qint64 m_beatMs;
    QList<qreal> m_grid;
    qint64 m_startedMs = 0;
    bool m_active = false;
    mutable bool m_waiting = false;
    mutable qint64 m_shown = 0; // the frame painted last
    mutable qint64 m_next = 0;  // the frame asked for
};

} // namespace quillo
