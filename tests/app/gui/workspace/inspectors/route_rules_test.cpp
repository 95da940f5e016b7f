/*
 * Tests the pure rules that turn a RouteInputs value into a RouteLayout, the flags, texts and
 * choices the route inspector shows, along with the per-stop row buttons and the titles of the
 * route choices. Each test builds its own inputs, calls routeLayout or a helper, and checks the
 * result, so no state is shared between tests. Table-driven tests loop over rows and stream a row
 * value into each expectation, so a failure names the row. The live helper sets up a running
 * session so that only motion, pause and stop count vary.
 */
#include "app/gui/workspace/inspectors/route_rules.h"
#include "support/places.h"

#include <gtest/gtest.h>

#include <functional>

namespace quillo {
namespace {

// Builds inputs for a running session at a fixed place, with restoring allowed and a card title
// and time label already set. Callers choose the motion and the stop count, and may override
// fields on the returned copy.
RouteInputs live(MotionMode motion, qsizetype stops)
{
    RouteInputs in;
    in.sessionPlace = testing::placeAt(QStringLiteral("Tokyo Tower"), 35.6586, 139.7454);
    in.motion = motion;
    in.stopCount = stops;
    in.canRestore = true;
    in.activityTitle = QStringLiteral("Location Active");
    in.remainingLabel = QStringLiteral("12:30");
    return in;
}

TEST(RouteRules, FreshRouteOffersImportAndExplainsHowToAddStops)
{
    // Default inputs mean no session, no stops and no selection. Import is offered, and the start
    // button is shown but disabled and drawn disabled. The caption counts zero waypoints.
    const RouteLayout view = routeLayout({});
    EXPECT_TRUE(view.showImport);
    EXPECT_FALSE(view.showSaveAndExport);
    EXPECT_FALSE(view.showStats);
    EXPECT_EQ(view.block, SessionBlock::choices);
    EXPECT_EQ(view.stopsCaption, QStringLiteral("Waypoints (0)"));
    EXPECT_FALSE(view.showReverse);
    EXPECT_FALSE(view.showClear);
    EXPECT_FALSE(view.showStartFrom);
    EXPECT_TRUE(view.showLoopAndDuration);
    EXPECT_TRUE(view.showStart);
    EXPECT_EQ(view.startText, QStringLiteral("Start two-stop route"));
    EXPECT_FALSE(view.startEnabled);
    EXPECT_FALSE(view.startLooksEnabled);
    EXPECT_FALSE(view.showRestore);
    EXPECT_EQ(view.secondary, SecondaryAction::none);
}

TEST(RouteRules, StopCountTableWithoutASession)
{
    struct Row {
        qsizetype stops;
        bool selected;
        bool saveExport, stats, reverse, clear, startFrom;
    };
    // Each row gives the stop count, whether a place is selected, and the expected save/export,
    // stats, reverse, clear and start-from flags. With 0 stops only a selection brings up "start
    // from". With 1 stop only clear appears. From 2 stops up, save/export, stats, reverse and
    // clear all appear, and the selection no longer matters.
    const Row rows[] = {
        {0, false, false, false, false, false, false}, {0, true, false, false, false, false, true},
        {1, true, false, false, false, true, false},   {2, false, true, true, true, true, false},
        {7, true, true, true, true, true, false},
    };
    for (const Row& row : rows) {
        RouteInputs in;
        in.stopCount = row.stops;
        if (row.selected) {
            in.selected = testing::placeAt(QStringLiteral("Cafe"), 1, 2);
        }
        // 1234 m is expected as "1.2 km". The "15 min" duration relies on the default pace that
        // RouteInputs carries.
        in.routeMeters = 1234;
        const RouteLayout view = routeLayout(in);
        EXPECT_EQ(view.showSaveAndExport, row.saveExport) << row.stops;
        EXPECT_EQ(view.showStats, row.stats) << row.stops;
        EXPECT_EQ(view.showReverse, row.reverse) << row.stops;
        EXPECT_EQ(view.showClear, row.clear) << row.stops;
        EXPECT_EQ(view.showStartFrom, row.startFrom) << row.stops;
        EXPECT_EQ(view.stopsCaption, QStringLiteral("Waypoints (%1)").arg(row.stops));
        EXPECT_TRUE(view.stopsEditable);
        if (row.startFrom) {
            EXPECT_EQ(view.startFromText, QStringLiteral("Start from Cafe"));
        }
        if (row.stats) {
            EXPECT_EQ(view.distanceText, QStringLiteral("1.2 km"));
            EXPECT_EQ(view.durationText, QStringLiteral("15 min"));
        }
    }
}

TEST(RouteRules, StatisticsFollowTheRoadLookupAndThePace)
{
    RouteInputs in;
    in.stopCount = 2;
    in.routeMeters = 999.6;
    in.resolvingRoad = true;
    in.paceSpeed = 0.2;
    RouteLayout view = routeLayout(in);
    // The metre/kilometre choice follows the raw distance, so 999.6 rounds to "1000 m" rather than
    // switching to "1.0 km".
    EXPECT_EQ(view.distanceText, QStringLiteral("1000 m"));
    // With the road lookup still running and a pace of 0.2, no duration is shown, only a dash.
    EXPECT_EQ(view.durationText, QStringLiteral("—"));
    EXPECT_TRUE(view.showRoadSpinner);

    in.resolvingRoad = false;
    in.paceSpeed = 13.9;
    view = routeLayout(in);
    EXPECT_FALSE(view.showRoadSpinner);
    // 999.6 / 13.9 is about 72, which the expected text shows as "1 min".
    EXPECT_EQ(view.durationText, QStringLiteral("1 min"));
}

TEST(RouteRules, StartButtonByShapeBusyAndReadiness)
{
    struct Row {
        RouteShape shape;
        Busy busy;
        bool canStart;
        const char* text;
        bool enabled, looksEnabled, working;
    };
    // Only idle with canStartRoute enables the button. While changing, the label reads "Starting…"
    // with a spinner, and the button is disabled but still drawn enabled. While pairing, the label
    // stays the same and the button is both disabled and drawn disabled.
    const Row rows[] = {
        {RouteShape::two, Busy::idle, true, "Start two-stop route", true, true, false},
        {RouteShape::many, Busy::idle, true, "Start multi-stop route", true, true, false},
        {RouteShape::many, Busy::idle, false, "Start multi-stop route", false, false, false},
        {RouteShape::two, Busy::changing, false, "Starting…", false, true, true},
        {RouteShape::two, Busy::pairing, false, "Start two-stop route", false, false, false},
    };
    for (const Row& row : rows) {
        RouteInputs in;
        in.stopCount = 2;
        in.shape = row.shape;
        in.busy = row.busy;
        in.canStartRoute = row.canStart;
        const RouteLayout view = routeLayout(in);
        EXPECT_EQ(view.startText, QString::fromUtf8(row.text));
        EXPECT_EQ(view.startEnabled, row.enabled) << row.text;
        EXPECT_EQ(view.startLooksEnabled, row.looksEnabled) << row.text;
        EXPECT_EQ(view.startWorking, row.working) << row.text;
    }
}

TEST(RouteRules, LiveSessionTableByMotionPauseAndStops)
{
    struct Row {
        MotionMode motion;
        bool paused;
        qsizetype stops;
        SessionBlock block;
        const char* title;
        CardTone tone;
        SecondaryAction secondary;
    };
    // With 2 or more stops the progress card is shown. Route motion gives the success tone and
    // pause, and pausing switches to the warning tone and resume. Hold offers replay even when
    // paused. Joystick motion reuses the route title with replay. Below 2 stops the other-session
    // block replaces the card whatever the motion, and the empty title serves only as the failure
    // label.
    const Row rows[] = {
        {MotionMode::route(), false, 3, SessionBlock::progressCard, "SIMULATING ROUTE", CardTone::success,
         SecondaryAction::pause},
        {MotionMode::route(), true, 3, SessionBlock::progressCard, "PAUSED", CardTone::warning,
         SecondaryAction::resume},
        {MotionMode::hold(), false, 2, SessionBlock::progressCard, "ARRIVED · HOLDING", CardTone::success,
         SecondaryAction::replay},
        {MotionMode::hold(), true, 2, SessionBlock::progressCard, "PAUSED", CardTone::warning, SecondaryAction::replay},
        {MotionMode::joystick(1, 1), false, 2, SessionBlock::progressCard, "SIMULATING ROUTE", CardTone::success,
         SecondaryAction::replay},
        {MotionMode::hold(), false, 1, SessionBlock::otherSession, "", CardTone::success, SecondaryAction::none},
        {MotionMode::joystick(1, 1), false, 0, SessionBlock::otherSession, "", CardTone::success,
         SecondaryAction::none},
    };
    for (const Row& row : rows) {
        RouteInputs in = live(row.motion, row.stops);
        in.paused = row.paused;
        const RouteLayout view = routeLayout(in);
        EXPECT_EQ(view.block, row.block) << row.title;
        EXPECT_EQ(view.secondary, row.secondary) << row.title;
        // While a session is live, editing, import, start and loop controls are all hidden, and
        // only the restore button is shown, enabled.
        EXPECT_FALSE(view.showImport);
        EXPECT_FALSE(view.showSaveAndExport);
        EXPECT_FALSE(view.showLoopAndDuration);
        EXPECT_FALSE(view.stopsEditable);
        EXPECT_FALSE(view.showReverse);
        EXPECT_FALSE(view.showClear);
        EXPECT_FALSE(view.showStart);
        EXPECT_TRUE(view.showRestore);
        EXPECT_EQ(view.restoreText, QStringLiteral("Restore Real Location"));
        EXPECT_TRUE(view.restoreEnabled);
        // Card fields are checked only for card rows, since the other-session block has no card.
        if (row.block == SessionBlock::progressCard) {
            EXPECT_EQ(view.cardTitle, QString::fromUtf8(row.title));
            EXPECT_EQ(view.cardTone, row.tone) << row.title;
            EXPECT_EQ(view.cardRemaining, QStringLiteral("12:30"));
        }
    }
}

TEST(RouteRules, ProgressCardDistances)
{
    RouteInputs in = live(MotionMode::route(), 2);
    in.routeMeters = 2500;
    in.traveledMeters = 800;
    in.progress = 0.32;
    RouteLayout view = routeLayout(in);
    // 2500 - 800 = 1700 m left, shown as "1.7 km". The progress value is passed through unchanged.
    EXPECT_EQ(view.traveledText, QStringLiteral("800 m traveled"));
    EXPECT_EQ(view.leftText, QStringLiteral("1.7 km left"));
    EXPECT_DOUBLE_EQ(view.cardProgress, 0.32);

    // Past the end (a drifted step): nothing negative is left.
    in.traveledMeters = 2600;
    // 2500 - 2600 = -100, which is clamped to "0 m left".
    view = routeLayout(in);
    EXPECT_EQ(view.leftText, QStringLiteral("0 m left"));
}

// A step of the route (distance and progress) and a tick of the clock (time left) change only the card's numbers;
// a pause, an arrival or a stop count does not.
TEST(RouteRules, StepsAndTicksChangeOnlyTheCardsNumbers)
{
    RouteInputs in = live(MotionMode::route(), 2);
    in.routeMeters = 2500;
    in.traveledMeters = 800;
    in.progress = 0.32;
    in.remainingLabel = QStringLiteral("12:30");
    const RouteLayout before = routeLayout(in);
    // A layout compared with itself counts as differing only in card numbers, so identical layouts
    // also pass.
    EXPECT_TRUE(onlyCardNumbersDiffer(before, before));

    struct Change {
        const char* what;
        std::function<void(RouteInputs&)> apply;
        bool numbersOnly;
    };
    // A step moves the distance by 4.9 m and progress by 0.002, and a tick changes only the time
    // label. Both keep the layout's structure. A pause, an arrival, an extra stop or a restore
    // change texts or blocks beyond the numbers.
    const Change changes[] = {
        {"a step",
         [](RouteInputs& i) {
             i.traveledMeters += 4.9;
             i.progress += 0.002;
         },
         true},
        {"a tick", [](RouteInputs& i) { i.remainingLabel = QStringLiteral("12:29"); }, true},
        {"a pause", [](RouteInputs& i) { i.paused = true; }, false},
        {"an arrival", [](RouteInputs& i) { i.motion = MotionMode::hold(); }, false},
        {"a stop more", [](RouteInputs& i) { i.stopCount = 3; }, false},
        {"a restore", [](RouteInputs& i) { i.busy = Busy::restoring; }, false},
    };
    for (const Change& change : changes) {
        // Each change starts from a fresh copy of the base inputs, so changes never build on one
        // another.
        RouteInputs after = in;
        change.apply(after);
        EXPECT_EQ(onlyCardNumbersDiffer(before, routeLayout(after)), change.numbersOnly) << change.what;
    }
}

TEST(RouteRules, OtherSessionNoticeNamesTheActivityAndPlace)
{
    RouteInputs in = live(MotionMode::hold(), 1);
    in.remainingLabel = QStringLiteral("Unlimited");
    const RouteLayout view = routeLayout(in);
    // The title joins the activity title and the remaining label with " is live · ". The detail
    // lowercases the activity title and names the session place.
    EXPECT_EQ(view.noticeTitle, QStringLiteral("Location Active is live · Unlimited"));
    EXPECT_EQ(view.noticeDetail, QStringLiteral("A location active session is active at Tokyo Tower. Restore your real "
                                                "location before starting a new route."));
}

TEST(RouteRules, RestoringShowsProgressAndStaysEnabled)
{
    // Restore stays enabled while it is running even though canRestore is false, so the working
    // state is not greyed out.
    RouteInputs in = live(MotionMode::route(), 2);
    in.busy = Busy::restoring;
    in.canRestore = false;
    RouteLayout view = routeLayout(in);
    EXPECT_EQ(view.restoreText, QStringLiteral("Restoring…"));
    EXPECT_TRUE(view.restoreWorking);
    EXPECT_TRUE(view.restoreEnabled);

    in.busy = Busy::changing;
    // A start or change in progress disables restore.
    view = routeLayout(in);
    EXPECT_FALSE(view.restoreEnabled);
}

TEST(RouteRules, RowButtonsByPosition)
{
    struct Row {
        qsizetype index, count;
        bool live, up, down, remove;
    };
    // Each row gives the index, the count, whether a session is live, and the expected up, down
    // and remove flags. The first stop cannot move up and the last cannot move down, so a single
    // stop can only be removed. A live session turns every row button off.
    const Row rows[] = {
        {0, 1, false, false, false, true}, {0, 3, false, false, true, true},  {1, 3, false, true, true, true},
        {2, 3, false, true, false, true},  {1, 3, true, false, false, false},
    };
    for (const Row& row : rows) {
        const StopRowButtons buttons = stopRowButtons(row.index, row.count, row.live);
        EXPECT_EQ(buttons.moveUp, row.up) << row.index << "/" << row.count;
        EXPECT_EQ(buttons.moveDown, row.down) << row.index << "/" << row.count;
        EXPECT_EQ(buttons.remove, row.remove) << row.index << "/" << row.count;
    }
}

TEST(RouteRules, ChoicesShowTheModelsSelection)
{
    struct Row {
        RouteShape shape;
        RoutePathMode path;
        RouteLoopMode loop;
    };
    const Row rows[] = {
        {RouteShape::two, RoutePathMode::roads, RouteLoopMode::once},
        {RouteShape::many, RoutePathMode::direct, RouteLoopMode::loop},
        {RouteShape::many, RoutePathMode::roads, RouteLoopMode::roundTrip},
    };
    for (const Row& row : rows) {
        RouteInputs in;
        in.shape = row.shape;
        in.pathMode = row.path;
        in.loopMode = row.loop;
        // The layout echoes the shape, path and loop selected in the inputs, for every combination
        // tested.
        const RouteLayout view = routeLayout(in);
        EXPECT_EQ(view.selectedShape, row.shape);
        EXPECT_EQ(view.selectedPathMode, row.path);
        EXPECT_EQ(view.selectedLoopMode, row.loop);
    }
}

TEST(RouteRules, ChoiceTitles)
{
    // Each choice maps to a fixed display title, checked for every enumerator of the three
    // choices.
    EXPECT_EQ(shapeTitle(RouteShape::two), QStringLiteral("Two stops"));
    EXPECT_EQ(shapeTitle(RouteShape::many), QStringLiteral("Multi-stop"));
    EXPECT_EQ(pathModeTitle(RoutePathMode::roads), QStringLiteral("Follow roads"));
    EXPECT_EQ(pathModeTitle(RoutePathMode::direct), QStringLiteral("Straight line"));
    EXPECT_EQ(loopModeTitle(RouteLoopMode::once), QStringLiteral("Stop"));
    EXPECT_EQ(loopModeTitle(RouteLoopMode::loop), QStringLiteral("Loop"));
    EXPECT_EQ(loopModeTitle(RouteLoopMode::roundTrip), QStringLiteral("Round trip"));
}

} // namespace
} // namespace quillo
