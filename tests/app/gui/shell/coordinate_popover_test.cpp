// The coordinate popover of the Change Location column in the whole window: it goes with the column that opened it.
// A section switch from the keyboard deletes the column; a popover left open over the window would point at a
// deleted button, and typing into it would reach that button.
#include "app/gui/kit/popover.h"
#include "app/gui/shell/main_window.h"
#include "app/gui/shell/update_controller.h"
#include "app/gui/shell/window_content.h"
#include "app/gui/workspace/inspectors/coordinate_jump.h"

#include "core_harness.h"
#include "support/shell_harness.h"
#include "tests/support/event_drain.h"
#include "ui_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

using namespace quillo;
using namespace coretest;
using namespace shelltest;

TEST(CoordinatePopover, GoesWithItsColumnWhenTheKeyboardSwitchesSections)
{
    uitest::AnimationsOff still;
    const Place tower{QUuid::createUuid(), QStringLiteral("Tower"), QStringLiteral("Paris"), 48.8584, 2.2945};
    CoreHarness harness([&tower](Store& store) { store.onboardingDone = true; });
    harness.build();
    harness.showReadyPhone();
    harness.model->select(tower, false);
    UpdaterController updater([](const QUrl&) { return true; });
    MainWindow window(*harness.model, updater, WindowContent::standard(offlineMapServices()), [] {});
    window.resize(1220, 780);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    for (const Qt::Key other : {Qt::Key_2, Qt::Key_3, Qt::Key_2}) {
        ASSERT_TRUE(testsupport::drainUntilIdle());
        auto* scope = window.findChild<QAbstractButton*>(QStringLiteral("enterExactCoordinatesButton"));
        ASSERT_TRUE(scope);
        scope->click();
        ASSERT_TRUE(testsupport::drainUntilIdle());
        ASSERT_EQ(window.findChildren<Popover*>().size(), 1);
        ASSERT_TRUE(window.findChild<Popover*>()->isOpen());

        QTest::keyClick(&window, other, Qt::ControlModifier);
        ASSERT_TRUE(testsupport::drainUntilIdle());
        ASSERT_NE(harness.model->section(), AppSection::change);
        const QList<Popover*> left = window.findChildren<Popover*>();
        EXPECT_TRUE(left.isEmpty()) << "a popover outlived its column";
        // What a user could still do with one: submit text that does not parse, which re-fits it to its anchor.
        for (Popover* popover : left) {
            if (auto* jump = popover->findChild<CoordinateJump*>()) {
                jump->field()->selectAll();
                QTest::keyClicks(jump->field(), QStringLiteral("abc"));
                QTest::keyClick(jump->field(), Qt::Key_Return);
                testsupport::drainUntilIdle();
            }
        }
        QTest::keyClick(&window, Qt::Key_1, Qt::ControlModifier);
        ASSERT_EQ(harness.model->section(), AppSection::change);
    }
    window.allowClose();
}
