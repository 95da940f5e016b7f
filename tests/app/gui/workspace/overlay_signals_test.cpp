// The live session pill, the joystick pad and the change-location column follow exactly the model members they
// show: a change of each one reaches the view, and a change of something they do not show leaves them as they are.
#include "app/gui/kit/text_labels.h"
#include "app/gui/workspace/inspectors/change_location_inspector.h"
#include "app/gui/workspace/joystick_pad.h"
#include "app/gui/workspace/map_overlays.h"
#include "tests/app/core/appmodel/support/app_model_probe.h"
#include "tests/app/core/appmodel/support/model_change.h"

#include "core_harness.h"
#include "ui_test_support.h"

#include <QAbstractButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace quillo;

using namespace coretest;

namespace {

// Negative coordinates put the part where its own layout would not place it, so stillAway stays
// true only while nothing has moved it back.
const QPoint kMovedAway(-50, -50);

// Each ModelChange pairs a name with a step that alters one model member of the harness.
const ModelChange kJoystickBearing{"joystickBearing",
                                   [](CoreHarness& h) { AppModelProbe::setJoystickBearing(*h.model, 1.0); }};
const ModelChange kJoystickFraction{"joystickFraction",
                                    [](CoreHarness& h) { AppModelProbe::setJoystickFraction(*h.model, 0.5); }};
const ModelChange kJoystickOffset{"joystickOffset",
                                  [](CoreHarness& h) { h.model->joystick().setJoystickOffset(QSizeF(10, 5)); }};
const ModelChange kPace{"pace", [](CoreHarness& h) {
                            // Switches between walk and drive, so the pace changes whatever it
                            // was: any pace other than walk becomes walk.
                            h.model->routeEditor().setPace(h.model->routeEditor().pace() == TravelPace::walk
                                                               ? TravelPace::drive
                                                               : TravelPace::walk);
                        }};
// Adding 7 to the current value makes sure the value really changes.
const ModelChange kCustomKmh{
    "customKmh", [](CoreHarness& h) { h.model->routeEditor().setCustomKmh(h.model->routeEditor().customKmh() + 7); }};

// Finds the child by object name and moves it to kMovedAway.
std::function<void(QObject&)> moveAway(const char* part)
{
    return [part](QObject& view) { view.findChild<QWidget*>(QString::fromLatin1(part))->move(kMovedAway); };
}

std::function<bool(QObject&)> stillAway(const char* part)
{
    return [part](QObject& view) { return view.findChild<QWidget*>(QString::fromLatin1(part))->pos() == kMovedAway; };
}

// Each case gives a name, a factory building the view on the harness's model, a step that disturbs
// a part, a check that it is still disturbed, then the changes that must reach the view and the
// changes that must not.
std::vector<ViewCase> overlayCases()
{
    return {
        {"live session pill",
         [](CoreHarness& h) -> std::shared_ptr<QObject> { return std::make_shared<LiveSessionPill>(*h.model); },
         moveAway("restoreButton"),
         stillAway("restoreButton"),
         {changes::motion, changes::routePaused, changes::joystickLocked, changes::session, changes::now,
          changes::busy},
         {changes::selected, changes::routeStops}},
        {"joystick pad",
         [](CoreHarness& h) -> std::shared_ptr<QObject> {
             return std::make_shared<FloatingJoystickHUD>(*h.model, 60.0);
         },
         moveAway("autoMoveButton"),
         stillAway("autoMoveButton"),
         {changes::joystickLocked, changes::phase, kJoystickOffset, changes::motion, kJoystickBearing,
          kJoystickFraction, kPace, kCustomKmh, changes::session},
         {changes::now, changes::selected}},
        {"change-location column",
         [](CoreHarness& h) -> std::shared_ptr<QObject> { return std::make_shared<ChangeLocationInspector>(*h.model); },
         [](QObject& view) {
             // The column's subtitle is disturbed through its text rather than its position;
             // "stale" only has to differ from anything the view writes there itself.
             view.findChild<ParagraphLabel*>(QStringLiteral("inspectorSubtitle"))->setText(QStringLiteral("stale"));
         },
         [](QObject& view) {
             return view.findChild<ParagraphLabel*>(QStringLiteral("inspectorSubtitle"))->text() ==
                    QStringLiteral("stale");
         },
         {changes::session, changes::selected, changes::busy, changes::phase, changes::now, changes::favorites},
         {changes::routeStops, changes::joystickLocked}},
    };
}

} // namespace

TEST(OverlaySignals, EachShownMemberReachesTheViewAndNoOtherDoes)
{
    // The guard keeps animations off for the whole loop, so a view's answer to a change does not
    // spread over frames.
    quillo::uitest::AnimationsOff still;
    for (const ViewCase& viewCase : overlayCases()) {
        expectFollowsOnlyWhatItShows(viewCase);
    }
}
