// The motion clock: held, time moves only when advanced and its timers fire in order at their own times, together
// with the tweens' frames; released, it goes on from where it stood and its timers wait on real time again.
#include "app/gui/kit/motion.h"
#include "app/gui/kit/motion_clock.h"
#include "tests/support/event_drain.h"

#include <QList>
#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

namespace quillo {
namespace {

TEST(MotionClock, HeldItMovesOnlyWhenAdvancedAndFiresItsTimersInOrderOnTheWay)
{
    MotionClock& clock = MotionClock::instance();
    QObject owner;
    QList<std::pair<char, std::chrono::nanoseconds>> fired;
    const auto timer = [&](char name) {
        auto* made = new MotionTimer(Qt::PreciseTimer, &owner);
        QObject::connect(made, &MotionTimer::timeout, [&fired, &clock, name] { fired.append({name, clock.now()}); });
        return made;
    };
    MotionTimer* late = timer('a');
    MotionTimer* early = timer('b');
    MotionTimer* stopped = timer('c');
    auto deleted = std::unique_ptr<MotionTimer>(timer('d'));
    // Running on real time when the clock is held: it waits for the clock from then on. The hold moves time on to a
    // whole second, past it: it comes first on the next step.
    late->start(10);
    clock.hold();
    const std::chrono::nanoseconds held = clock.now();
    EXPECT_EQ(held % 1s, 0ns) << "held on a whole second";
    early->start(4);
    stopped->start(2);
    stopped->stop();
    deleted->start(3);
    deleted.reset();
    // A timer that starts another on its way: the other fires within the same step when it comes due.
    QObject::connect(early, &MotionTimer::timeout, [&] { stopped->start(1); });
    ASSERT_TRUE(testsupport::drainPast(20ms));
    EXPECT_TRUE(fired.isEmpty()) << "no timer fires on real time";
    EXPECT_EQ(clock.now(), held);

    // A tween steps on the same clock.
    Tween tween(&owner, {});
    tween.animateTo(1, Curve::linear(0.1));
    ASSERT_TRUE(testsupport::drainUntilIdle()); // the animation registers with the animation timer
    clock.advanceBy(50ms);
    EXPECT_EQ(clock.now(), held + 50ms);
    EXPECT_NEAR(tween.value(), 0.5, 1e-9);
    ASSERT_EQ(fired.size(), 3);
    EXPECT_EQ(fired[0].first, 'a');
    EXPECT_EQ(fired[1].first, 'b');
    EXPECT_EQ(fired[2].first, 'c');
    EXPECT_EQ(fired[0].second, held);
    EXPECT_EQ(fired[1].second, held + 4ms);
    EXPECT_EQ(fired[2].second, held + 5ms);
    EXPECT_FALSE(late->isActive() || early->isActive() || stopped->isActive());

    // Released, time goes on from where it stood, and a timer started while held fires on real time.
    early->start(30);
    fired.clear();
    clock.release();
    EXPECT_GE(clock.now(), held + 50ms);
    EXPECT_LT(clock.now(), held + 1s);
    ASSERT_TRUE(testsupport::drainPast(30ms));
    ASSERT_TRUE(testsupport::drainPast(1ms)); // and the one it starts
    ASSERT_EQ(fired.size(), 2);
    EXPECT_EQ(fired[0].first, 'b');
    EXPECT_GE(fired[0].second, held + 80ms);
    EXPECT_EQ(fired[1].first, 'c');
}

} // namespace
} // namespace quillo
