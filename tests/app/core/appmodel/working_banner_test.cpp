// The working texts shown while a start waits for the phone, and the first status of the Android tools install.
#include "support/core_harness.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quillo;

using namespace coretest;

namespace {

// One way of starting: its name for failure messages, the call that begins it on a built model,
// and the working banner text expected while the engine's start is held.
struct PendingStart {
    const char* name;
    std::function<void(CoreHarness&, AppModel&)> begin;
    QString working;
};

void startRoute(CoreHarness& h, AppModel& m)
{
    // Direct path mode needs no road lookup; the two stops are 0.01° of latitude apart, about 1.1
    // km.
    AppModelProbe::setRoutePathMode(m, RoutePathMode::direct);
    m.routeEditor().addStop(h.place(QStringLiteral("Home"), 48.0, 2.0));
    m.routeEditor().addStop(h.place(QStringLiteral("Office"), 48.01, 2.0));
    m.session().startRoute();
}

void startMoveFreely(CoreHarness& h, AppModel& m)
{
    m.placeChoice().select(h.place(QStringLiteral("Park"), 48.0, 2.0), false);
    m.session().startJoystickSession();
}

void resumeStoredSession(CoreHarness& h, AppModel& m)
{
    // A session stored as started a minute before the harness's `now`, holding its place, then
    // offered to the session class as a poll that found the phone would offer it.
    StoredSession stored;
    stored.place = h.place(QStringLiteral("Stored"), 45.0, 7.0);
    stored.startedAt = h.now.addSecs(-60);
    stored.motion = QStringLiteral("hold");
    h.store->setSession(stored);
    AppModelProbe::sessions(m).maybeResume();
}

TEST(WorkingBanner, EachPendingStartSaysWhatItIsDoing)
{
    const PendingStart starts[] = {
        {"route", startRoute, QStringLiteral("Starting route simulation\u2026")},
        {"Move Freely", startMoveFreely, QStringLiteral("Starting Move Freely\u2026")},
        {"resume", resumeStoredSession, QStringLiteral("Resuming previous session\u2026")},
    };
    for (const PendingStart& start : starts) {
        CoreHarness h;
        // The engine's start waits at this gate, so `busy` and the banner are read while the start
        // is pending; opening it lets the start finish before the session is checked.
        h.engine->startGate = std::make_shared<Gate>();
        AppModel& m = h.build();
        h.showReadyPhone();
        start.begin(h, m);
        EXPECT_EQ(m.busy(), Busy::changing) << start.name;
        EXPECT_EQ(m.bannerDisplay().banner(), Banner::working(start.working)) << start.name;
        h.engine->startGate->open();
        ASSERT_TRUE(settle([&] { return m.busy() == Busy::idle; })) << start.name;
        EXPECT_TRUE(m.sessionRecord().session().has_value()) << start.name;
    }
}

TEST(WorkingBanner, AndroidToolsInstallFirstSaysItStartsTheDownload)
{
    CoreHarness h;
    h.installer->gate = std::make_shared<Gate>();
    AppModel& m = h.build();
    QStringList statuses;
    // Every status change is recorded, so the first one can be checked even if later ones replace
    // it.
    QObject::connect(&m.androidToolsSetup(), &AndroidToolsSetup::androidToolsStatusChanged,
                     [&] { statuses << m.androidToolsSetup().androidToolsStatus(); });
    m.androidToolsSetup().install();
    ASSERT_FALSE(statuses.isEmpty());
    EXPECT_EQ(statuses.first(), QStringLiteral("Starting download from Google\u2026"));
    // The gate held the download; opening it and waiting until installing ends lets the install
    // finish before the harness goes away.
    h.installer->gate->open();
    ASSERT_TRUE(settle([&] { return !m.androidToolsSetup().androidToolsInstalling(); }));
}

} // namespace
