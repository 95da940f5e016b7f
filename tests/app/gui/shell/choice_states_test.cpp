// What a screen reader learns of the window's choices: the chosen session length, map style, pace, appearance and
// library tab each say they are checkable and whether they are checked, and a change of the choice is announced on
// both the option left and the option taken. A reader's "toggle" chooses as a click does. (The sidebar's sections
// are a list with one item selected: screen_reader_test.cpp.)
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
