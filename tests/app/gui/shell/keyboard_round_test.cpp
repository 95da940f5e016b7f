// The main window as a keyboard user meets it: Tab goes round every stop, each one shows that it has the focus
// (it paints differently than without it) and says what it is (a non-empty accessible name).
#include "app/core/model/case_names.h"
#include "app/gui/shell/main_window.h"
#include "app/gui/shell/update_controller.h"
#include "app/gui/shell/window_content.h"
#include "tests/app/core/appmodel/support/app_model_probe.h"

#include "core_harness.h"
#include "support/shell_harness.h"
#include "tests/support/event_drain.h"
#include "ui_test_support.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

using namespace quillo;
using namespace coretest;
using namespace shelltest;

namespace {

QString describe(const QWidget* widget)
{
    return QStringLiteral("%1#%2").arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName());
}

QString accessibleNameOf(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name).trimmed() : QString();
}

struct Stop {
    QWidget* widget = nullptr;
    bool ringShown = false;
    QString name;
    QImage focusedLook;
};

// Tabs from the window's first stop until the focus comes back to it, recording each stop as it looks with the
// keyboard focus and as it looks once that focus is gone.
QList<Stop> tabRound(QWidget& window)
{
    QList<Stop> stops;
    QWidget* first = nullptr;
    for (int press = 0; press < 80; ++press) {
        QWidget* focused = QApplication::focusWidget();
        if (focused == nullptr) {
            QTest::keyClick(&window, Qt::Key_Tab);
            continue;
        }
        if (focused == first) {
            break;
        }
        if (first == nullptr) {
            // The window hands its first stop the focus when it opens, not the keyboard: as Tab would.
            first = focused;
            focused->clearFocus();
            focused->setFocus(Qt::TabFocusReason);
        }
        testsupport::drainUntilIdle();
        const QImage focusedLook = focused->grab().toImage();
        focused->clearFocus();
        testsupport::drainUntilIdle();
        const QImage plainLook = focused->grab().toImage();
        stops.append(Stop{focused, focusedLook != plainLook, accessibleNameOf(focused), focusedLook});
        focused->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    return stops;
}

class KeyboardRound : public ::testing::TestWithParam<AppSection> {};

TEST_P(KeyboardRound, EveryStopShowsItsFocusAndHasAName)
{
    // A chosen place, a favorite and a history entry, so every screen shows its controls.
    const Place tower{QUuid::createUuid(), QStringLiteral("Tower"), QStringLiteral("Paris"), 48.8584, 2.2945};
    CoreHarness harness([&tower](Store& store) {
        store.onboardingDone = true;
        store.favorites = {tower};
        store.remember(tower);
    });
    harness.build();
    harness.model->setMapRegion({48.8584, 2.2945, 0.05, 0.05});
    harness.model->select(tower, false);
    harness.model->setSection(GetParam());
    UpdaterController updater([](const QUrl&) { return true; });
    MainWindow window(*harness.model, updater, WindowContent::standard(offlineMapServices()), [] {});
    window.resize(1220, 780);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(testsupport::drainUntilIdle());

    const QList<Stop> stops = tabRound(window);
    ASSERT_GE(stops.size(), 10);
    QStringList unseen;
    QStringList nameless;
    QStringList all;
    for (const Stop& stop : stops) {
        all << describe(stop.widget) + QStringLiteral(" '") + stop.name + QLatin1Char('\'');
        if (!stop.ringShown) {
            unseen << describe(stop.widget);
        }
        if (stop.name.isEmpty()) {
            nameless << describe(stop.widget);
        }
        // What a keyboard user sees on the stops that showed nothing before.
        static const QStringList shown = {QStringLiteral("sidebarRow_route"), QStringLiteral("sidebarCollapseButton"),
                                          QStringLiteral("zoomInButton"), QStringLiteral("mapStyleHybrid")};
        if (GetParam() == AppSection::change && shown.contains(stop.widget->objectName())) {
            quillo::uitest::saveScreenshot(stop.focusedLook, QStringLiteral("keyboard"),
                                           QStringLiteral("focused-") + stop.widget->objectName());
        }
    }
    EXPECT_TRUE(unseen.isEmpty()) << "no visible focus: " << unseen.join(QStringLiteral(", ")).toStdString()
                                  << "\nstops: " << all.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(nameless.isEmpty()) << "no accessible name: " << nameless.join(QStringLiteral(", ")).toStdString();
    window.allowClose();
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, KeyboardRound,
                         ::testing::Values(AppSection::change, AppSection::route, AppSection::joystick,
                                           AppSection::favorites, AppSection::history, AppSection::settings),
                         [](const auto& info) { return caseName(info.param).toStdString(); });

} // namespace
