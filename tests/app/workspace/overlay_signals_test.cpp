// The live session pill, the joystick pad and the change-location column follow exactly the model members they
// show: a change of each one reaches the view, and a change of something they do not show leaves them as they are.
// A view that refreshed puts its parts back as it shows them, so a part the test changed tells whether it ran.
#include "app/ui/text_labels.h"
#include "app/workspace/inspectors/change_location_inspector.h"
#include "app/workspace/joystick_pad.h"
#include "app/workspace/map_overlays.h"
#include "tests/app/appmodel/support/app_model_probe.h"

#include "core_harness.h"
#include "ui_test_support.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace quillo;

using namespace coretest;

namespace {

// A position no layout gives these parts. A refresh that lays the view out again moves the part
// off it, so a part still here shows that no refresh ran.
const QPoint kMovedAway(-50, -50);

// Six turns of the event loop let queued work run before the test looks at the view, such as a
// refresh posted after a change.
void settleOverlays()
{
    for (int turn = 0; turn < 6; ++turn) {
        QCoreApplication::processEvents();
    }
}

// One change of one model member. The member name labels traces and failures, and apply makes the
// change on a harness.
struct OverlayChange {
    const char* member;
    std::function<void(CoreHarness&)> apply;
};

// The one place used by the selected, favorites and route-stops changes.
Place pierPlace(const CoreHarness& h)
{
    return h.place(QStringLiteral("Pier"), 48.86, 2.30);
}

const OverlayChange kOverlayPhase{
    "phase", [](CoreHarness& h) { AppModelProbe::setPhase(*h.model, DevicePhase::usbRequired()); }};
const OverlayChange kOverlaySession{"session",
                                    [](CoreHarness& h) { h.goLive(h.place(QStringLiteral("Tower"), 48.85, 2.29)); }};
// Busy becomes changing, unlike the idle of a ready harness, so the model really changes.
const OverlayChange kOverlayBusy{"busy", [](CoreHarness& h) { AppModelProbe::setBusy(*h.model, Busy::changing); }};
const OverlayChange kOverlaySelected{"selected",
                                     [](CoreHarness& h) { AppModelProbe::setSelected(*h.model, pierPlace(h)); }};
const OverlayChange kOverlayFavorites{"favorites",
                                      [](CoreHarness& h) { AppModelProbe::setFavorites(*h.model, {pierPlace(h)}); }};
const OverlayChange kOverlayMotion{"motion",
                                   [](CoreHarness& h) { AppModelProbe::setMotion(*h.model, MotionMode::route()); }};
const OverlayChange kOverlayRoutePaused{"isRoutePaused",
                                        [](CoreHarness& h) { AppModelProbe::setRoutePaused(*h.model, true); }};
const OverlayChange kOverlayJoystickLocked{"joystickLocked",
                                           [](CoreHarness& h) { AppModelProbe::setJoystickLocked(*h.model, true); }};
const OverlayChange kOverlayJoystickBearing{"joystickBearing",
                                            [](CoreHarness& h) { AppModelProbe::setJoystickBearing(*h.model, 1.0); }};
const OverlayChange kOverlayJoystickFraction{"joystickFraction",
                                             [](CoreHarness& h) { AppModelProbe::setJoystickFraction(*h.model, 0.5); }};
// Sets the offset with the model's own setter instead of the probe.
const OverlayChange kOverlayJoystickOffset{"joystickOffset",
                                           [](CoreHarness& h) { h.model->setJoystickOffset(QSizeF(10, 5)); }};
// Toggles between walk and drive from the current pace, so the new value always differs from the
// old one.
const OverlayChange kOverlayPace{"pace", [](CoreHarness& h) {
                                     h.model->setPace(h.model->pace() == TravelPace::walk ? TravelPace::drive
                                                                                          : TravelPace::walk);
                                 }};
// Adds 7 to the current speed, so the value always changes.
const OverlayChange kOverlayCustomKmh{"customKmh",
                                      [](CoreHarness& h) { h.model->setCustomKmh(h.model->customKmh() + 7); }};
// Sets the model's clock one second past the harness's time.
const OverlayChange kOverlayNow{"now", [](CoreHarness& h) { AppModelProbe::setNow(*h.model, h.now.addSecs(1)); }};
const OverlayChange kOverlayRouteStops{
    "routeStops", [](CoreHarness& h) {
        AppModelProbe::setRouteStops(*h.model, {h.place(QStringLiteral("A"), 48.85, 2.29), pierPlace(h)});
    }};

// Applies the change, which must really change the model, and lets the view's refresh run.
void applyOverlayChange(CoreHarness& harness, const OverlayChange& change)
{
    // The spy exists before apply, so a changed signal emitted during the change is caught. An
    // empty spy means the model did not change and the case could prove nothing, so the helper
    // records a failure and returns before settling.
    QSignalSpy changed(harness.model.get(), &AppModel::changed);
    change.apply(harness);
    ASSERT_FALSE(changed.isEmpty()) << change.member << " did not change";
    settleOverlays();
}

// One view under test. make builds it on the harness; mark and marked tell whether it refreshed;
// shown lists changes it must follow, and notShown changes it must ignore.
struct OverlayCase {
    const char* view;
    std::function<std::unique_ptr<QWidget>(CoreHarness&)> make;
    // Puts a part of the view out of place, and tells whether it still is: a refresh puts it back.
    std::function<void(QWidget&)> mark;
    std::function<bool(QWidget&)> marked;
    std::vector<OverlayChange> shown;
    std::vector<OverlayChange> notShown;
};

// Returns a mark that moves the named child to kMovedAway. The child must exist under that object
// name.
std::function<void(QWidget&)> moveAway(const char* part)
{
    return [part](QWidget& view) { view.findChild<QWidget*>(QString::fromLatin1(part))->move(kMovedAway); };
}

// True while the named child still sits at kMovedAway, meaning no refresh laid it out again.
std::function<bool(QWidget&)> stillAway(const char* part)
{
    return [part](QWidget& view) { return view.findChild<QWidget*>(QString::fromLatin1(part))->pos() == kMovedAway; };
}

// The pill and the pad are marked by moving a button. The column is marked by overwriting its
// subtitle's text, which a refresh sets back.
std::vector<OverlayCase> overlayCases()
{
    return {
        {"live session pill",
         [](CoreHarness& h) -> std::unique_ptr<QWidget> { return std::make_unique<LiveSessionPill>(*h.model); },
         moveAway("restoreButton"),
         stillAway("restoreButton"),
         {kOverlayMotion, kOverlayRoutePaused, kOverlayJoystickLocked, kOverlaySession, kOverlayNow, kOverlayBusy},
         {kOverlaySelected, kOverlayRouteStops}},
        {"joystick pad",
         [](CoreHarness& h) -> std::unique_ptr<QWidget> {
             return std::make_unique<FloatingJoystickHUD>(*h.model, 60.0);
         },
         moveAway("autoMoveButton"),
         stillAway("autoMoveButton"),
         {kOverlayJoystickLocked, kOverlayPhase, kOverlayJoystickOffset, kOverlayMotion, kOverlayJoystickBearing,
          kOverlayJoystickFraction, kOverlayPace, kOverlayCustomKmh, kOverlaySession},
         {kOverlayNow, kOverlaySelected}},
        {"change-location column",
         [](CoreHarness& h) -> std::unique_ptr<QWidget> { return std::make_unique<ChangeLocationInspector>(*h.model); },
         [](QWidget& view) {
             // The column never shows "stale", so only a refresh of the subtitle replaces it.
             view.findChild<ParagraphLabel*>(QStringLiteral("inspectorSubtitle"))->setText(QStringLiteral("stale"));
         },
         [](QWidget& view) {
             return view.findChild<ParagraphLabel*>(QStringLiteral("inspectorSubtitle"))->text() ==
                    QStringLiteral("stale");
         },
         {kOverlaySession, kOverlaySelected, kOverlayBusy, kOverlayPhase, kOverlayNow, kOverlayFavorites},
         {kOverlayRouteStops, kOverlayJoystickLocked}},
    };
}

} // namespace

