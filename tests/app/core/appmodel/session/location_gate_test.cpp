// Turns for the starts and stops of the phone's location: one at a time, in the order asked for.
#include "app/core/appmodel/session/location_gate.h"
#include "gate.h"
#include "tests/support/event_drain.h"

#include <QCoroTask>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace quillo;

namespace {

using coretest::Gate;

// Takes a turn, notes it, and keeps it until `release` opens.
QCoro::Task<> takeTurn(LocationGate& gate, int name, std::vector<int>* order, std::shared_ptr<Gate> release)
{
    const LocationGate::Turn turn = co_await gate.enter();
    order->push_back(name);
    co_await coretest::passGate(release);
}

TEST(LocationGate, TurnsFollowOneAnotherInTheOrderAskedFor)
{
    LocationGate gate;
    std::vector<int> order;
    const std::shared_ptr<Gate> release[3] = {std::make_shared<Gate>(), std::make_shared<Gate>(),
                                              std::make_shared<Gate>()};
    QCoro::Task<> first = takeTurn(gate, 1, &order, release[0]);
    QCoro::Task<> second = takeTurn(gate, 2, &order, release[1]);
    QCoro::Task<> third = takeTurn(gate, 3, &order, release[2]);
    EXPECT_TRUE(gate.isBusy());
    EXPECT_EQ(order, std::vector<int>{1});

    release[0]->open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() == 2; }, 30'000));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    release[2]->open(); // the third is still behind the second
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_EQ(order.size(), 2U);

    release[1]->open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() == 3; }, 30'000));
    QCoro::waitFor(std::move(third));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(gate.isBusy());
}

TEST(LocationGate, AMovedTurnIsReleasedOnce)
{
    LocationGate gate;
    std::optional<LocationGate::Turn> kept;
    auto take = [](LocationGate& g, std::optional<LocationGate::Turn>* out) -> QCoro::Task<> {
        LocationGate::Turn turn = co_await g.enter();
        *out = std::move(turn);
    };
    QCoro::waitFor(take(gate, &kept));
    EXPECT_TRUE(gate.isBusy()); // the moved-from turn gave nothing back
    kept.reset();
    EXPECT_FALSE(gate.isBusy());
}

TEST(LocationGate, AWaiterOfAGateThatGoesAwayEndsWithoutATurn)
{
    auto gate = std::make_unique<LocationGate>();
    std::vector<int> order;
    const auto release = std::make_shared<Gate>();
    QCoro::Task<> holder = takeTurn(*gate, 1, &order, release);
    bool ended = false;
    auto waitForTurn = [](LocationGate& g, bool* done) -> QCoro::Task<> {
        const LocationGate::Turn turn = co_await g.enter();
        *done = true;
    };
    QCoro::Task<> waiter = waitForTurn(*gate, &ended);
    gate.reset();
    // The waiter is not left suspended for good: it wakes and ends.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended; }, 30'000));
    release->open();
    QCoro::waitFor(std::move(holder)); // its turn gives back nothing to a gate that is gone
    EXPECT_EQ(order, std::vector<int>{1});
}

} // namespace
