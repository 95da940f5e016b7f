// The main window as a keyboard user meets it: Tab goes round every stop, each one shows that it has the focus
// (it paints differently than without it) and says what it is (a non-empty accessible name). Over a sheet or the
// first-run guide the round stays within it; and where only the mouse was used, no control shows the ring.
#include "app/core/model/case_names.h"
#include "app/gui/kit/sheet_host.h"
#include "app/gui/shell/app_menus.h"
#include "app/gui/shell/main_window.h"
#include "app/gui/shell/root_view.h"
#include "app/gui/shell/update_controller.h"
#include "app/gui/shell/window_content.h"
#include "tests/app/core/appmodel/support/app_model_probe.h"

#include "core_harness.h"
#include "support/shell_harness.h"
#include "tests/support/event_drain.h"
#include "ui_test_support.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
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

bool isTextEntry(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
}

// How a stop looks. A text entry's own pixels change with its caret, which is no ring: its look is what lies
// around it in the box that frames it.
QImage lookOf(QWidget* stop)
{
    if (!isTextEntry(stop)) {
        return stop->grab().toImage();
    }
    QWidget* frame = stop->parentWidget();
    QImage image = frame->grab().toImage();
    QPainter painter(&image);
    painter.fillRect(QRect(stop->mapTo(frame, QPoint()), stop->size()), Qt::black);
    return image;
}

// Whether the focused widget looks different once it lost the focus (the focus is given back afterwards).
bool ringShown(QWidget* focused)
{
    testsupport::drainUntilIdle();
    const QImage focusedLook = lookOf(focused);
    focused->clearFocus();
    testsupport::drainUntilIdle();
    const QImage plainLook = lookOf(focused);
    focused->setFocus(Qt::OtherFocusReason);
    return focusedLook != plainLook;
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
        stops.append(Stop{focused, ringShown(focused), accessibleNameOf(focused), focusedLook});
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    return stops;
}

struct Findings {
    QStringList unseen;
    QStringList nameless;
    QStringList all;
};

Findings judge(const QList<Stop>& stops)
{
    Findings found;
    for (const Stop& stop : stops) {
        found.all << describe(stop.widget) + QStringLiteral(" '") + stop.name + QLatin1Char('\'');
        if (!stop.ringShown) {
            found.unseen << describe(stop.widget);
        }
        if (stop.name.isEmpty()) {
            found.nameless << describe(stop.widget);
        }
    }
    return found;
}

// A window over a model with a chosen place, a favorite and a history entry, so every screen shows its controls.
struct RoundRig {
    explicit RoundRig(AppSection section, bool collapsed = false)
        : harness([this](Store& store) {
            store.onboardingDone = true;
            store.favorites = {tower};
            store.remember(tower);
        })
        , updater([](const QUrl&) { return true; })
    {
        harness.build();
        harness.model->setMapRegion({48.8584, 2.2945, 0.05, 0.05});
        harness.model->select(tower, false);
        harness.model->setSection(section);
        AppModelProbe::setSidebarCollapsed(*harness.model, collapsed);
        window = std::make_unique<MainWindow>(*harness.model, updater,
                                              WindowContent::standard(offlineMapServices(), updater), [] {});
        window->resize(1220, 780);
        window->show();
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        EXPECT_TRUE(testsupport::drainUntilIdle());
    }
    ~RoundRig() { window->allowClose(); }

    const Place tower{QUuid::createUuid(), QStringLiteral("Tower"), QStringLiteral("Paris"), 48.8584, 2.2945};
    CoreHarness harness;
    UpdaterController updater;
    std::unique_ptr<MainWindow> window;
};

class KeyboardRound : public ::testing::TestWithParam<AppSection> {};

