// A window that is minimised paints nothing, whatever its pulses and its clock would repaint, while the session
// and its clock go on; back on screen it paints again and its pulses go on.
#include "app/gui/kit/motion.h"
#include "app/gui/kit/style/motion_values.h"
#include "app/gui/shell/main_window.h"
#include "app/gui/shell/root_view.h"
#include "app/gui/shell/update_controller.h"
#include "app/gui/shell/window_content.h"
#include "app/gui/workspace/map_workspace.h"
#include "tests/app/core/appmodel/support/app_model_probe.h"
#include "tests/support/event_drain.h"
#include "tests/support/stepped_animation_clock.h"

#include "core_harness.h"
#include "support/paint_log.h"
#include "support/shell_harness.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cmath>

using namespace quillo;
using namespace coretest;
using namespace shelltest;

namespace {

// Several frames of every pulse, one after the other, each painted before the next is due.
void stepSomeFrames(testsupport::SteppedAnimationClock& clock)
{
    const std::chrono::milliseconds frame{int(std::ceil(1000 / style::Motion::livePulseFrameRate))};
    for (int step = 0; step < 4; ++step) {
        clock.advanceBy(frame);
    }
    ASSERT_TRUE(testsupport::drainUntilIdle());
}

TEST(WindowOffScreen, AMinimisedWindowPaintsNothingWhileTheSessionClockTicks)
{
    ASSERT_TRUE(MotionSwitch::animationsEnabled()); // the pulses run
    CoreHarness harness([](Store& store) { store.onboardingDone = true; });
    // The phone stays listed, so the phone poll running beside the clock keeps the session.
    buildWithListedPhone(harness);
    ASSERT_EQ(harness.model->devicePoll().phase(), DevicePhase::ready());
    harness.model->placeChoice().setMapRegion({48.8584, 2.2945, 0.05, 0.05});
    harness.goLive(harness.place(QStringLiteral("Tower"), 48.8584, 2.2945), harness.now.addSecs(3600));
    UpdaterController updater([](const QUrl&) { return true; });
    MainWindow window(*harness.model, updater, WindowContent::standard(offlineMapServices()), [] {});
    window.show();
    testsupport::SteppedAnimationClock clock;
    stepSomeFrames(clock);
    PaintLog painted(window);

    // On screen the live marker's pulse and the inspector's status dot repaint frame after frame.
    stepSomeFrames(clock);
    EXPECT_TRUE(painted.areas().contains(QStringLiteral("quillo::MapView#mapView")))
        << painted.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(window.onScreen());

    window.showMinimized();
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_FALSE(window.onScreen());
    painted.clear();
    for (int second = 1; second <= 3; ++second) {
        const QString before = harness.model->sessionControls().remainingLabel();
        harness.now = harness.now.addSecs(1);
        AppModelProbe::tick(*harness.model);
        stepSomeFrames(clock);
        EXPECT_NE(harness.model->sessionControls().remainingLabel(), before) << "the clock goes on";
    }
    EXPECT_TRUE(harness.model->sessionRecord().session().has_value());
    EXPECT_TRUE(painted.areas().isEmpty()) << painted.lines().join(QLatin1Char('\n')).toStdString();

    // Back on screen the window paints afresh and the pulse goes on.
    window.showNormal();
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_TRUE(window.onScreen());
    EXPECT_FALSE(painted.areas().isEmpty());
    painted.clear();
    stepSomeFrames(clock);
    EXPECT_TRUE(painted.areas().contains(QStringLiteral("quillo::MapView#mapView")))
        << painted.lines().join(QLatin1Char('\n')).toStdString();
    window.allowClose();
}

} // namespace
