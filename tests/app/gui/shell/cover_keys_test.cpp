// Keys while a sheet or the first-run guide covers the window, typed as a user types them (to the window, which
// hands them to a shortcut or to the focused control): Return belongs to the top layer only, the main area's
// shortcuts do nothing beneath a cover, and the focus does not wander under it.
#include "app/gui/kit/sheet_host.h"
#include "app/gui/shell/app_menus.h"
#include "app/gui/shell/main_window.h"
#include "app/gui/shell/root_view.h"
#include "app/gui/shell/update_controller.h"
#include "app/gui/shell/window_content.h"
#include "app/gui/workspace/inspectors/inspector_column.h"
#include "tests/app/core/appmodel/support/app_model_probe.h"

#include "core_harness.h"
#include "support/shell_harness.h"
#include "tests/support/event_drain.h"
#include "ui_test_support.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using namespace quillo;

using namespace coretest;

namespace {

struct KeyRig : CoreHarness {
    explicit KeyRig(bool guideDone)
        : CoreHarness([guideDone](Store& store) { store.onboardingDone = guideDone; })
        , updater([](const QUrl&) { return true; })
    {
        build();
        // The phone the model's own polls find once the window starts it: an iPhone on USB, ready.
        engine->devices = {iPhone(QStringLiteral("UDID-1"))};
        window = std::make_unique<MainWindow>(*model, updater,
                                              WindowContent::standard(shelltest::offlineMapServices(), updater), [] {});
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        EXPECT_TRUE(
            settle([&] { return model->devicePoll().phone() && model->devicePoll().phase() == DevicePhase::ready(); }));
        settleView();
    }
    ~KeyRig() { window->allowClose(); }

    void settleView()
    {
        for (int turn = 0; turn < 6; ++turn) {
            QCoreApplication::processEvents();
        }
    }

    // A key as the user types it: to the window, not to a chosen widget.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window->windowHandle(), key, modifiers);
        settleView();
    }

    RootView& root() const { return window->rootView(); }
    QWidget* guide() const { return root().onboarding(); }

    bool focusIn(const QWidget* layer) const
    {
        const QWidget* focus = QApplication::focusWidget();
        return focus && (focus == layer || layer->isAncestorOf(focus));
    }

    // Whether anything started to move the phone.
    bool phoneMoved() const
    {
        return model->sessionRecord().session() || model->busy() != Busy::idle || model->joystick().joystickBearing();
    }

    // Counts the presses of the current inspector's buttons (a shortcut presses its button at once and clicks it
    // a moment later).
    void countInspectorPresses()
    {
        for (QAbstractButton* button : root().inspector()->findChildren<QAbstractButton*>()) {
            QObject::connect(button, &QAbstractButton::pressed, [this] { ++inspectorPresses; });
        }
    }
    int inspectorPresses = 0;

    uitest::AnimationsOff still;
    UpdaterController updater;
    std::unique_ptr<MainWindow> window;
};

TEST(CoverKeys, ReturnOverAboutClosesTheSheetAndLeavesTheGuideBehindItAlone)
{
    KeyRig rig(false);
    ASSERT_NE(rig.guide(), nullptr);
    ASSERT_TRUE(rig.guide()->isVisible());
    ASSERT_EQ(rig.model->phoneSetup().onboardingStep(), OnboardingStep::welcome);

    rig.model->setShowAboutSheet(true);
    rig.settleView();
    ASSERT_NE(rig.root().sheet(), nullptr);
    rig.press(Qt::Key_Return);
    EXPECT_FALSE(rig.model->showAboutSheet());
    EXPECT_EQ(rig.root().sheet(), nullptr);
    EXPECT_EQ(rig.model->phoneSetup().onboardingStep(), OnboardingStep::welcome);

    // With the sheet gone the keyboard is the guide's again: Return is its default action.
    EXPECT_TRUE(rig.focusIn(rig.guide()));
    rig.press(Qt::Key_Return);
    EXPECT_EQ(rig.model->phoneSetup().onboardingStep(), OnboardingStep::connect);
}

