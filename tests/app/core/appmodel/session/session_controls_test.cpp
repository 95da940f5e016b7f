// What the session's buttons and texts show, read from the session's parts and the rest of the app: the session on
// the scripted engines beside the fake host, with no model.
#include "support/session_rig.h"

#include "app/core/model/geo.h"

#include <gtest/gtest.h>

using namespace quillo;
using namespace coretest;

namespace {

// A place `metres` north of the equator's zero meridian.
Place northOfZero(const QString& title, double metres)
{
    // Moving from latitude and longitude 0 along bearing 0 only changes latitude, so two such
    // places lie the given number of metres apart on the zero meridian.
    return testPlace(title, Geo::destination({0, 0}, 0, metres).latitude, 0.0);
}

TEST(SessionControls, ChangeAndMoveFollowTheChosenPlaceAndTheLiveSession)
{
    SessionRig h;
    h.showReadyPhone();
    const SessionControls& controls = h.lifecycle.controls();
    const Place here = h.place(QStringLiteral("Here"), 10.0, 20.0);
    h.host.setSelected(here);
    EXPECT_TRUE(controls.canChange());
    EXPECT_FALSE(controls.canTeleportLive());
    EXPECT_FALSE(controls.canRestore());

    h.goLive(here);
    EXPECT_FALSE(controls.canChange());
    EXPECT_TRUE(controls.canRestore());
    // Each coordinate shifts by 0.000009, under 0.00001 on either axis, so the live teleport stays
    // off.
    Place near = here;
    near.latitude += 0.000009;
    near.longitude -= 0.000009;
    h.host.setSelected(near);
    EXPECT_FALSE(controls.canTeleportLive()) << "less than 0.00001 degrees away";
    Place apart = here;
    // Twice the 0.00001 gap on one axis is enough to offer a live teleport.
    apart.longitude += 0.00002;
    h.host.setSelected(apart);
    EXPECT_TRUE(controls.canTeleportLive());

    // A pairing in progress turns off both teleport and restore even while the session is live.
    h.host.setBusy(Busy::pairing);
    EXPECT_FALSE(controls.canTeleportLive());
    EXPECT_FALSE(controls.canRestore());
}

TEST(SessionControls, RouteStartAndMoveFreelyFollowThePhoneTheStopsAndTheSession)
{
    // No phone is shown yet, so a route of two stops still cannot start and the joystick stays
    // off.
    SessionRig h;
    const SessionControls& controls = h.lifecycle.controls();
    const Place a = northOfZero(QStringLiteral("A"), 0);
    // A sits at the origin and B 100 m north of it, a path of 100 m.
    h.host.setRouteStops({a, northOfZero(QStringLiteral("B"), 100)});
    EXPECT_FALSE(controls.canStartRoute()) << "no phone ready";
    EXPECT_FALSE(controls.canUseJoystick());

    h.showReadyPhone();
    EXPECT_TRUE(controls.canStartRoute());
    EXPECT_TRUE(controls.canUseJoystick());
    h.host.setRouteStops({a});
    EXPECT_FALSE(controls.canStartRoute()) << "one stop";

    h.host.setRouteStops({a, northOfZero(QStringLiteral("B"), 100)});
    h.goLive(a);
    EXPECT_FALSE(controls.canStartRoute()) << "a session is live";
    // A live session blocks a route start but not the joystick.
    EXPECT_TRUE(controls.canUseJoystick());
}

TEST(SessionControls, RouteProgressIsTheShareOfThePathTravelled)
{
    SessionRig h;
    // Direct mode keeps the path at the straight 100 m between the stops, so progress is distance
    // over 100.
    h.store.routePathMode = RoutePathMode::direct;
    const SessionControls& controls = h.lifecycle.controls();
    const Place a = northOfZero(QStringLiteral("A"), 0);
    h.host.setRouteStops({a, northOfZero(QStringLiteral("B"), 100)});
    EXPECT_EQ(controls.routeProgress(), 0.0);

    h.lifecycle.motion().resumeDistance(25.0);
    EXPECT_NEAR(controls.routeProgress(), 0.25, 1e-9);
    // 150 m passes the 100 m path, and the share stops at 1.0.
    h.lifecycle.motion().resumeDistance(150.0);
    EXPECT_EQ(controls.routeProgress(), 1.0);
    h.host.setRouteStops({a, northOfZero(QStringLiteral("Near"), 0.9)});
    EXPECT_EQ(controls.routeProgress(), 0.0) << "a path of a metre or less shows no progress";
}

TEST(SessionControls, TextsFollowTheSessionAndTheClock)
{
    SessionRig h;
    h.showReadyPhone();
    const SessionControls& controls = h.lifecycle.controls();
    EXPECT_EQ(controls.remainingLabel(), QString());
    EXPECT_FALSE(controls.endsLabel().has_value());

    h.goLive(h.place(QStringLiteral("P"), 1, 1), h.now.addSecs(3600));
    EXPECT_EQ(controls.remainingLabel(), QStringLiteral("1:00:00"));
    ASSERT_TRUE(controls.endsLabel().has_value());
    EXPECT_TRUE(controls.endsLabel()->startsWith(QStringLiteral("Restores at ")));
    EXPECT_EQ(controls.activityTitle(), QStringLiteral("Location Active"));
    // 3594100 ms is 59:54.1 gone, leaving 5.9 s, which shows as 00:05 after the tick, so the part
    // second is dropped.
    h.now = h.now.addMSecs(3594100);
    EXPECT_EQ(controls.remainingLabel(), QStringLiteral("1:00:00")) << "the countdown waits for the clock's tick";
    h.tick();
    EXPECT_EQ(controls.remainingLabel(), QStringLiteral("00:05"));

    // Going live with no end time gives "Unlimited" and no restore time.
    h.goLive(h.place(QStringLiteral("Q"), 1, 1));
    EXPECT_EQ(controls.remainingLabel(), QStringLiteral("Unlimited"));
    EXPECT_FALSE(controls.endsLabel().has_value());
}

} // namespace
