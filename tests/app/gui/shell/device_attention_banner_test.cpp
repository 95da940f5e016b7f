// The attention banner on a real model: nothing when ready, each phase's card (with screenshots), and what
// its actions do.
#include "app/gui/kit/display_components.h"
#include "app/gui/shell/device_attention_banner.h"
#include "tests/app/core/appmodel/support/app_model_probe.h"

#include "core_harness.h"
#include "ui_test_support.h"

#include <QAbstractButton>
#include <gtest/gtest.h>

using namespace coretest;
using namespace quillo::uitest;

namespace {

// A CoreHarness whose model feeds one DeviceAttentionBanner. build() must run first, because the
// banner takes the model by reference.
struct BannerRig : CoreHarness {
    BannerRig()
    {
        build();
        // The rig owns the banner through a unique_ptr and gives it no parent. A test can then put
        // it on a stage and take it off again without handing over ownership.
        banner = std::make_unique<DeviceAttentionBanner>(*model);
    }

    // The refresh runs on a zero-time timer and each nested layout passes its new size up on a posted request
    // of its own, so a few turns of the loop let the whole column settle.
    void settleView()
    {
        for (int turn = 0; turn < 6; ++turn) {
            QCoreApplication::processEvents();
        }
    }
    // Searches all the banner's descendants by object name and returns null when the current card
    // has no such button. The tests look a button up again after each settle rather than keep an
    // old pointer.
    QAbstractButton* action(const char* name) const
    {
        return banner->findChild<QAbstractButton*>(QString::fromLatin1(name));
    }

    // Held for the whole life of the rig, so its effect lasts as long as the banner does.
    AnimationsOff still;
    std::unique_ptr<DeviceAttentionBanner> banner;
};

} // namespace

TEST(DeviceAttentionBanner, EveryPhaseInBothSchemes)
{
    // Every phase here is one that needs attention, paired with the number of actions its card
    // must offer. For example, needs-trust offers two (the trust prompt and the guide button used
    // in the later tests), while scanning offers none.
    const struct {
        const char* name;
        DevicePhase phase;
        int actions;
    } phases[] = {
        {"unsupported", DevicePhase::unsupported(QStringLiteral("16.7")), 0},
        {"unavailable", DevicePhase::unavailable(QStringLiteral("The phone stopped answering.")), 1},
        {"engine-missing", DevicePhase::engineMissing(), 0},
        {"scanning", DevicePhase::scanning(), 0},
        {"no-device", DevicePhase::noDevice(), 1},
        {"usb-required", DevicePhase::usbRequired(), 1},
        {"connecting", DevicePhase::connecting(), 0},
        {"reconnecting", DevicePhase::reconnecting(), 0},
        {"needs-trust", DevicePhase::needsTrust(), 2},
        {"needs-unlock", DevicePhase::needsUnlock(), 1},
        {"needs-developer-mode", DevicePhase::needsDeveloperMode(), 2},
        {"needs-android-companion", DevicePhase::needsAndroidCompanion(), 1},
        {"needs-android-mock-permission", DevicePhase::needsAndroidMockPermission(), 1},
    };
    // Each scheme gets a fresh rig and stage, so nothing left over from the light pass can affect
    // the dark one.
    for (const auto& [scheme, schemeName] : {std::pair{ColorScheme::light, "light"}, {ColorScheme::dark, "dark"}}) {
        BannerRig rig;
        // As the inspector column holds it: 320 wide with 20 on each side, the phase changing under it.
        auto stage = quillo::uitest::stage(rig.banner.get(), scheme, 320, 20);
        render(stage.get());
        for (const auto& entry : phases) {
            // The probe sets the phase straight on the model without a device poll. The settle
            // that follows lets the banner's refresh and nested layouts run before anything is
            // measured.
            AppModelProbe::setPhase(*rig.model, entry.phase);
            rig.settleView();
            // No phase in the table is ready, so the banner must stay shown for every entry.
            // Hiding on ready is checked in ReadyTakesNoSpace.
            EXPECT_FALSE(rig.banner->isHidden());
            EXPECT_EQ(rig.banner->card()->actionCount(), entry.actions) << entry.name;
            saveScreenshot(stage.get(), QStringLiteral("window"),
                           QStringLiteral("banner-%1-%2").arg(QString::fromLatin1(entry.name), schemeName));
            // Every line of the sentence and every action is shown in full.
            const auto* card = rig.banner->card();
            // A card whose height equals its heightForWidth at its own width has no line clipped
            // and no spare space.
            EXPECT_EQ(card->height(), card->heightForWidth(card->width())) << entry.name;
            for (const QAbstractButton* button : card->findChildren<QAbstractButton*>()) {
                EXPECT_TRUE(button->isVisible()) << entry.name;
                // Size equal to sizeHint means the layout squeezed no button below what its text
                // needs.
                EXPECT_EQ(button->size(), button->sizeHint()) << entry.name;
            }
        }
        // The stage is declared after the rig, so it is destroyed first at the end of this
        // iteration. Detaching the banner stops the stage from deleting it while the rig's
        // unique_ptr still owns it.
        rig.banner->setParent(nullptr);
    }
}

