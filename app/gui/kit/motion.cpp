#include "app/gui/kit/motion.h"

#include "app/gui/kit/motion_clock.h"
#include "app/gui/kit/style/motion_values.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointF>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace quillo {
namespace {

constexpr const char* switchName = "quillo.motionSwitch";

QEasingCurve bezier(qreal x1, qreal y1, qreal x2, qreal y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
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
    const qreal zeta = std::max(damping, 0.05);
    // Until the envelope is under a thousandth of the distance.
    return std::min(4.0, std::log(1000.0) / (zeta * omega));
}

qreal Curve::valueAt(qreal fraction) const
{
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
    if (f >= 1) {
        return 1;
    }
    const qreal t = f * seconds();
    const qreal omega = 2 * std::numbers::pi / std::max(response, 0.01);
    const qreal zeta = std::max(damping, 0.05);
    if (zeta >= 1) {
        return 1 - std::exp(-omega * t) * (1 + omega * t);
    }
    const qreal damped = omega * std::sqrt(1 - zeta * zeta);
    return 1 - std::exp(-zeta * omega * t) * (std::cos(damped * t) + zeta * omega / damped * std::sin(damped * t));
}

MotionSwitch* MotionSwitch::notifier()
{
    // Kept at hand: every frame of every animation asks for the switch.
    static QPointer<MotionSwitch> known;
    auto* app = QCoreApplication::instance();
    if (!app) {
        return nullptr;
    }
    if (known && known->parent() == app) {
        return known;
    }
    known = app->findChild<MotionSwitch*>(QString::fromLatin1(switchName), Qt::FindDirectChildrenOnly);
    if (!known) {
        known = new MotionSwitch(app);
        known->setObjectName(QString::fromLatin1(switchName));
        known->m_enabled = qEnvironmentVariableIsEmpty("QUILLO_REDUCE_MOTION");
    }
    return known;
}

bool MotionSwitch::animationsEnabled()
{
    const MotionSwitch* motion = notifier();
    return motion && motion->m_enabled;
}

void MotionSwitch::setAnimationsEnabled(bool enabled)
{
    MotionSwitch* motion = notifier();
    if (!motion) {
        return;
    }
    motion->m_enabled = enabled;
    Q_EMIT motion->changed(enabled);
}

Tween::Tween(QObject* owner, std::function<void()> onUpdate, qreal initial)
    : QObject(owner)
    , m_onUpdate(std::move(onUpdate))
    , m_animation(new QVariantAnimation(this))
    , m_from(initial)
    , m_to(initial)
    , m_value(initial)
{
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { step(v.toReal()); });
    connect(m_animation, &QVariantAnimation::finished, this, &Tween::finished);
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
    if (target == m_to && (running() || m_value == target)) {
        return;
    }
    if (!MotionSwitch::animationsEnabled() || curve.seconds() <= 0 || !ownerOnScreen()) {
        jumpTo(target);
        return;
    }
    m_animation->stop();
    m_curve = curve;
    m_from = m_value;
    m_to = target;
    m_animation->setDuration(std::max(1, int(std::lround(curve.seconds() * 1000))));
    m_animation->start();
}

bool Tween::ownerOnScreen() const
{
    const auto* widget = qobject_cast<const QWidget*>(parent());
    return !widget || widget->isVisible();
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
    m_from = m_value;
    m_to = m_value;
}

void Tween::step(qreal fraction)
{
    m_value = m_from + (m_to - m_from) * m_curve.valueAt(fraction);
    if (m_onUpdate) {
        m_onUpdate();
    }
}

namespace {

qint64 nowMs()
{
    return MotionClock::instance().nowMs();
}

// Frames of pulses never come closer together than the beats of the fastest pulses.
constexpr qint64 kShortestFrameMs = qint64(1000 / style::Motion::pulseFrameRate + 0.5);

// The first beat at or after the time, on beats `beatMs` apart counted from the clock's start.
qint64 beatFrom(qint64 ms, qint64 beatMs)
{
    return (ms + beatMs - 1) / beatMs * beatMs;
}

} // namespace

// The frames of every pulse: one coarse timer that runs only while some pulse waits for a frame, set for the one due
// first. Each tick gives its frame to every pulse due by then; pulses ask for frames on beats, so those of one beat
// are repainted together.
class PulseClock final : public QObject {
public:
    // The application's clock, made on first use; it goes with the application object.
    static PulseClock& shared()
    {
        if (!s_clock) {
            s_clock = new PulseClock(QCoreApplication::instance());
        }
        return *s_clock;
    }
    static PulseClock* existing() { return s_clock; }

    void request(const Pulse* pulse, qint64 dueMs)
    {
        m_waiting.insert(pulse, dueMs);
        schedule();
    }
    void withdraw(const Pulse* pulse)
    {
        m_waiting.remove(pulse);
        schedule();
    }

private:
    explicit PulseClock(QObject* application)
        : QObject(application)
    {
        connect(&m_timer, &MotionTimer::timeout, this, &PulseClock::tick);
    }

