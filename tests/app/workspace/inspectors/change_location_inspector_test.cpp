/*
 * Widget tests of the Change Location inspector on a ready phone. Each test sets the model's
 * selection or session, builds and shows the inspector, refreshes it, and checks which cards and
 * buttons, found by object name, are visible or enabled. Clicks on the primary and restore buttons
 * are followed by settle until the session appears or goes. shoot saves a light and a dark
 * screenshot of each state.
 */
#include "app/workspace/inspectors/change_location_inspector.h"

#include "app/shell/design/choice_pill.h"
#include "app/shell/design/hoverable_button.h"
#include "app/workspace/inspectors/inspector_parts.h"
#include "core_harness.h"
#include "ui_test_support.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace quillo {
namespace {

class ChangeLocationInspectorTest : public ::testing::Test {
protected:
    // The inspector is shown and events processed, because isVisible is true only for a widget
    // shown along with its ancestors.
    std::unique_ptr<ChangeLocationInspector> make()
    {
        auto inspector = std::make_unique<ChangeLocationInspector>(*harness.model);
        inspector->resize(320, 900);
        inspector->show();
        QCoreApplication::processEvents();
        return inspector;
    }

    // Gives null when no child has that name.
    template <typename T>
    T* find(QWidget& root, const char* name)
    {
        return root.findChild<T*>(QString::fromLatin1(name));
    }

    void shoot(ChangeLocationInspector& inspector, const QString& name)
    {
        for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            uitest::useScheme(&inspector, scheme);
            QCoreApplication::processEvents();
            // Refreshes after each scheme switch, so the screenshot uses the new colours.
            inspector.refresh();
            uitest::saveScreenshot(
                &inspector, QStringLiteral("inspectors"),
                name + (scheme == ColorScheme::dark ? QStringLiteral("-dark") : QStringLiteral("-light")));
        }
    }

    uitest::AnimationsOff animationsOff;
    coretest::ReadyHarness harness;
};

TEST_F(ChangeLocationInspectorTest, NoSelectionDisablesTheStart)
{
    AppModelProbe::setSelected(*harness.model, std::nullopt);
    auto inspector = make();
    inspector->refresh();
    EXPECT_TRUE(find<QWidget>(*inspector, "emptySelectionCard")->isVisible());
    EXPECT_FALSE(find<QWidget>(*inspector, "selectedPlaceCard")->isVisible());
    auto* primary = find<HoverableButton>(*inspector, "changeLocationButton");
    EXPECT_EQ(primary->text(), QStringLiteral("Change location here"));
    EXPECT_FALSE(primary->isEnabled());
    // The inspector keeps the width it was resized to, even in the empty state.
    EXPECT_EQ(inspector->width(), 320);
    shoot(*inspector, QStringLiteral("change-empty"));
}

TEST_F(ChangeLocationInspectorTest, StartsASessionAtThePickedPlace)
{
    AppModelProbe::setSelected(*harness.model, harness.place(QStringLiteral("Shibuya Crossing"), 35.6595, 139.7004));
    auto inspector = make();
    inspector->refresh();
    EXPECT_TRUE(find<QWidget>(*inspector, "selectedPlaceCard")->isVisible());
    auto* primary = find<HoverableButton>(*inspector, "changeLocationButton");
    ASSERT_TRUE(primary->isEnabled());
    shoot(*inspector, QStringLiteral("change-selected"));

    primary->click();
    // Starting the session completes later, so settle polls the model until it exists.
    ASSERT_TRUE(coretest::settle([&] { return harness.model->session().has_value(); }));
    inspector->refresh();
    EXPECT_TRUE(find<QWidget>(*inspector, "liveSessionCard")->isVisible());
    // In the live state, the primary button hides and restore takes its place.
    EXPECT_FALSE(primary->isVisible());
    EXPECT_TRUE(find<HoverableButton>(*inspector, "restoreButton")->isVisible());
    EXPECT_FALSE(find<QWidget>(*inspector, "selectedPlaceCard")->isVisible());
}

TEST_F(ChangeLocationInspectorTest, LiveSessionOffersTheNewPinAndRestore)
{
    // The session ends 3×3600 + 125 = 10925 seconds after the harness time. With the model's clock
    // set to that time, the remaining time reads 3:02:05.
    harness.goLive(harness.place(QStringLiteral("Tokyo Tower"), 35.6586, 139.7454),
                   harness.now.addSecs(3 * 3600 + 125));
    AppModelProbe::setNow(*harness.model, harness.now);
    AppModelProbe::setSelected(*harness.model, harness.place(QStringLiteral("Shibuya Crossing"), 35.6595, 139.7004));
    auto inspector = make();
    inspector->refresh();
    auto* live = find<LiveSessionCard>(*inspector, "liveSessionCard");
    ASSERT_TRUE(live->isVisible());
    EXPECT_EQ(live->remainingText(), QStringLiteral("3:02:05"));
    // Only the prefix is checked.
    EXPECT_TRUE(live->endsText().startsWith(QStringLiteral("Restores at ")));
    EXPECT_TRUE(find<HoverableButton>(*inspector, "changeToNewPinButton")->isVisible());
    EXPECT_TRUE(find<HoverableButton>(*inspector, "restoreButton")->isEnabled());
    shoot(*inspector, QStringLiteral("change-live"));

    find<HoverableButton>(*inspector, "restoreButton")->click();
    ASSERT_TRUE(coretest::settle([&] { return !harness.model->session().has_value(); }));
}

TEST_F(ChangeLocationInspectorTest, StarTogglesTheFavorite)
{
    const Place place = harness.place(QStringLiteral("Shibuya Crossing"), 35.6595, 139.7004);
    AppModelProbe::setSelected(*harness.model, place);
    auto inspector = make();
    auto* star = find<InspectorGlyphButton>(*inspector, "favoriteStar");
    star->click();
    // The favourite is set synchronously by the click, with no settle needed.
    EXPECT_TRUE(harness.model->isFavorite(place));
    inspector->refresh();
    // The tooltip is read only after refresh, which switches it to the remove wording.
    EXPECT_EQ(star->toolTip(), QStringLiteral("Remove from Favorites"));
    star->click();
    EXPECT_FALSE(harness.model->isFavorite(place));
}

} // namespace
} // namespace quillo
