// The Change Location column as the window builds it: the phone's attention banner above the picked place while
// the phone needs something (an iPhone or an Android phone), the start held back with the reason under it, and
// the column ready to start once the phone is.
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/workspace/inspectors/action_blocked_hint.h"
#include "app/gui/workspace/inspectors/change_location_inspector.h"
#include "tests/app/core/appmodel/support/app_model_probe.h"

#include "core_harness.h"
#include "support/shown_column.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

using namespace quillo;
using namespace quillo::uitest;

namespace {

// Builds the Change Location column for the harness's model, choosing the inspector through
// WindowContent::changeInspector; column, inspector, banner() and shoot() come from the
// ShownColumn base.
struct ChangeColumn : ShownColumn<ChangeLocationInspector> {
    explicit ChangeColumn(coretest::CoreHarness& harness)
        : ShownColumn(harness, &WindowContent::changeInspector)
    {}

    // Looks the start button up by its object name on each call, so it returns null if the column
    // has no child of that name.
    HoverableButton* primary() const
    {
        return column->findChild<HoverableButton*>(QStringLiteral("changeLocationButton"));
    }
};

} // namespace

TEST(ChangeColumn, PhoneStatesShowTheBannerAndHoldTheStart)
{
    AnimationsOff still;
    struct Row {
        DevicePlatform platform;
        DevicePhase phase;
        const char* shot;
    };
    // Each row pairs a platform with a phase that needs the user's attention; shot names the
    // screenshot and tags every failed expectation of that row.
    const Row rows[] = {
        {DevicePlatform::ios, DevicePhase::noDevice(), "change-banner-no-phone"},
        {DevicePlatform::ios, DevicePhase::needsTrust(), "change-attention-trust"},
        {DevicePlatform::ios, DevicePhase::needsDeveloperMode(), "change-attention-developer"},
        {DevicePlatform::android, DevicePhase::needsAndroidMockPermission(), "change-android-attention"},
    };
    for (const Row& row : rows) {
        coretest::ReadyHarness harness(row.platform);
        harness.model->placeChoice().select(harness.place(QStringLiteral("Shibuya Crossing"), 35.6595, 139.7004),
                                            false);
        // The noDevice row also clears the phone, so the model holds no phone while its phase says
        // none is attached.
        if (row.phase.kind == DevicePhase::Kind::noDevice) {
            AppModelProbe::setPhone(*harness.model, std::nullopt);
        }
        AppModelProbe::setPhase(*harness.model, row.phase);
        // The column is built only after the place and phase are set, so it shows their state from
        // the start.
        ChangeColumn view(harness);
        ASSERT_TRUE(view.inspector);
        ASSERT_TRUE(view.banner());
        EXPECT_TRUE(view.banner()->isVisibleTo(view.column.get())) << row.shot;
        EXPECT_EQ(view.column->width(), 320);
        EXPECT_FALSE(view.primary()->isEnabled()) << row.shot;
        EXPECT_FALSE(view.primary()->working()) << row.shot;
        EXPECT_TRUE(view.column->findChild<ActionBlockedHint*>()->message().has_value()) << row.shot;
        view.shoot(QString::fromLatin1(row.shot));
        // Each visible paragraph of the banner must be at least as tall as its wrapped text needs
        // at its own width, or a line of the text would be cut off.
        for (auto* paragraph : view.banner()->findChildren<ParagraphLabel*>()) {
            if (paragraph->isVisibleTo(view.column.get())) {
                EXPECT_GE(paragraph->height(), paragraph->heightForWidth(paragraph->width()))
                    << row.shot << " " << paragraph->text().toStdString();
            }
        }
    }
}

// With a ready Android phone no banner shows and the start is enabled; a click must lead to a
// session, which settle waits for.
TEST(ChangeColumn, ReadyAndroidPhoneStartsLikeAnIPhone)
{
    AnimationsOff still;
    coretest::ReadyHarness harness(DevicePlatform::android);
    harness.model->placeChoice().select(harness.place(QStringLiteral("Shibuya Crossing"), 35.6595, 139.7004), false);
    ChangeColumn view(harness);
    EXPECT_FALSE(view.banner()->isVisibleTo(view.column.get()));
    ASSERT_TRUE(view.primary()->isEnabled());
    view.shoot(QStringLiteral("change-android"));
    view.primary()->click();
    ASSERT_TRUE(coretest::settle([&] { return harness.model->sessionRecord().session().has_value(); }));
}
