/*
 * Provides the app's animation primitives. Curve maps a 0–1 fraction to progress by linear, Bézier
 * ease or a damped spring whose duration follows from its constants. MotionSwitch keeps a global
 * enable flag as a property on the application object and announces changes through one notifier
 * object found by name among the application's children. Tween animates a value from a start to a
 * target by driving a 0–1 QVariantAnimation through its curve; Pulse gives repeating cycle
 * progress, with every pulse's frames batched by the shared PulseClock timer. Switching animations
 * off finishes tweens and resyncs pulses.
 */
#include "app/ui/motion.h"

#include "app/ui/style/motion_values.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointF>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace quillo {
namespace {

// Object name used to find the single notifier among the application's direct children.
constexpr const char* switchName = "quillo.motionSwitch";
// Dynamic property on the application; once set, it overrides the environment default.
constexpr const char* enabledProperty = "quillo.animationsEnabled";

QEasingCurve bezier(qreal x1, qreal y1, qreal x2, qreal y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The start (0,0) is implicit and the end is (1,1), so progress runs 0 to 1; only the two
    // control points shape the curve.
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

// The timing curves are built once; every frame only evaluates them.
const QEasingCurve& easeOutCurve()
{
    static const QEasingCurve curve = bezier(0, 0, 0.58, 1);
    return curve;
}

const QEasingCurve& easeInOutCurve()
{
    static const QEasingCurve curve = bezier(0.42, 0, 0.58, 1);
    return curve;
}

} // namespace

qreal Curve::seconds() const
{
    if (kind != Kind::spring) {
        return duration;
    }
    const qreal omega = 2 * std::numbers::pi / std::max(response, 0.01);
    // With response 0.5 and damping 1, omega is about 12.57 and the settle time ln(1000)/12.57 is
    // about 0.55 s; light damping reaches the 4 s cap.
    const qreal zeta = std::max(damping, 0.05);
    // Until the envelope is under a thousandth of the distance.
    return std::min(4.0, std::log(1000.0) / (zeta * omega));
}

qreal Curve::valueAt(qreal fraction) const
{
    // Out-of-range fractions are clamped, so early or late calls return the ends.
    const qreal f = std::clamp(fraction, 0.0, 1.0);
    switch (kind) {
    case Kind::linear:
        return f;
    case Kind::easeOut:
        return easeOutCurve().valueForProgress(f);
    case Kind::easeInOut:
        return easeInOutCurve().valueForProgress(f);
    case Kind::spring:
        break;
    }
    // The spring formula only approaches 1, so the last frame is pinned exactly on the target.
    if (f >= 1) {
        return 1;
    }
    const qreal t = f * seconds();
    const qreal omega = 2 * std::numbers::pi / std::max(response, 0.01);
    const qreal zeta = std::max(damping, 0.05);
    // Damping of 1 or more uses the critically damped response, which rises without overshoot.
    if (zeta >= 1) {
        return 1 - std::exp(-omega * t) * (1 + omega * t);
    }
    // Underdamped: the value oscillates at the damped frequency and overshoots before settling; at
    // t = 0 the bracket is 1, so it starts at 0.
    const qreal damped = omega * std::sqrt(1 - zeta * zeta);
    return 1 - std::exp(-zeta * omega * t) * (std::cos(damped * t) + zeta * omega / damped * std::sin(damped * t));
}

MotionSwitch* MotionSwitch::notifier()
{
    auto* app = QCoreApplication::instance();
    if (!app) {
        return nullptr;
    }
    // Direct children only, so a same-named object deeper in the tree is never taken.
    if (auto* existing = app->findChild<MotionSwitch*>(QString::fromLatin1(switchName), Qt::FindDirectChildrenOnly)) {
        return existing;
    }
    // Owned by the application and returned by every later call.
    auto* created = new MotionSwitch(app);
    created->setObjectName(QString::fromLatin1(switchName));
    return created;
}

bool MotionSwitch::animationsEnabled()
{
    auto* app = QCoreApplication::instance();
    if (!app) {
        return false;
    }
    const QVariant stored = app->property(enabledProperty);
    if (stored.isValid()) {
        return stored.toBool();
    }
    // Until set, animations are on unless QUILLO_REDUCE_MOTION has a non-empty value.
    return qEnvironmentVariableIsEmpty("QUILLO_REDUCE_MOTION");
}

void MotionSwitch::setAnimationsEnabled(bool enabled)
{
    auto* app = QCoreApplication::instance();
    if (!app) {
        return;
    }
    app->setProperty(enabledProperty, enabled);
    Q_EMIT notifier()->changed(enabled);
}

Tween::Tween(QObject* owner, std::function<void()> onUpdate, qreal initial)
    : QObject(owner)
    , m_onUpdate(std::move(onUpdate))
    , m_animation(new QVariantAnimation(this))
    , m_from(initial)
    , m_to(initial)
    , m_value(initial)
{
    // The animation always runs 0 to 1; step maps that fraction through the tween's own curve onto
    // its start and target.
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { step(v.toReal()); });
    connect(m_animation, &QVariantAnimation::finished, this, &Tween::finished);
    // Turning animations off lands a running tween on its target at once.
    connect(MotionSwitch::notifier(), &MotionSwitch::changed, this, [this](bool enabled) {
        if (!enabled) {
            finish();
        }
    });
}

bool Tween::running() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

