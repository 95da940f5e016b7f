// Components that read a real model on scripted engines: the action-blocked hint and the duration selector.
#include "app/core/model/store.h"
#include "app/gui/kit/choice_pill.h"
#include "app/gui/workspace/inspectors/action_blocked_hint.h"
#include "app/gui/workspace/inspectors/duration_selector.h"
#include "core_harness.h"
#include "ui_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace quillo {
namespace {

using coretest::CoreHarness;
using coretest::ReadyHarness;
using coretest::settle;

// These must match actionBlockedMessage's texts exactly, because both tests compare whole strings.
const QString pickDestination = QStringLiteral("Search or click the map to pick a destination.");
const QString addWaypoints = QStringLiteral("Add at least two waypoints to simulate a route.");

// One table row holds a label that is printed when the check fails, the inputs, and the expected
// message. An empty optional means the hint stays silent.
struct HintRow {
    const char* what;
    HintInputs inputs;
    std::optional<QString> expected;
};

TEST(ActionBlockedHint, FirstBlockingReasonWins)
{
    // Builds inputs from the phase, whether a place is selected, the stop count and what the
    // action needs. busy, sessionLive and phoneName keep their defaults.
    const auto inputs = [](DevicePhase phase, bool selection, qsizetype stops, bool needsSelection, bool needsRoute) {
        HintInputs in;
        in.phase = phase;
        in.hasSelection = selection;
        in.routeStopCount = stops;
        in.requiresSelection = needsSelection;
        in.requiresRoute = needsRoute;
        return in;
    };
    // The model is pairing with no phone and nothing selected: being busy silences the hint even
    // though every other check would block.
    HintInputs busy = inputs(DevicePhase::noDevice(), false, 0, true, true);
    busy.busy = Busy::pairing;
    // A live session also silences the hint, here even while the phone still needs trust.
    HintInputs live = inputs(DevicePhase::needsTrust(), false, 0, true, true);
    live.sessionLive = true;
    HintInputs unlockNamed = inputs(DevicePhase::needsUnlock(), true, 0, false, false);
    unlockNamed.phoneName = QStringLiteral("Ada's iPhone");
    // The rows show the order of precedence. Busy or live gives no hint. A phone problem beats a
    // missing place ("no phone wins"). A missing place beats a short route ("both missing"). One
    // stop asks for waypoints, while two stops pass. The unlock text names the phone only when
    // phoneName is set.
    const HintRow rows[] = {
        {"ready, no place", inputs(DevicePhase::ready(), false, 0, true, false), pickDestination},
        {"ready, place", inputs(DevicePhase::ready(), true, 0, true, false), std::nullopt},
        {"ready, one stop", inputs(DevicePhase::ready(), true, 1, false, true), addWaypoints},
        {"ready, two stops", inputs(DevicePhase::ready(), true, 2, false, true), std::nullopt},
        {"both missing", inputs(DevicePhase::ready(), false, 0, true, true), pickDestination},
        {"no phone wins", inputs(DevicePhase::noDevice(), true, 0, true, false),
         QStringLiteral("Connect your iPhone via USB to continue.")},
        {"unlock, unknown phone", inputs(DevicePhase::needsUnlock(), true, 0, false, false),
         QStringLiteral("Unlock your phone to continue.")},
        {"unlock, named", unlockNamed, QStringLiteral("Unlock Ada's iPhone to continue.")},
        {"busy", busy, std::nullopt},
        {"live session", live, std::nullopt},
        {"nothing needed", inputs(DevicePhase::ready(), false, 0, false, false), std::nullopt},
    };
    for (const HintRow& row : rows) {
        EXPECT_EQ(actionBlockedMessage(row.inputs), row.expected) << row.what;
    }
}

TEST(ActionBlockedHint, FollowsTheModelAndTakesNoSpaceWhenSilent)
{
    uitest::AnimationsOff still;
    ReadyHarness harness;
    AppModel& model = *harness.model;
    // With the selection cleared, the hint opens on the pick-a-destination text.
    AppModelProbe::setSelected(model, std::nullopt);
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    // Zero margins leave the hint as the column's only content, so the column takes no height once
    // the hint hides.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* hint = new ActionBlockedHint(&model, true, false);
    layout->addWidget(hint);
    auto stage = uitest::stage(column, ColorScheme::light, 300);
    uitest::saveScreenshot(stage.get(), QStringLiteral("kit"), QStringLiteral("action-hint-light"));
    EXPECT_EQ(hint->message(), pickDestination);
    EXPECT_FALSE(hint->isHidden());

    // The hint follows the model's change after events are delivered, so the check polls with
    // settle instead of reading it at once.
    model.placeChoice().select(harness.place(QStringLiteral("Eiffel Tower"), 48.8584, 2.2945), false);
    ASSERT_TRUE(settle([&] { return hint->isHidden(); }));
    EXPECT_EQ(hint->message(), std::nullopt);

    // A place is still selected, so the phone's absence alone brings the hint back, with the
    // connect text.
    AppModelProbe::setPhase(model, DevicePhase::noDevice());
    ASSERT_TRUE(settle([&] { return !hint->isHidden(); }));
    EXPECT_EQ(hint->message(), QStringLiteral("Connect your iPhone via USB to continue."));
    uitest::useScheme(stage.get(), ColorScheme::dark);
    uitest::saveScreenshot(stage.get(), QStringLiteral("kit"), QStringLiteral("action-hint-dark"));

    // A busy model hides the hint again, as in the table's busy row.
    AppModelProbe::setBusy(model, Busy::changing);
    ASSERT_TRUE(settle([&] { return hint->isHidden(); }));
}

// The fixture binds the selector to the model's preferences, stages it and renders it once. This
// lays the pills out before the tests read their y and width.
class DurationSelectorTest : public ::testing::Test {
protected:
    DurationSelectorTest()
    {
        harness.build();
        selector = new DurationSelector(&harness.model->preferences());
        stage = uitest::stage(selector, ColorScheme::light, 300);
        uitest::render(stage.get());
    }