// The banner is first shown for noDevice. Seeing it hidden afterwards then proves that the ready
// phone hid it, not that it was never shown.
TEST(DeviceAttentionBanner, ReadyTakesNoSpace)
{
    BannerRig rig;
    AppModelProbe::setPhase(*rig.model, DevicePhase::noDevice());
    rig.settleView();
    EXPECT_FALSE(rig.banner->isHidden());
    // Uses the harness to make the model report a ready phone, which counts as ready here.
    rig.showReadyPhone();
    rig.settleView();
    EXPECT_TRUE(rig.banner->isHidden());
}

// The trust prompt button follows the busy state. Pairing disables it and shows "Waiting…". Any
// other busy state, such as changing, disables it but keeps its label. Idle enables it again, and
// a click then asks the engine to pair the current phone.
TEST(DeviceAttentionBanner, TrustPromptWaitsWhilePairing)
{
    BannerRig rig;
    // A ready phone is set up first, so the current phone has a UDID (UDID-1) that the later pair
    // call can name.
    rig.showReadyPhone();
    AppModelProbe::setPhase(*rig.model, DevicePhase::needsTrust());
    rig.settleView();
    QAbstractButton* prompt = rig.action("attentionTrustPromptButton");
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->text(), QStringLiteral("Send Trust Prompt"));
    EXPECT_EQ(rig.banner->card()->title(), QStringLiteral("Trust this computer"));

    AppModelProbe::setBusy(*rig.model, Busy::pairing);
    rig.settleView();
    // Fetched again because the refresh may have replaced the card's buttons after the busy
    // change.
    prompt = rig.action("attentionTrustPromptButton");
    EXPECT_FALSE(prompt->isEnabled());
    EXPECT_EQ(prompt->text(), QStringLiteral("Waiting…"));
    AppModelProbe::setBusy(*rig.model, Busy::changing);
    rig.settleView();
    EXPECT_FALSE(rig.action("attentionTrustPromptButton")->isEnabled());
    EXPECT_EQ(rig.action("attentionTrustPromptButton")->text(), QStringLiteral("Send Trust Prompt"));
    AppModelProbe::setBusy(*rig.model, Busy::idle);
    rig.settleView();
    EXPECT_TRUE(rig.action("attentionTrustPromptButton")->isEnabled());
    rig.action("attentionTrustPromptButton")->click();
    // The pair call is not checked at once. settle polls until the engine has recorded it with the
    // current phone's UDID.
    EXPECT_TRUE(settle([&] { return rig.engine->calls.contains(QStringLiteral("pair UDID-1")); }));
}

// Each guide button on the banner opens the onboarding guide at the step that matches its phase.
// The unlock card's retry button instead makes the engine list devices again.
TEST(DeviceAttentionBanner, GuideActionsOpenTheGuideAtTheirStep)
{
    BannerRig rig;
    // The guide starts hidden and at the ready step, so each click must visibly change both the
    // step and whether the guide is shown.
    rig.model->phoneSetup().setShowOnboarding(false);
    rig.model->phoneSetup().setOnboardingStep(OnboardingStep::ready);
    AppModelProbe::setPhase(*rig.model, DevicePhase::needsTrust());
    rig.settleView();
    rig.action("attentionTrustGuideButton")->click();
    EXPECT_EQ(rig.model->phoneSetup().onboardingStep(), OnboardingStep::trust);
    EXPECT_TRUE(rig.model->phoneSetup().showOnboarding());

    AppModelProbe::setPhase(*rig.model, DevicePhase::noDevice());
    rig.settleView();
    rig.action("attentionUsbGuideButton")->click();
    EXPECT_EQ(rig.model->phoneSetup().onboardingStep(), OnboardingStep::connect);

    AppModelProbe::setPhase(*rig.model, DevicePhase::needsDeveloperMode());
    rig.settleView();
    rig.action("attentionDeveloperGuideButton")->click();
    EXPECT_EQ(rig.model->phoneSetup().onboardingStep(), OnboardingStep::developer);

    AppModelProbe::setPhase(*rig.model, DevicePhase::needsUnlock());
    rig.settleView();
    rig.action("attentionRetryButton")->click();
    EXPECT_TRUE(settle([&] { return rig.engine->calls.contains(QStringLiteral("list")); }));
}
