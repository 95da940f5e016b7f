// What a screen reader learns of the window's choices: the chosen session length, map style, pace, appearance and
// library tab each say they are checkable and whether they are checked, and a change of the choice is announced on
// both the option left and the option taken. A reader's "toggle" chooses as a click does. Each set of choices but the
// library's tabs is a group named by its caption, its options radio buttons. (The sidebar's sections are a list with
// one item selected: screen_reader_test.cpp.)
#include "app/gui/library/settings_components.h"
#include "app/gui/shell/main_window.h"
#include "app/gui/shell/update_controller.h"
#include "app/gui/shell/window_content.h"

#include "core_harness.h"
#include "support/shell_harness.h"
#include "tests/support/event_drain.h"
#include "ui_test_support.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QHash>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

#include <functional>

using namespace quillo;
using namespace coretest;

namespace {

// The changes of checked state of some buttons. Qt announces each one to screen readers from setChecked() (a
// QAccessibleStateChangeEvent, sent beside toggled()); the offscreen platform has no accessibility bridge that would
// hand those events on, so the changes are counted by their signal.
class Announcements {
public:
    void watch(QAbstractButton* button)
    {
        QObject::connect(button, &QAbstractButton::toggled, button, [this, button] { ++m_changes[button]; });
    }
    int checkedChangesOf(const QObject* object) const { return m_changes.value(object); }
    void clear() { m_changes.clear(); }

private:
    QHash<const QObject*, int> m_changes;
};

QAccessible::State stateOf(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->state() : QAccessible::State();
}

struct Choice {
    const char* what;
    AppSection section;
    // The option chosen when the screen opens and another one of the same set.
    std::function<QAbstractButton*(QWidget&)> chosen;
    std::function<QAbstractButton*(QWidget&)> other;
};

std::function<QAbstractButton*(QWidget&)> named(const char* name)
{
    return [name](QWidget& window) { return window.findChild<QAbstractButton*>(QString::fromLatin1(name)); };
}

std::function<QAbstractButton*(QWidget&)> appearanceTile(AppearanceMode mode)
{
    return [mode](QWidget& window) -> QAbstractButton* {
        for (AppearanceTile* tile : window.findChildren<AppearanceTile*>()) {
            if (tile->mode() == mode) {
                return tile;
            }
        }
        return nullptr;
    };
}

class ChoiceStates : public ::testing::TestWithParam<Choice> {};

TEST_P(ChoiceStates, TheChosenOptionIsCheckedAndItsChangeIsAnnounced)
{
    const Choice& choice = GetParam();
    const Place tower{QUuid::createUuid(), QStringLiteral("Tower"), QStringLiteral("Paris"), 48.8584, 2.2945};
    CoreHarness harness([](Store& store) { store.onboardingDone = true; });
    harness.build();
    harness.model->placeChoice().setMapRegion({48.8584, 2.2945, 0.05, 0.05});
    harness.model->placeChoice().select(tower, false);
    harness.model->placeChoice().setSection(choice.section);
    UpdaterController updater([](const QUrl&) { return true; });
    MainWindow window(*harness.model, updater, WindowContent::standard(shelltest::offlineMapServices()), [] {});
    window.resize(1220, 780);
    window.show();
    ASSERT_TRUE(testsupport::drainUntilIdle());

    QAbstractButton* chosen = choice.chosen(window);
    QAbstractButton* other = choice.other(window);
    ASSERT_NE(chosen, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(stateOf(chosen).checkable);
    EXPECT_TRUE(stateOf(chosen).checked);
    EXPECT_TRUE(stateOf(other).checkable);
    EXPECT_FALSE(stateOf(other).checked);

    Announcements announced;
    announced.watch(chosen);
    announced.watch(other);
    other->click();
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_TRUE(stateOf(other).checked);
    EXPECT_FALSE(stateOf(chosen).checked);
    EXPECT_GE(announced.checkedChangesOf(other), 1);
    EXPECT_GE(announced.checkedChangesOf(chosen), 1);

    // A screen reader's toggle of the first option chooses it again, as a click does, and nothing else.
    announced.clear();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(chosen);
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face->actionInterface(), nullptr);
    const QStringList actions = face->actionInterface()->actionNames();
    ASSERT_FALSE(actions.isEmpty());
    face->actionInterface()->doAction(actions.first());
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_TRUE(stateOf(chosen).checked);
    EXPECT_FALSE(stateOf(other).checked);
    EXPECT_GE(announced.checkedChangesOf(chosen), 1);
    window.allowClose();
}

INSTANTIATE_TEST_SUITE_P(
    EveryChoice, ChoiceStates,
    ::testing::Values(
        Choice{"sessionLength", AppSection::change, named("durationPill_oneHour"), named("durationPill_fourHours")},
        Choice{"mapStyle", AppSection::change, named("mapStyleStandard"), named("mapStyleSatellite")},
        Choice{"pace", AppSection::route, named("pacePill-walk"), named("pacePill-drive")},
        Choice{"appearance", AppSection::settings, appearanceTile(AppearanceMode::light),
               appearanceTile(AppearanceMode::dark)},
        Choice{"libraryTab", AppSection::favorites, named("favoritesPlacesTab"), named("favoritesRoutesTab")}),
    [](const auto& info) { return std::string(info.param.what); });

} // namespace