TEST(OverlaySignals, EachShownMemberReachesTheViewAndNoOtherDoes)
{
    quillo::uitest::AnimationsOff still;
    for (const OverlayCase& overlay : overlayCases()) {
        // First the shown changes, which must refresh the view, then the changes that must not.
        for (const bool shown : {true, false}) {
            for (const OverlayChange& change : shown ? overlay.shown : overlay.notShown) {
                SCOPED_TRACE(testing::Message() << overlay.view << " after a change of " << change.member);
                // A new harness and view for each change, so one case's changes and refreshes
                // cannot carry into the next.
                ReadyHarness harness;
                const std::unique_ptr<QWidget> view = overlay.make(harness);
                // Lets the view's first refresh run before marking; otherwise that refresh would
                // clear the mark and every member would look shown.
                settleOverlays();
                overlay.mark(*view);
                applyOverlayChange(harness, change);
                // For the pad and joystickBearing, shown is true and the button must have been
                // moved back. For the pad and now, shown is false and the button must still sit at
                // kMovedAway.
                EXPECT_EQ(overlay.marked(*view), !shown);
            }
        }
    }
}

// During a session the clock ticks: the pad shows no time and stays as it is.
TEST(OverlaySignals, TheClockLeavesThePadAsItIsDuringASession)
{
    quillo::uitest::AnimationsOff still;
    ReadyHarness harness;
    // The session ends an hour later, so the three one-second ticks all fall inside it.
    harness.goLive(harness.place(QStringLiteral("Tower"), 48.85, 2.29), harness.now.addSecs(3600));
    FloatingJoystickHUD pad(*harness.model, 60.0);
    settleOverlays();
    QWidget* lock = pad.findChild<QWidget*>(QStringLiteral("autoMoveButton"));
    lock->move(kMovedAway);
    // Three ticks, each to a new time, so applyOverlayChange sees a real change, and each followed
    // by settling.
    for (int second = 1; second <= 3; ++second) {
        applyOverlayChange(harness, OverlayChange{"now", [second](CoreHarness& h) {
                                                      AppModelProbe::setNow(*h.model, h.now.addSecs(second));
                                                  }});
    }
    // The button never moved back, so none of the three ticks refreshed the pad.
    EXPECT_EQ(lock->pos(), kMovedAway);
}
