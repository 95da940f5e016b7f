// The one-second clock during a live session repaints only the texts that show time. Those live in the map pane
// and the inspectors; the window's frame (sidebar, phone card, root view, the columns' containers) shows none, so
// a tick repaints nothing of it, in either sidebar form and in every kind of section.
#include "app/gui/shell/main_window.h"
#include "app/gui/shell/root_view.h"
#include "app/gui/shell/update_controller.h"
#include "app/gui/shell/window_content.h"
#include "tests/app/core/appmodel/support/app_model_probe.h"

#include "core_harness.h"
#include "support/paint_log.h"
#include "support/shell_harness.h"
#include "ui_test_support.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace quillo;

using namespace coretest;
using namespace shelltest;

namespace {

void turnLoop()
{
    for (int turn = 0; turn < 6; ++turn) {
        QCoreApplication::processEvents();
    }
}

} // namespace

TEST(ClockTick, TheFrameRepaintsNothingDuringASession)
{
    quillo::uitest::AnimationsOff still;
    for (const bool collapsed : {false, true}) {
        for (const AppSection section :
             {AppSection::change, AppSection::route, AppSection::joystick, AppSection::favorites}) {
            SCOPED_TRACE(testing::Message() << "collapsed " << collapsed << " section " << int(section));
            CoreHarness harness([](Store& store) { store.onboardingDone = true; });
            // The phone stays listed, so the phone poll running beside the clock finds nothing new.
            harness.engine->devices = {ListedDevice{QStringLiteral("UDID-1"),
                                                    QStringLiteral("iPhone17,1"),
                                                    QStringLiteral("18.2"),
                                                    {QStringLiteral("USB")}}};
            harness.build();
            run(AppModelProbe::refresh(*harness.model));
            ASSERT_EQ(harness.model->devicePoll().phase(), DevicePhase::ready());
            harness.model->placeChoice().setSection(section);
            AppModelProbe::setSidebarCollapsed(*harness.model, collapsed);
            harness.goLive(harness.place(QStringLiteral("Tower"), 48.85, 2.29), harness.now.addSecs(3600));
            UpdaterController updater([](const QUrl&) { return true; });
            MainWindow window(*harness.model, updater, WindowContent::standard(offlineMapServices()), [] {});
            window.setAttribute(Qt::WA_DontShowOnScreen);
            window.show();
            turnLoop();
            PaintLog painted(window);
            const RootView& root = window.rootView();
            painted.ignoreWithin({root.inspector(), root.libraryPage(), root.mapPane()});
            for (int second = 1; second <= 3; ++second) {
                AppModelProbe::setNow(*harness.model, harness.now.addSecs(second));
                turnLoop();
            }
            EXPECT_TRUE(painted.areas().isEmpty()) << painted.lines().join(QLatin1Char('\n')).toStdString();
            // The log does see the frame repaint when something asks for it.
            root.sidebar()->update();
            turnLoop();
            EXPECT_FALSE(painted.areas().isEmpty());
            window.allowClose();
        }
    }
}
