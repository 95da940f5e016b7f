/*
 * Checks the pure layout rules of the Change Location column. changeLocationLayout turns a
 * ChangeLocationInputs value into a ChangeLocationLayout. The inputs are the session place, the
 * selected place, the busy state and the teleport and restore flags; the layout holds texts,
 * visibility and enabled flags. Each test sets a few inputs and reads fields back, with no widgets
 * built.
 */
#include "app/gui/workspace/inspectors/change_location_rules.h"
#include "support/places.h"

#include <gtest/gtest.h>

namespace quillo {
namespace {

TEST(ChangeLocationRules, NoSessionNoSelectionInvitesAPick)
{
    // Default inputs mean no live session, nothing selected and not busy. The primary button is
    // shown but cannot be pressed until a place is chosen.
    const ChangeLocationLayout view = changeLocationLayout({});
    EXPECT_EQ(view.subtitle, QStringLiteral("Pick a place, choose how long, and start."));
    EXPECT_EQ(view.placeCard, PlaceCardKind::empty);
    EXPECT_TRUE(view.showDuration);
    EXPECT_TRUE(view.showPrimary);
    EXPECT_EQ(view.primaryText, QStringLiteral("Change location here"));
    EXPECT_FALSE(view.primaryEnabled);
    EXPECT_FALSE(view.showRestore);
}

TEST(ChangeLocationRules, StartingKeepsTheEnabledLookButTakesNoClicks)
{
    ChangeLocationInputs in;
    in.selected = testing::placeAt(35.6595, 139.7004);
    // Busy::changing with a place selected: primaryLooksEnabled keeps the button's enabled styling
    // while primaryEnabled is false, so a second click cannot start another change.
    in.busy = Busy::changing;
    const ChangeLocationLayout view = changeLocationLayout(in);
    EXPECT_EQ(view.placeEyebrow, QStringLiteral("Selected location"));
    EXPECT_EQ(view.placeTitle.size, 19);
    EXPECT_EQ(view.primaryText, QStringLiteral("Changing location…"));
    EXPECT_TRUE(view.primaryLooksEnabled);
    EXPECT_FALSE(view.primaryEnabled);
}

TEST(ChangeLocationRules, LiveSessionTableBySelection)
{
    struct Row {
        std::optional<Place> selected;
        bool canTeleport;
        PlaceCardKind card;
        bool teleport;
    };
    const Place live = testing::placeAt(35.0, 139.0);
    // The first two rows expect no place card. In the first nothing is selected; in the second the
    // pin is 0.000009 degrees off the live place on each axis, which the rules treat as the live
    // place. A pin 0.00002 degrees north gets its own card, and teleport shows only when
    // canTeleportLive also holds.
    const Row rows[] = {
        {std::nullopt, false, PlaceCardKind::none, false},
        {testing::placeAt(35.000009, 139.000009), false, PlaceCardKind::none, false},
        {testing::placeAt(35.00002, 139.0), true, PlaceCardKind::selected, true},
        {testing::placeAt(35.00002, 139.0), false, PlaceCardKind::selected, false},
    };
    for (const Row& row : rows) {
        ChangeLocationInputs in;
        in.sessionPlace = live;
        in.selected = row.selected;
        in.canTeleportLive = row.canTeleport;
        in.canRestore = true;
        const ChangeLocationLayout view = changeLocationLayout(in);
        EXPECT_EQ(view.subtitle, QStringLiteral("Your phone is using a simulated location."));
        EXPECT_TRUE(view.showLiveCard);
        EXPECT_FALSE(view.showDuration);
        EXPECT_FALSE(view.showPrimary);
        EXPECT_EQ(view.placeCard, row.card);
        EXPECT_EQ(view.showTeleport, row.teleport);
        EXPECT_TRUE(view.showRestore);
        EXPECT_TRUE(view.restoreEnabled);
        // The eyebrow and title are checked only for rows that show the selected-place card.
        if (row.card == PlaceCardKind::selected) {
            EXPECT_EQ(view.placeEyebrow, QStringLiteral("New target pin"));
            EXPECT_EQ(view.placeTitle.size, 16);
        }
    }
}

TEST(ChangeLocationRules, RestoringShowsProgressAndStaysEnabled)
{
    ChangeLocationInputs in;
    in.sessionPlace = testing::placeAt(1, 2);
    in.busy = Busy::restoring;
    const ChangeLocationLayout view = changeLocationLayout(in);
    EXPECT_EQ(view.restoreText, QStringLiteral("Restoring…"));
    EXPECT_TRUE(view.restoreEnabled);

    // The same live session while a change runs: restore is disabled then, not while restoring.
    in.busy = Busy::changing;
    EXPECT_FALSE(changeLocationLayout(in).restoreEnabled);
}

} // namespace
} // namespace quillo