TEST_P(KeyboardRound, EveryStopShowsItsFocusAndHasAName)
{
    RoundRig rig(GetParam());
    const QList<Stop> stops = tabRound(*rig.window);
    ASSERT_GE(stops.size(), 10);
    const Findings found = judge(stops);
    for (const Stop& stop : stops) {
        // What a keyboard user sees on the stops that showed nothing before.
        static const QStringList shown = {QStringLiteral("sidebarRow_route"), QStringLiteral("sidebarCollapseButton"),
                                          QStringLiteral("zoomInButton"), QStringLiteral("mapStyleHybrid")};
        if (GetParam() == AppSection::change && shown.contains(stop.widget->objectName())) {
            quillo::uitest::saveScreenshot(stop.focusedLook, QStringLiteral("keyboard"),
                                           QStringLiteral("focused-") + stop.widget->objectName());
        }
    }
    EXPECT_TRUE(found.unseen.isEmpty()) << "no visible focus: " << found.unseen.join(QStringLiteral(", ")).toStdString()
                                        << "\nstops: " << found.all.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(found.nameless.isEmpty())
        << "no accessible name: " << found.nameless.join(QStringLiteral(", ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, KeyboardRound,
                         ::testing::Values(AppSection::change, AppSection::route, AppSection::joystick,
                                           AppSection::favorites, AppSection::history, AppSection::settings),
                         [](const auto& info) { return caseName(info.param).toStdString(); });

// The collapsed sidebar's stops: its rows, the expand button and the phone tile.
TEST(KeyboardRoundCollapsed, EveryStopShowsItsFocusAndHasAName)
{
    RoundRig rig(AppSection::change, true);
    const QList<Stop> stops = tabRound(*rig.window);
    const Findings found = judge(stops);
    EXPECT_TRUE(std::any_of(stops.begin(), stops.end(), [](const Stop& stop) {
        return stop.widget->objectName() == QStringLiteral("deviceCollapsedTile");
    })) << found.all.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(found.unseen.isEmpty()) << "no visible focus: " << found.unseen.join(QStringLiteral(", ")).toStdString()
                                        << "\nstops: " << found.all.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(found.nameless.isEmpty())
        << "no accessible name: " << found.nameless.join(QStringLiteral(", ")).toStdString();
}

// What covers the window: one of the three sheets, or the guide at one of its steps.
struct Cover {
    const char* what;
    std::function<void(AppModel&)> open;
};

Cover guideAt(const char* what, OnboardingStep step)
{
    return Cover{what, [step](AppModel& model) {
                     model.setOnboardingStep(step);
                     model.setShowOnboarding(true);
                 }};
}

class KeyboardRoundOver : public ::testing::TestWithParam<Cover> {};

// Every stop of a sheet or of the guide shows the ring when Tab reaches it and has a name; the round goes from the
// last stop back to the first within the cover, and nothing that merely holds the focus is a stop.
TEST_P(KeyboardRoundOver, EveryStopShowsItsFocusAndHasAName)
{
    RoundRig rig(AppSection::change);
    // A failure to show in Troubleshooting's diagnostic box.
    AppModelProbe::setTechnical(*rig.harness.model, QStringLiteral("Developer Mode query failed"));
    GetParam().open(*rig.harness.model);
    ASSERT_TRUE(testsupport::drainUntilIdle());
    RootView& root = rig.window->rootView();
    QWidget* cover = root.sheet() ? static_cast<QWidget*>(root.sheetHost()) : root.onboarding();
    ASSERT_NE(cover, nullptr);
    ASSERT_TRUE(cover->isVisible());

    const QList<Stop> stops = tabRound(*rig.window);
    ASSERT_GE(stops.size(), 2);
    const Findings found = judge(stops);
    QStringList outside;
    for (const Stop& stop : stops) {
        if (!cover->isAncestorOf(stop.widget)) {
            outside << describe(stop.widget);
        }
    }
    EXPECT_TRUE(outside.isEmpty()) << "stops beneath the cover: " << outside.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(found.unseen.isEmpty()) << "no visible focus: " << found.unseen.join(QStringLiteral(", ")).toStdString()
                                        << "\nstops: " << found.all.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(found.nameless.isEmpty())
        << "no accessible name: " << found.nameless.join(QStringLiteral(", ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    EveryCover, KeyboardRoundOver,
    ::testing::Values(Cover{"about", [](AppModel& model) { model.setShowAboutSheet(true); }},
                      Cover{"troubleshooting", [](AppModel& model) { model.setShowTroubleshootingSheet(true); }},
                      Cover{"androidTools", [](AppModel& model) { model.setShowAndroidSetupSheet(true); }},
                      guideAt("guideWelcome", OnboardingStep::welcome),
                      guideAt("guideConnect", OnboardingStep::connect), guideAt("guideTrust", OnboardingStep::trust),
                      guideAt("guideDeveloper", OnboardingStep::developer),
                      guideAt("guideReady", OnboardingStep::ready)),
    [](const auto& info) { return std::string(info.param.what); });

// Opening the guide from the menu and leaving it with a click on "Skip setup": the focus moves on as the guide goes,
// but no key was pressed, so no control shows the keyboard's ring.
TEST(KeyboardRoundMouseOnly, NoRingShowsAfterTheGuideIsSkippedByMouse)
{
    RoundRig rig(AppSection::change);
    rig.window->menus().action(QStringLiteral("setupGuideAction"))->trigger();
    ASSERT_TRUE(testsupport::drainUntilIdle());
    QWidget* guide = rig.window->rootView().onboarding();
    ASSERT_NE(guide, nullptr);
    ASSERT_TRUE(guide->isVisible());
    auto* skip = guide->findChild<QWidget*>(QStringLiteral("skipSetupButton"));
    ASSERT_NE(skip, nullptr);
    QTest::mouseClick(skip, Qt::LeftButton, Qt::NoModifier, skip->rect().center());
    ASSERT_TRUE(testsupport::drainUntilIdle());
    ASSERT_FALSE(guide->isVisible());

    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_FALSE(guide->isAncestorOf(focused));
    EXPECT_FALSE(ringShown(focused)) << describe(focused).toStdString();
}

} // namespace