    void schedule()
    {
        if (m_waiting.isEmpty()) {
            m_timer.stop();
            m_beatDueMs = -1;
            return;
        }
        qint64 first = std::numeric_limits<qint64>::max();
        for (const qint64 pulseDue : std::as_const(m_waiting)) {
            first = std::min(first, pulseDue);
        }
        const qint64 beat = std::max(first, m_lastBeatMs + kShortestFrameMs);
        if (m_timer.isActive() && m_beatDueMs <= beat) {
            return;
        }
        m_beatDueMs = beat;
        m_timer.start(int(std::max<qint64>(0, beat - nowMs())));
    }

    void tick()
    {
        // A late tick serves what has come due meanwhile too.
        const qint64 beat = std::max(m_beatDueMs, nowMs());
        m_beatDueMs = -1;
        m_lastBeatMs = beat;
        QList<const Pulse*> due;
        for (auto it = m_waiting.begin(); it != m_waiting.end();) {
            if (it.value() <= beat) {
                due.append(it.key());
                it = m_waiting.erase(it);
            } else {
                ++it;
            }
        }
        for (const Pulse* pulse : std::as_const(due)) {
            const_cast<Pulse*>(pulse)->frame();
        }
        schedule();
    }

    static inline QPointer<PulseClock> s_clock;
    MotionTimer m_timer{Qt::CoarseTimer};
    qint64 m_beatDueMs = -1;
    qint64 m_lastBeatMs = std::numeric_limits<qint64>::min() / 2;
    QHash<const Pulse*, qint64> m_waiting;
};

Pulse::Pulse(QObject* owner, qreal periodSeconds, std::function<void()> onUpdate, const Curve& spacing,
             qreal framesPerSecond)
    : QObject(owner)
    , m_onUpdate(std::move(onUpdate))
    , m_periodMs(std::max<qint64>(1, std::llround(periodSeconds * 1000)))
{
    const qreal rate = framesPerSecond > 0 ? framesPerSecond : style::Motion::pulseFrameRate;
    m_beatMs = std::max<qint64>(kShortestFrameMs, std::llround(1000 / rate));
    // Frame k of a cycle is where the spacing curve reaches k / frames: evenly spread over how the pulse looks.
    const int frames = std::max(1, int(std::lround(periodSeconds * rate)));
    m_grid.reserve(frames + 1);
    for (int k = 0; k <= frames; ++k) {
        const qreal target = qreal(k) / frames;
        qreal low = 0;
        qreal high = 1;
        for (int i = 0; i < 40 && spacing.kind != Curve::Kind::linear; ++i) {
            const qreal middle = (low + high) / 2;
            (spacing.valueAt(middle) < target ? low : high) = middle;
        }
        m_grid.append(spacing.kind == Curve::Kind::linear ? target : k == 0 ? 0.0 : k == frames ? 1.0 : high);
    }
    connect(MotionSwitch::notifier(), &MotionSwitch::changed, this, [this] { sync(); });
}

Pulse::~Pulse()
{
    if (PulseClock* clock = PulseClock::existing(); clock && m_waiting) {
        clock->withdraw(this);
    }
}

void Pulse::start()
{
    if (!m_active) {
        m_active = true;
        m_startedMs = nowMs();
        m_shown = 0;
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

qint64 Pulse::frameAt(qint64 sinceStartMs) const
{
    const qint64 frames = m_grid.size() - 1;
    const qreal into = qreal(sinceStartMs % m_periodMs) / qreal(m_periodMs);
    // The last grid point at or before the time (the grid is short: a binary search is plenty).
    const auto after = std::upper_bound(m_grid.cbegin(), m_grid.cend() - 1, into);
    return sinceStartMs / m_periodMs * frames + std::max<qint64>(0, (after - m_grid.cbegin()) - 1);
}

qint64 Pulse::frameStartMs(qint64 frame) const
{
    const qint64 frames = m_grid.size() - 1;
    return m_startedMs + frame / frames * m_periodMs + qint64(std::ceil(m_grid[frame % frames] * qreal(m_periodMs)));
}

qreal Pulse::progress() const
{
    if (!running()) {
        return 0;
    }
    const qint64 current = frameAt(nowMs() - m_startedMs);
    if (current > m_shown + 1) {
        m_shown = current; // not painted for a while: on with the wall clock
    }
    if (!m_waiting) {
        m_waiting = true;
        m_next = std::max(m_shown + 1, current);
        PulseClock::shared().request(this, beatFrom(frameStartMs(m_next), m_beatMs));
    }
    return m_grid[m_shown % (m_grid.size() - 1)];
}

void Pulse::sync()
{
    if (running()) {
        (void)progress(); // asks for the next frame
    } else if (m_waiting) {
        m_waiting = false;
        PulseClock::shared().withdraw(this);
    }
    if (m_onUpdate) {
        m_onUpdate();
    }
}

void Pulse::frame()
{
    m_waiting = false;
    // The beat may come after later frames have started (where they follow each other closely): the latest is shown.
    m_shown = std::max(m_next, frameAt(nowMs() - m_startedMs));
    if (running() && m_onUpdate) {
        m_onUpdate();
    }
}

} // namespace quillo