void Tween::animateTo(qreal target, const Curve& curve)
{
    // Aiming at the same target again does nothing while running toward it or already there, so
    // repeated calls never restart the motion.
    if (target == m_to && (running() || m_value == target)) {
        return;
    }
    // With animations off or a zero-length curve the value jumps, and no finished signal is
    // emitted.
    if (!MotionSwitch::animationsEnabled() || curve.seconds() <= 0) {
        jumpTo(target);
        return;
    }
    m_animation->stop();
    m_curve = curve;
    // Starts from the current, possibly mid-flight, value so retargeting stays continuous.
    m_from = m_value;
    m_to = target;
    // At least 1 ms: a 0.0004-s curve rounds to 0 and is raised to 1.
    m_animation->setDuration(std::max(1, int(std::lround(curve.seconds() * 1000))));
    m_animation->start();
}

void Tween::jumpTo(qreal target)
{
    m_animation->stop();
    m_from = target;
    m_to = target;
    m_value = target;
    if (m_onUpdate) {
        m_onUpdate();
    }
}

void Tween::finish()
{
    const bool wasRunning = running();
    // The value lands on the target if it is not there yet; finished is emitted only when an
    // animation was actually cut short.
    if (wasRunning || m_value != m_to) {
        jumpTo(m_to);
    }
    if (wasRunning) {
        Q_EMIT finished();
    }
}

void Tween::stop()
{
    m_animation->stop();
    // Freezes at the current value with no update call and no finished signal.
    m_from = m_value;
    m_to = m_value;
}

void Tween::step(qreal fraction)
{
    // Spring curves overshoot, so the value can pass beyond the target before settling.
    m_value = m_from + (m_to - m_from) * m_curve.valueAt(fraction);
    if (m_onUpdate) {
        m_onUpdate();
    }
}

// The frames of every pulse: one coarse timer that runs only while some pulse waits for a frame, and then gives
// each waiting pulse its frame in the same turn of the event loop, so the window repaints them in one pass.
class PulseClock final : public QObject {
public:
    // The application's clock, made on first use; it goes with the application object.
    static PulseClock& shared()
    {
        // Parented to the application and deleted with it; the guarded pointer then reads null and
        // the next call makes a new clock.
        if (!s_clock) {
            s_clock = new PulseClock(QCoreApplication::instance());
        }
        return *s_clock;
    }
    static PulseClock* existing() { return s_clock; }

    void request(const Pulse* pulse)
    {
        // A pulse is queued at most once per frame.
        if (!m_waiting.contains(pulse)) {
            m_waiting.append(pulse);
        }
        // Single-shot and started only by a request, so the timer stays idle while no pulse waits.
        if (!m_timer.isActive()) {
            m_timer.start();
        }
    }
    void withdraw(const Pulse* pulse) { m_waiting.removeAll(pulse); }

private:
    explicit PulseClock(QObject* application)
        : QObject(application)
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::CoarseTimer);
        // Whole milliseconds: a rate of 30 frames per second gives 33.
        m_timer.setInterval(int(std::lround(1000 / style::Motion::pulseFrameRate)));
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // The list is swapped out before frames run, so a pulse that requests again during its
            // update joins the next batch, not this loop.
            const QList<const Pulse*> due = std::exchange(m_waiting, {});
            for (const Pulse* pulse : due) {
                const_cast<Pulse*>(pulse)->frame();
            }
        });
    }

    static inline QPointer<PulseClock> s_clock;
    QTimer m_timer;
    QList<const Pulse*> m_waiting;
};

namespace {

qint64 nowMs()
{
    // A monotonic clock started on first use; every pulse measures from the same origin.
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

} // namespace

Pulse::Pulse(QObject* owner, qreal periodSeconds, std::function<void()> onUpdate)
    : QObject(owner)
    , m_onUpdate(std::move(onUpdate))
    , m_periodMs(std::max<qint64>(1, std::llround(periodSeconds * 1000)))
{
    connect(MotionSwitch::notifier(), &MotionSwitch::changed, this, [this] { sync(); });
}

Pulse::~Pulse()
{
    // Withdrawn so the clock never calls a destroyed pulse; skipped if the clock already went with
    // the application.
    if (PulseClock* clock = PulseClock::existing(); clock && m_waiting) {
        clock->withdraw(this);
    }
}

void Pulse::start()
{
    // Starting an active pulse keeps its phase; only a fresh start resets the cycle origin.
    if (!m_active) {
        m_active = true;
        m_startedMs = nowMs();
    }
    sync();
}

void Pulse::stop()
{
    m_active = false;
    sync();
}

bool Pulse::running() const
{
    return m_active && MotionSwitch::animationsEnabled();
}

qreal Pulse::progress() const
{
    if (!running()) {
        return 0;
    }
    // Reading progress asks for the next frame, so frames keep coming only while something keeps
    // reading it.
    requestFrame();
    // On the frame grid of the cycle, so that the frames of one cycle are those of the next.
    const qint64 frames = std::max<qint64>(1, std::llround(double(m_periodMs) * style::Motion::pulseFrameRate / 1000));
    const qint64 into = (nowMs() - m_startedMs) % m_periodMs;
    // Integer division floors the elapsed time to a frame index: with a 1000-ms period at 30
    // frames per second, 520 ms in gives 15/30 = 0.5.
    return double(into * frames / m_periodMs) / double(frames);
}

void Pulse::sync()
{
    if (running()) {
        requestFrame();
    } else if (m_waiting) {
        m_waiting = false;
        PulseClock::shared().withdraw(this);
    }
    // Called even when stopped, so the owner can redraw its resting state.
    if (m_onUpdate) {
        m_onUpdate();
    }
}

void Pulse::requestFrame() const
{
    if (!m_waiting) {
        m_waiting = true;
        PulseClock::shared().request(this);
    }
}

void Pulse::frame()
{
    // Cleared first so a progress read during the update can request the next frame.
    m_waiting = false;
    if (running() && m_onUpdate) {
        m_onUpdate();
    }
}

} // namespace quillo