// Only a plain Return (or the keypad's Enter) is the default action: with a modifier held it neither closes a sheet
// nor moves the guide on, also while "Change Location Here" (Ctrl+Return) is disabled and leaves the key alone.
TEST(CoverKeys, ReturnWithAModifierIsNoDefaultAction)
{
    KeyRig rig(false);
    ASSERT_TRUE(rig.guide()->isVisible());
    ASSERT_EQ(rig.model->phoneSetup().onboardingStep(), OnboardingStep::welcome);
    ASSERT_FALSE(rig.window->menus().action(QStringLiteral("changeLocationHereAction"))->isEnabled());
    const Qt::KeyboardModifiers modifiers[] = {Qt::ControlModifier, Qt::AltModifier, Qt::ShiftModifier,
                                               Qt::ControlModifier | Qt::ShiftModifier};
    for (const Qt::KeyboardModifiers held : modifiers) {
        rig.press(Qt::Key_Return, held);
        rig.press(Qt::Key_Enter, held | Qt::KeypadModifier);
    }
    EXPECT_EQ(rig.model->phoneSetup().onboardingStep(), OnboardingStep::welcome);

    rig.model->setShowAboutSheet(true);
    rig.settleView();
    ASSERT_NE(rig.root().sheet(), nullptr);
    for (const Qt::KeyboardModifiers held : modifiers) {
        rig.press(Qt::Key_Return, held);
    }
    EXPECT_TRUE(rig.model->showAboutSheet());
    EXPECT_NE(rig.root().sheet(), nullptr);
    EXPECT_EQ(rig.model->phoneSetup().onboardingStep(), OnboardingStep::welcome);

    // The keypad's Enter closes the sheet, and then moves the guide on.
    rig.press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(rig.model->showAboutSheet());
    EXPECT_EQ(rig.model->phoneSetup().onboardingStep(), OnboardingStep::welcome);
    rig.press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(rig.model->phoneSetup().onboardingStep(), OnboardingStep::connect);
}

TEST(CoverKeys, ReturnOverTheAndroidToolsSheetFromConnectClosesTheSheetOnly)
{
    KeyRig rig(false);
    rig.model->phoneSetup().setOnboardingStep(OnboardingStep::connect);
    rig.settleView();
    ASSERT_TRUE(rig.model->phoneSetup().onboardingCanContinue());
    auto* tools = rig.guide()->findChild<QAbstractButton*>(QStringLiteral("androidToolsButton"));
    ASSERT_NE(tools, nullptr);
    tools->click();
    rig.settleView();
    ASSERT_TRUE(rig.model->showAndroidSetupSheet());
    ASSERT_NE(rig.root().sheet(), nullptr);

    rig.press(Qt::Key_Return);
    EXPECT_FALSE(rig.model->showAndroidSetupSheet());
    EXPECT_EQ(rig.model->phoneSetup().onboardingStep(), OnboardingStep::connect);
}

TEST(CoverKeys, AltArrowsDoNotMoveThePhoneFromUnderASheet)
{
    KeyRig rig(true);
    rig.press(Qt::Key_3, Qt::ControlModifier);
    ASSERT_EQ(rig.root().inspector()->objectName(), QStringLiteral("joystickInspector"));
    rig.countInspectorPresses();

    rig.model->setShowAboutSheet(true);
    rig.settleView();
    ASSERT_NE(rig.root().sheet(), nullptr);
    for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right}) {
        rig.press(key, Qt::AltModifier);
    }
    EXPECT_EQ(rig.inspectorPresses, 0);
    EXPECT_FALSE(rig.phoneMoved());
    EXPECT_NE(rig.root().sheet(), nullptr);

    // Uncovered, the same keys nudge the phone.
    rig.press(Qt::Key_Escape);
    ASSERT_EQ(rig.root().sheet(), nullptr);
    rig.press(Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(rig.inspectorPresses, 1);
    EXPECT_TRUE(settle([&] { return rig.phoneMoved(); }));
}

