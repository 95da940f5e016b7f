// Whether a route may start is one rule over the app's values. The model's route button and the session's start
// apply it, and so do the session's controls and start on their own beside the fake of the rest of the app, which
// keeps no copy of it: a change of the rule (the slowest route speed among its terms) changes all of them at once.
#include "core_harness.h"
#include "support/session_rig.h"

#include "app/core/appmodel/pace_rules.h"
#include "app/core/appmodel/session/session_rules.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <limits>

using namespace quillo;
using namespace coretest;

namespace {

// Whether a start reached the phone.
bool startedOn(const FakeDeviceEngine& engine)
{
    return !engine.calls.filter(QRegularExpression(QStringLiteral("^start "))).isEmpty();
}

TEST(RouteStartRule, ThePaceMustBeFasterThanTheSlowestRouteSpeed)
{
    const DevicePhase ready = DevicePhase::ready();
    EXPECT_FALSE(canStartRoute(ready, 2, Busy::idle, false, kSlowestRouteSpeed));
    EXPECT_TRUE(canStartRoute(ready, 2, Busy::idle, false, kSlowestRouteSpeed + 0.01));
    EXPECT_FALSE(canStartRoute(ready, 2, Busy::idle, false, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(canStartRoute(ready, 1, Busy::idle, false, 1.4));
    EXPECT_FALSE(canStartRoute(ready, 2, Busy::restoring, false, 1.4));
    EXPECT_FALSE(canStartRoute(ready, 2, Busy::idle, true, 1.4));
    EXPECT_FALSE(canStartRoute(DevicePhase::noDevice(), 2, Busy::idle, false, 1.4));
}

struct RouteStartRow {
    const char* name;
    TravelPace pace;
    double customKmh;
    qsizetype stops;
    Busy busy;
};

void PrintTo(const RouteStartRow& row, std::ostream* out)
{
    *out << row.name;
}

QList<Place> stopsOf(qsizetype count)
{
    QList<Place> stops;
    for (qsizetype i = 0; i < count; ++i) {
        stops.append(testPlace(QStringLiteral("Stop %1").arg(i + 1), 10.0 + 0.01 * double(i), 20.0));
    }
    return stops;
}

bool ruleAllows(const RouteStartRow& row)
{
    return canStartRoute(DevicePhase::ready(), row.stops, row.busy, false, paceSpeed(row.pace, row.customKmh));
}

class RouteStart : public ::testing::TestWithParam<RouteStartRow> {};

TEST_P(RouteStart, TheModelFollowsTheRule)
{
    const RouteStartRow& row = GetParam();
    ReadyHarness h;
    AppModel& m = *h.model;
    m.routeEditor().setPace(row.pace);
    m.routeEditor().setCustomKmh(row.customKmh);
    AppModelProbe::setRouteStops(m, stopsOf(row.stops));
    AppModelProbe::setBusy(m, row.busy);

    EXPECT_EQ(m.sessionControls().canStartRoute(), ruleAllows(row));
    m.session().startRoute();
    EXPECT_EQ(startedOn(*h.engine), ruleAllows(row));
}

TEST_P(RouteStart, TheSessionBesideTheFakeFollowsTheRule)
{
    const RouteStartRow& row = GetParam();
    SessionRig h;
    h.showReadyPhone();
    h.host.setPace(row.pace, row.customKmh);
    h.host.setRouteStops(stopsOf(row.stops));
    h.host.setBusy(row.busy);

    EXPECT_EQ(h.lifecycle.controls().canStartRoute(), ruleAllows(row));
    h.lifecycle.startRoute();
    EXPECT_EQ(startedOn(h.engine), ruleAllows(row));
}

const RouteStartRow routeStartRows[] = {
    {"walking", TravelPace::walk, 18.0, 2, Busy::idle},
    // 1 km/h, the slowest custom pace: above the slowest route speed today, refused by both once that is raised.
    {"slowestCustomPace", TravelPace::custom, 1.0, 2, Busy::idle},
    {"customPaceBelowItsFloor", TravelPace::custom, 0.1, 3, Busy::idle},
    {"oneStop", TravelPace::walk, 18.0, 1, Busy::idle},
    {"busy", TravelPace::cycle, 18.0, 2, Busy::pairing},
};

INSTANTIATE_TEST_SUITE_P(Rows, RouteStart, ::testing::ValuesIn(routeStartRows),
                         [](const ::testing::TestParamInfo<RouteStartRow>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