    AppModel& model() { return *harness.model; }
    // The state is re-read from disk, so the test proves the choice was written and not only held
    // in memory.
    SessionLength savedLength()
    {
        // A fresh store reads the state file as the next launch would.
        Store reread(harness.folder.path());
        return reread.length;
    }

    // Members are built in declaration order and destroyed in reverse, so animations are off
    // before the harness and widgets exist and stay off while the stage is torn down.
    uitest::AnimationsOff still;
    CoreHarness harness;
    DurationSelector* selector = nullptr;
    std::unique_ptr<QWidget> stage;
};

// The six choices appear in sessionLengthChoices' order. The eight-hour length has no pill. The
// pills sit in two rows, and all of them are full size.
TEST_F(DurationSelectorTest, OffersSixPillsInOrderAndMarksTheModelsLength)
{
    const QStringList expected{QStringLiteral("15 min"), QStringLiteral("30 min"), QStringLiteral("1 hr"),
                               QStringLiteral("4 hrs"),  QStringLiteral("Custom"), QStringLiteral("Unlimited")};
    QStringList titles;
    for (const auto& [length, label] : sessionLengthChoices()) {
        titles << selector->pill(length)->text();
        // Only the pill matching the model's current length is marked.
        EXPECT_EQ(selector->pill(length)->isSelected(), length == model().preferences().length());
        EXPECT_FALSE(selector->pill(length)->isCompact());
    }
    EXPECT_EQ(titles, expected);
    EXPECT_EQ(selector->pill(SessionLength::eightHours), nullptr);
    // First row 15 min, 30 min, 1 hr; second row below it.
    EXPECT_EQ(selector->pill(SessionLength::fifteen)->y(), selector->pill(SessionLength::oneHour)->y());
    // The second row starts 40 below the first, written as 34 + 6.
    EXPECT_EQ(selector->pill(SessionLength::fourHours)->y() - selector->pill(SessionLength::fifteen)->y(), 34 + 6);
    // The two widths may differ by one pixel from rounding when the row is split.
    EXPECT_NEAR(selector->pill(SessionLength::thirty)->width(), selector->pill(SessionLength::fifteen)->width(), 1);
}

TEST_F(DurationSelectorTest, TappingAPillSetsTheLengthAndSavesIt)
{
    // One click sets the length in the model and writes it to the state file before click returns.
    // The pill's selected look follows later, so that check settles.
    selector->pill(SessionLength::fourHours)->click();
    EXPECT_EQ(model().preferences().length(), SessionLength::fourHours);
    EXPECT_EQ(savedLength(), SessionLength::fourHours);
    ASSERT_TRUE(settle([&] { return selector->pill(SessionLength::fourHours)->isSelected(); }));
    EXPECT_FALSE(selector->pill(SessionLength::oneHour)->isSelected());
    // The selected pill again: the same steps, still selected.
    selector->pill(SessionLength::fourHours)->click();
    EXPECT_EQ(model().preferences().length(), SessionLength::fourHours);
    EXPECT_TRUE(selector->pill(SessionLength::fourHours)->isSelected());
}

TEST_F(DurationSelectorTest, CustomShowsSteppersAndOtherChoicesHideThem)
{
    // Setting custom values does not choose the custom length, so the steppers stay hidden until
    // the custom pill is clicked.
    model().preferences().setCustom(2, 30);
    EXPECT_FALSE(selector->steppersShown());
    selector->pill(SessionLength::custom)->click();
    ASSERT_TRUE(settle([&] { return selector->steppersShown(); }));
    // The steppers open on the stored 2 h 30 min.
    EXPECT_EQ(selector->hoursStepper()->value(), 2);
    EXPECT_EQ(selector->minutesStepper()->value(), 30);
    EXPECT_EQ(selector->hoursStepper()->caption(), QStringLiteral("HOURS"));
    EXPECT_EQ(selector->minutesStepper()->control()->height(), 30);
    uitest::render(stage.get());
    uitest::saveScreenshot(stage.get(), QStringLiteral("kit"), QStringLiteral("duration-custom-light"));
    uitest::useScheme(stage.get(), ColorScheme::dark);
    uitest::saveScreenshot(stage.get(), QStringLiteral("kit"), QStringLiteral("duration-custom-dark"));
    // Any other pill hides the steppers again.
    selector->pill(SessionLength::thirty)->click();
    ASSERT_TRUE(settle([&] { return !selector->steppersShown(); }));
}

TEST_F(DurationSelectorTest, SteppersProposeBoundedValuesThroughTheModel)
{
    // The probe sets the length to custom directly, so the steppers show without a click.
    AppModelProbe::setLength(model(), SessionLength::custom);
    model().preferences().setCustom(0, 1);
    ASSERT_TRUE(settle([&] { return selector->steppersShown() && selector->minutesStepper()->value() == 1; }));
    // Minus from 0 h 1 min proposes 0 min, and the model raises it back to 1.
    selector->minutesStepper()->minusButton()->click();
    // 0 h 0 min becomes 1 min in the model.
    EXPECT_EQ(model().preferences().customMinutes(), 1);
    // 72 h 59 min is the top of the range: plus on either stepper leaves both values unchanged,
    // while minus on hours still goes down, to 71.
    model().preferences().setCustom(72, 59);
    ASSERT_TRUE(settle([&] { return selector->hoursStepper()->value() == 72; }));
    selector->hoursStepper()->plusButton()->click();
    selector->minutesStepper()->plusButton()->click();
    EXPECT_EQ(model().preferences().customHours(), 72);
    EXPECT_EQ(model().preferences().customMinutes(), 59);
    selector->hoursStepper()->minusButton()->click();
    EXPECT_EQ(model().preferences().customHours(), 71);
}

TEST_F(DurationSelectorTest, AnOldEightHourLengthSelectsNothing)
{
    // The eight-hour length is valid for the model but has no pill, so every pill shows as
    // unselected and the steppers stay hidden.
    AppModelProbe::setLength(model(), SessionLength::eightHours);
    ASSERT_TRUE(settle([&] {
        return !selector->pill(SessionLength::oneHour)->isSelected() &&
               !selector->pill(SessionLength::fifteen)->isSelected();
    }));
    for (const auto& [length, label] : sessionLengthChoices()) {
        EXPECT_FALSE(selector->pill(length)->isSelected()) << label;
    }
    EXPECT_FALSE(selector->steppersShown());
    // A pill can still replace the old length.
    selector->pill(SessionLength::unlimited)->click();
    EXPECT_EQ(model().preferences().length(), SessionLength::unlimited);
}

TEST_F(DurationSelectorTest, StepperValueKeepsItsWidthAcrossDigits)
{
    AppModelProbe::setLength(model(), SessionLength::custom);
    // Going from 9 to 10 adds a digit. The stepper's width hint must not shrink, and its control
    // keeps its 30 height.
    model().preferences().setCustom(9, 5);
    ASSERT_TRUE(settle([&] { return selector->hoursStepper()->value() == 9; }));
    const int before = selector->hoursStepper()->sizeHint().width();
    model().preferences().setCustom(10, 5);
    ASSERT_TRUE(settle([&] { return selector->hoursStepper()->value() == 10; }));
    EXPECT_EQ(selector->hoursStepper()->control()->height(), 30);
    EXPECT_GE(selector->hoursStepper()->sizeHint().width(), before);
}

TEST_F(DurationSelectorTest, StepperButtonsArePlainWithoutAHoverFill)
{
    AppModelProbe::setLength(model(), SessionLength::custom);
    model().preferences().setCustom(2, 5);
    ASSERT_TRUE(settle([&] { return selector->steppersShown(); }));
    // Only the hours stepper's two buttons are hovered. Each compares a full render of the stage
    // taken before and during the hover.
    for (QAbstractButton* button : {selector->hoursStepper()->minusButton(), selector->hoursStepper()->plusButton()}) {
        const QImage rest = uitest::render(stage.get());
        uitest::hover(button);
        EXPECT_EQ(uitest::render(stage.get()), rest) << "hovering a stepper button changes nothing";
        uitest::unhover(button);
    }
}

} // namespace
} // namespace quillo