TEST(CoverKeys, AltArrowsDoNotMoveThePhoneFromUnderTheGuide)
{
    KeyRig rig(false);
    ASSERT_TRUE(rig.guide()->isVisible());
    // Beneath the guide the menu's keys do nothing either: the section is chosen as the model would choose it.
    rig.model->placeChoice().setSection(AppSection::joystick);
    rig.settleView();
    ASSERT_EQ(rig.root().inspector()->objectName(), QStringLiteral("joystickInspector"));
    rig.countInspectorPresses();
    for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right}) {
        rig.press(key, Qt::AltModifier);
    }
    EXPECT_EQ(rig.inspectorPresses, 0);
    EXPECT_FALSE(rig.phoneMoved());
    EXPECT_EQ(rig.model->phoneSetup().onboardingStep(), OnboardingStep::welcome);
}

enum class Cover { about, troubleshooting, androidSetup, developerConfirm, guide };

const struct {
    Cover cover;
    const char* name;
} covers[] = {{Cover::about, "About"},
              {Cover::troubleshooting, "Troubleshooting"},
              {Cover::androidSetup, "Android tools"},
              {Cover::developerConfirm, "the Developer Mode confirmation"},
              {Cover::guide, "the guide"}};

void raiseCover(KeyRig& rig, Cover cover, bool raised)
{
    switch (cover) {
    case Cover::about:
        rig.model->setShowAboutSheet(raised);
        break;
    case Cover::troubleshooting:
        rig.model->setShowTroubleshootingSheet(raised);
        break;
    case Cover::androidSetup:
        rig.model->setShowAndroidSetupSheet(raised);
        break;
    case Cover::developerConfirm:
        // The inspector's own sheet over the whole window, which the model does not know of.
        qobject_cast<InspectorColumn*>(rig.root().inspector())->setConfirmDeveloper(raised);
        break;
    case Cover::guide:
        if (raised) {
            rig.model->phoneSetup().setShowOnboarding(true);
        } else {
            rig.model->phoneSetup().skipOnboarding();
        }
        break;
    }
    rig.settleView();
}

// The starts of a location the phone was sent.
QStringList startsSent(const KeyRig& rig)
{
    return rig.engine->calls.filter(QRegularExpression(QStringLiteral("^(start|write) ")));
}

// The menu's items act on the window, and a sheet or the guide covers it: beneath a cover their keys do nothing and
// the menu shows them unavailable, all but Quit. The phone hears of none of them; uncovered, the same key starts.
TEST(CoverKeys, TheMenusKeysDoNothingBeneathACover)
{
    for (const auto& [cover, coverName] : covers) {
        SCOPED_TRACE(coverName);
        KeyRig rig(true);
        rig.model->placeChoice().select(rig.place(QStringLiteral("Tower"), 48.85837, 2.29448), false);
        rig.settleView();
        ASSERT_TRUE(rig.window->menus().action(QStringLiteral("changeLocationHereAction"))->isEnabled());
        raiseCover(rig, cover, true);
        ASSERT_TRUE(cover == Cover::guide              ? rig.guide() && rig.guide()->isVisible()
                    : cover == Cover::developerConfirm ? coveredBySheet(&rig.root())
                                                       : rig.root().sheet() != nullptr);

        for (QAction* item : rig.window->menuBar()->findChildren<QAction*>()) {
            if (!item->objectName().isEmpty()) {
                EXPECT_EQ(item->isEnabled(), item->objectName() == QStringLiteral("quitAction"))
                    << item->objectName().toStdString();
            }
        }
        rig.press(Qt::Key_Return, Qt::ControlModifier);
        rig.press(Qt::Key_2, Qt::ControlModifier);
        rig.press(Qt::Key_Backslash, Qt::ControlModifier);
        EXPECT_TRUE(testsupport::drainUntilIdle());
        EXPECT_EQ(startsSent(rig), QStringList());
        EXPECT_FALSE(rig.phoneMoved());
        EXPECT_EQ(rig.model->placeChoice().section(), AppSection::change);
        EXPECT_FALSE(rig.model->preferences().sidebarCollapsed());

        raiseCover(rig, cover, false);
        EXPECT_TRUE(rig.window->menus().action(QStringLiteral("changeSectionAction"))->isEnabled());
        rig.press(Qt::Key_Return, Qt::ControlModifier);
        EXPECT_TRUE(settle([&] { return !startsSent(rig).isEmpty(); }));
    }
}