namespace {

// Every interface a screen reader meets walking down from `top`, in reading order.
QList<QAccessibleInterface*> readableUnder(QAccessibleInterface* top)
{
    QList<QAccessibleInterface*> found;
    if (!top) {
        return found;
    }
    found.append(top);
    for (int child = 0; child < top->childCount(); ++child) {
        found += readableUnder(top->child(child));
    }
    return found;
}

// Each shown group of a screen as "name: option, *chosen option, ..." (its radio buttons, the checked ones starred),
// and each shown heading's words.
struct ScreenGroups {
    QStringList groups;
    QStringList headings;
};

ScreenGroups groupsShownOn(QWidget& window)
{
    ScreenGroups read;
    for (QAccessibleInterface* face : readableUnder(QAccessible::queryAccessibleInterface(&window))) {
        if (face->state().invisible) {
            continue;
        }
        if (face->role() == QAccessible::Heading) {
            read.headings << face->text(QAccessible::Name);
        }
        if (face->role() != QAccessible::Grouping) {
            continue;
        }
        QStringList options;
        for (int i = 0; i < face->childCount(); ++i) {
            QAccessibleInterface* option = face->child(i);
            if (option->role() == QAccessible::RadioButton) {
                EXPECT_TRUE(option->state().checkable);
                options << (option->state().checked ? QStringLiteral("*") : QString()) +
                               option->text(QAccessible::Name);
            }
        }
        read.groups << face->text(QAccessible::Name) + QStringLiteral(": ") + options.join(QStringLiteral(", "));
    }
    return read;
}

} // namespace

// Each set of choices is a group named by its caption (or by what it chooses, where it shows none), its options radio
// buttons with exactly the chosen one checked; the captions of Settings and the inspectors are headings.
TEST(ChoiceGroups, EachChoiceIsAGroupOfRadioButtonsWithOneChecked)
{
    const struct {
        AppSection section;
        QStringList groups;
        QStringList headings;
    } screens[] = {
        {AppSection::change,
         {QStringLiteral("Map style: *Map, Hybrid, Satellite"),
          QStringLiteral("Session Duration: 15 min, 30 min, *1 hr, 4 hrs, Custom, Unlimited")},
         {QStringLiteral("Session Duration")}},
        {AppSection::route,
         {QStringLiteral("Map style: *Map, Hybrid, Satellite"), QStringLiteral("Route shape: *Two stops, Multi-stop"),
          QStringLiteral("Path mode: *Follow roads, Straight line"),
          QStringLiteral("Speed: *Walk, Cycle, Drive, Custom"),
          QStringLiteral("At Destination: *Stop, Loop, Round trip"),
          QStringLiteral("Session Duration: 15 min, 30 min, *1 hr, 4 hrs, Custom, Unlimited")},
         {QStringLiteral("Speed"), QStringLiteral("At Destination"), QStringLiteral("Session Duration")}},
        {AppSection::joystick,
         {QStringLiteral("Map style: *Map, Hybrid, Satellite"), QStringLiteral("Speed: *Walk, Cycle, Drive, Custom"),
          QStringLiteral("Session Duration: 15 min, 30 min, *1 hr, 4 hrs, Custom, Unlimited")},
         {QStringLiteral("Speed"), QStringLiteral("Quick Nudge")}},
        {AppSection::settings,
         {QStringLiteral("Appearance: System, *Light, Dark")},
         {QStringLiteral("Connected phone"), QStringLiteral("Appearance"), QStringLiteral("Help and about")}},
    };
    CoreHarness harness([](Store& store) { store.onboardingDone = true; });
    harness.build();
    UpdaterController updater([](const QUrl&) { return true; });
    MainWindow window(*harness.model, updater, WindowContent::standard(shelltest::offlineMapServices()), [] {});
    window.resize(1220, 780);
    window.show();
    for (const auto& screen : screens) {
        SCOPED_TRACE(caseName(screen.section).toStdString());
        harness.model->placeChoice().setSection(screen.section);
        ASSERT_TRUE(testsupport::drainUntilIdle());
        const ScreenGroups read = groupsShownOn(window);
        EXPECT_EQ(read.groups.join(QStringLiteral(" | ")).toStdString(),
                  screen.groups.join(QStringLiteral(" | ")).toStdString());
        for (const QString& heading : screen.headings) {
            EXPECT_TRUE(read.headings.contains(heading)) << heading.toStdString();
        }
    }

    // A choice made elsewhere moves the check.
    harness.model->routeEditor().setRouteLoopMode(RouteLoopMode::roundTrip);
    harness.model->placeChoice().setSection(AppSection::route);
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_TRUE(groupsShownOn(window).groups.contains(QStringLiteral("At Destination: Stop, Loop, *Round trip")));
    window.allowClose();
}
