/*
 * Checks the pure joystick rules without building any widget or model. The nudge table maps four
 * arrow keys to steps that point north, south, west and east. joystickLayout turns a
 * JoystickInputs value into a JoystickLayout that says which rows and buttons the panel shows,
 * enables or marks as working. Each test starts from a default JoystickInputs, sets a few fields
 * and reads the layout back, often once per row of a small table.
 */
#include "app/gui/workspace/inspectors/joystick_rules.h"

#include "app/core/model/geo.h"
#include "support/places.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quillo {
namespace {

// The first four entries of nudgeChoices are checked in order N, S, W, E. The direction is
// compared as a bearing computed from dx and dy, so the step's length does not matter, only where
// it points.
TEST(JoystickRules, NudgesStepNorthSouthWestEast)
{
    struct Row {
        const char* letter;
        int key;
        double bearing;
    };
    // Bearings are in radians and use atan2's range. For west, a step with negative dx and zero dy
    // gives atan2(-d, 0) = -pi/2, not 3pi/2.
    const Row rows[] = {{"N", Qt::Key_Up, 0},
                        {"S", Qt::Key_Down, M_PI},
                        {"W", Qt::Key_Left, -M_PI / 2},
                        {"E", Qt::Key_Right, M_PI / 2}};
    for (std::size_t i = 0; i < 4; ++i) {
        const NudgeChoice& choice = nudgeChoices()[i];
        EXPECT_STREQ(choice.letter, rows[i].letter);
        EXPECT_EQ(choice.key, rows[i].key);
        // The model's bearing of a nudge: atan2(dx, -dy), 0 north, clockwise.
        EXPECT_NEAR(std::atan2(choice.dx, -choice.dy), rows[i].bearing, 1e-12) << rows[i].letter;
    }
    // The symbols are checked only for the first entry (up) and the fourth (right).
    EXPECT_EQ(nudgeChoices()[0].symbol, SymbolName("arrow.up"));
    EXPECT_EQ(nudgeChoices()[3].symbol, SymbolName("arrow.right"));
}

TEST(JoystickRules, WithoutASessionTheSelectionIsTheStartingPoint)
{
    // A default input has no session, no selection and an idle model. With the joystick usable,
    // the duration row and an enabled Start button show, but no position, restore or teleport row.
    JoystickInputs in;
    in.canUseJoystick = true;
    JoystickLayout view = joystickLayout(in);
    EXPECT_FALSE(view.showPosition);
    EXPECT_TRUE(view.showDuration);
    EXPECT_TRUE(view.showStart);
    EXPECT_TRUE(view.startEnabled);
    EXPECT_FALSE(view.showRestore);
    EXPECT_FALSE(view.showTeleport);

    // Once a place is selected, it becomes the position row's starting point. Each coordinate is
    // printed with five decimals, so 35.6595 reads as "35.65950".
    in.selected = testing::placeAt(QStringLiteral("Shibuya Crossing"), 35.6595, 139.7004);
    view = joystickLayout(in);
    EXPECT_TRUE(view.showPosition);
    EXPECT_EQ(view.positionEyebrow, QStringLiteral("Starting point"));
    EXPECT_EQ(view.positionTitle, QStringLiteral("Shibuya Crossing"));
    EXPECT_EQ(view.coordinates, QStringLiteral("35.65950, 139.70040"));
    // No compass is given until a live session supplies a bearing.
    EXPECT_FALSE(view.compass);
}

TEST(JoystickRules, StartNeedsTheJoystickAndAnIdleModel)
{
    struct Row {
        bool canUse;
        Busy busy;
        bool enabled;
        bool working;
    };
    // Each row is canUseJoystick, busy, then the expected startEnabled and startWorking. Start is
    // enabled only when the joystick is usable and the model is idle. The changing state shows the
    // working mark even when the joystick is unusable, while pairing only disables Start.
    const Row rows[] = {
        {true, Busy::idle, true, false},     {false, Busy::idle, false, false},    {true, Busy::changing, false, true},
        {true, Busy::pairing, false, false}, {false, Busy::changing, false, true},
    };
    for (const Row& row : rows) {
        JoystickInputs in;
        in.canUseJoystick = row.canUse;
        in.busy = row.busy;
        const JoystickLayout view = joystickLayout(in);
        EXPECT_EQ(view.startEnabled, row.enabled);
        EXPECT_EQ(view.startWorking, row.working);
        // The nudges follow canUseJoystick alone, whatever the busy state.
        EXPECT_EQ(view.nudgesEnabled, row.canUse);
    }
}

TEST(JoystickRules, LiveSessionShowsWhereThePhoneIsAndTheCompass)
{
    JoystickInputs in;
    // With a session place set, the position row shows the session's place rather than the
    // selection, and its eyebrow changes to "Current position".
    in.sessionPlace = testing::placeAt(QStringLiteral("Tokyo Tower"), 35.6586, 139.7454);
    in.selected = testing::placeAt(QStringLiteral("Shibuya Crossing"), 35.6595, 139.7004);
    in.bearing = M_PI / 2;
    in.canRestore = true;
    in.canTeleportLive = true;
    const JoystickLayout view = joystickLayout(in);
    EXPECT_EQ(view.positionEyebrow, QStringLiteral("Current position"));
    EXPECT_EQ(view.positionTitle, QStringLiteral("Tokyo Tower"));
    EXPECT_EQ(view.coordinates, QStringLiteral("35.65860, 139.74540"));
    // The compass label comes from the same Geo::compassLabel the model uses, here for an east
    // bearing of pi/2.
    EXPECT_EQ(view.compass, Geo::compassLabel(M_PI / 2));
    EXPECT_FALSE(view.showDuration);
    EXPECT_FALSE(view.showStart);
    EXPECT_TRUE(view.showTeleport);
    EXPECT_TRUE(view.showRestore);
    EXPECT_TRUE(view.restoreEnabled);
    EXPECT_FALSE(view.restoreWorking);

    // Only the teleport row depends on canTeleportLive; the rest of the live layout stays as it
    // was.
    in.canTeleportLive = false;
    EXPECT_FALSE(joystickLayout(in).showTeleport);
}

TEST(JoystickRules, RestoreStaysEnabledWhileRestoring)
{
    struct Row {
        Busy busy;
        bool canRestore;
        bool enabled;
        bool working;
    };
    // Each row is busy, canRestore, then the expected restoreEnabled and restoreWorking. While
    // restoring, the button stays enabled and shows as working even though canRestore is false.
    // Other busy states disable it.
    const Row rows[] = {{Busy::idle, true, true, false},
                        {Busy::restoring, false, true, true},
                        {Busy::changing, false, false, false},
                        {Busy::developer, false, false, false}};
    for (const Row& row : rows) {
        JoystickInputs in;
        // A session place puts the layout in its live state, which is where the restore row is
        // judged.
        in.sessionPlace = testing::placeAt(QStringLiteral("Here"), 1, 2);
        in.busy = row.busy;
        in.canRestore = row.canRestore;
        const JoystickLayout view = joystickLayout(in);
        EXPECT_EQ(view.restoreEnabled, row.enabled);
        EXPECT_EQ(view.restoreWorking, row.working);
    }
}

} // namespace
} // namespace quillo