TEST(CoverKeys, TheFocusStaysInTheTopLayer)
{
    KeyRig rig(false);
    // Tab through the guide and past its last control: the focus never lands on the window beneath.
    for (int tab = 0; tab < 24; ++tab) {
        rig.press(Qt::Key_Tab);
        ASSERT_TRUE(rig.focusIn(rig.guide())) << "tab " << tab;
    }
    // "Find a Place" asks for the search field beneath the guide; the keyboard stays with the guide.
    rig.press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(rig.focusIn(rig.guide()));

    rig.model->setShowTroubleshootingSheet(true);
    rig.settleView();
    SheetHost* host = rig.root().sheetHost();
    ASSERT_TRUE(host->isPresented());
    for (int tab = 0; tab < 24; ++tab) {
        rig.press(Qt::Key_Tab);
        ASSERT_TRUE(rig.focusIn(host)) << "tab " << tab;
    }
}

// At start no control holds the keyboard focus: Space right after start presses nothing (the first stop is "Collapse
// sidebar"), and Tab goes to that first stop, where Space then acts.
TEST(CoverKeys, TheWindowStartsWithNoControlFocused)
{
    KeyRig rig(true);
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus == nullptr || focus == rig.window.get()) << focus->objectName().toStdString();
    rig.press(Qt::Key_Space);
    rig.press(Qt::Key_Return);
    EXPECT_FALSE(rig.model->preferences().sidebarCollapsed());
    EXPECT_EQ(startsSent(rig), QStringList());

    rig.press(Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("sidebarCollapseButton"));
    rig.press(Qt::Key_Space);
    EXPECT_TRUE(rig.model->preferences().sidebarCollapsed());
}

// The objects a screen reader meets walking the window's accessibility tree from the window down.
QList<QObject*> readableObjects(QWidget* window)
{
    QList<QObject*> found;
    QList<QAccessibleInterface*> pending{QAccessible::queryAccessibleInterface(window)};
    while (!pending.isEmpty()) {
        QAccessibleInterface* face = pending.takeLast();
        if (face == nullptr) {
            continue;
        }
        found.append(face->object());
        for (int child = 0; child < face->childCount(); ++child) {
            pending.append(face->child(child));
        }
    }
    return found;
}

// The readable objects that are the window's controls beneath the guide: in the sidebar, the map pane or the
// inspector.
QStringList beneathTheGuide(KeyRig& rig)
{
    QStringList beneath;
    for (QObject* object : readableObjects(rig.window.get())) {
        auto* widget = qobject_cast<QWidget*>(object);
        for (QWidget* view : {rig.root().sidebar(), rig.root().mapPane(), rig.root().inspector()}) {
            if (widget && (widget == view || view->isAncestorOf(widget))) {
                beneath << QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char('#') +
                               widget->objectName();
            }
        }
    }
    return beneath;
}

// While the guide covers the window, a screen reader finds the guide's controls and none of the window's beneath
// it, which no one can see or reach then; once the guide is gone, they are there again.
TEST(CoverKeys, AScreenReaderFindsOnlyTheGuideWhileItCoversTheWindow)
{
    KeyRig rig(false);
    ASSERT_TRUE(rig.guide()->isVisible());
    const QList<QObject*> read = readableObjects(rig.window.get());
    EXPECT_TRUE(read.contains(rig.guide()->findChild<QWidget*>(QStringLiteral("primaryButton"))));
    EXPECT_TRUE(read.contains(rig.window->menuBar()));
    const QStringList beneath = beneathTheGuide(rig);
    EXPECT_TRUE(beneath.isEmpty()) << beneath.join(QStringLiteral(", ")).toStdString();

    auto* skip = rig.guide()->findChild<QAbstractButton*>(QStringLiteral("skipSetupButton"));
    ASSERT_NE(skip, nullptr);
    skip->click();
    rig.settleView();
    ASSERT_FALSE(rig.guide()->isVisible());
    EXPECT_TRUE(readableObjects(rig.window.get())
                    .contains(rig.root().inspector()->findChild<QWidget*>(QStringLiteral("changeLocationButton"))));
    EXPECT_FALSE(beneathTheGuide(rig).isEmpty());
}

} // namespace
