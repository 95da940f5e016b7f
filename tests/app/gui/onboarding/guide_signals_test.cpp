// The guide follows exactly the model members it shows: a change of each one reaches it, and a change of something
// it does not show (the clock among them) leaves it as it is. A refresh rewrites the primary button's title, so a
// title put there by the test tells whether it ran.
#include "support/guide_harness.h"
#include "tests/app/core/appmodel/support/app_model_probe.h"
#include "tests/app/core/appmodel/support/published_changes.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quillo;

using namespace guidetest;

namespace {

struct GuideChange {
    const char* member;
    std::function<void(GuideHarness&)> apply;
    bool shown;
};

} // namespace

TEST(GuideSignals, EachShownMemberReachesTheGuideAndNoOtherDoes)
{
    const QString stale = QStringLiteral("stale");
    const GuideChange changes[] = {
        {"onboardingStep", [](GuideHarness& g) { g.model->phoneSetup().setOnboardingStep(OnboardingStep::connect); },
         true},
        {"showOnboarding",
         [](GuideHarness& g) { g.model->phoneSetup().setShowOnboarding(!g.model->phoneSetup().showOnboarding()); },
         true},
        {"phone",
         [](GuideHarness& g) {
             ConnectedPhone phone;
             phone.udid = QStringLiteral("UDID-1");
             phone.name = QStringLiteral("Ada's iPhone");
             phone.connections = {QStringLiteral("USB")};
             AppModelProbe::setPhone(*g.model, phone);
         },
         true},
        {"phase", [](GuideHarness& g) { AppModelProbe::setPhase(*g.model, DevicePhase::usbRequired()); }, true},
        {"busy", [](GuideHarness& g) { AppModelProbe::setBusy(*g.model, Busy::pairing); }, true},
        {"androidToolsReady",
         [](GuideHarness& g) {
             AppModelProbe::setAndroidToolsReady(*g.model, !g.model->androidToolsSetup().androidToolsReady());
         },
         true},
        {"now", [](GuideHarness& g) { AppModelProbe::setNow(*g.model, g.core.now.addSecs(1)); }, false},
        {"selected",
         [](GuideHarness& g) {
             g.model->placeChoice().select(g.core.place(QStringLiteral("Pier"), 48.86, 2.30), false);
         },
         false},
    };
    for (const GuideChange& change : changes) {
        SCOPED_TRACE(change.member);
        GuideHarness g;
        g.settle();
        g.button(QStringLiteral("primaryButton"))->setText(stale);
        const coretest::PublishedChanges changed(*g.model);
        change.apply(g);
        ASSERT_FALSE(changed.isEmpty()) << change.member << " did not change";
        g.settle();
        EXPECT_EQ(g.button(QStringLiteral("primaryButton"))->text() != stale, change.shown);
    }
}
