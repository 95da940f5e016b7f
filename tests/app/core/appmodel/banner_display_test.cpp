// The banner over the map: its dismissal after a while, and the ways that is cancelled.
#include "app/core/appmodel/app_model_timing.h"
#include "app/core/appmodel/banner_display.h"
#include "support/core_basics.h"
#include "support/settle.h"
#include "tests/support/event_drain.h"

#include <gtest/gtest.h>

using namespace quillo;

namespace {

// The dismissal is scheduled while "one" shows and "working" replaces it before the timer fires;
// the settle passes only once the banner is gone, so a pending dismissal clears whatever banner is
// up when it fires.
TEST(BannerDismissal, ClearsWhateverShowsAndOnlyTheNewestCounts)
{
    const AppModelTiming timing = coretest::fastTiming();
    BannerDisplay display(timing.bannerDismiss);
    display.show(Banner::info(QStringLiteral("one")));
    display.scheduleDismiss();
    display.show(Banner::working(QStringLiteral("working")));
    ASSERT_TRUE(coretest::settle([&] { return !display.banner().has_value(); }));

    // A newer dismissal replaces the older one; closing cancels it.
    display.show(Banner::info(QStringLiteral("two")));
    display.scheduleDismiss();
    // Closing clears the banner and also drops the dismissal scheduled just before, so the failed
    // banner shown next must still be there after draining past the dismiss delay.
    display.close();
    EXPECT_FALSE(display.banner().has_value());
    display.show(Banner::failed(QStringLiteral("stays")));
    ASSERT_TRUE(testsupport::drainPast(timing.bannerDismiss));
    EXPECT_EQ(display.banner(), Banner::failed(QStringLiteral("stays")));
}

TEST(BannerDismissal, AFailureCancelsTheDismissalOfTheBannerBefore)
{
    const AppModelTiming timing = coretest::fastTiming();
    BannerDisplay display(timing.bannerDismiss);
    display.show(Banner::info(QStringLiteral("Exported route.gpx.")));
    display.scheduleDismiss();
    // showFailure replaces the info banner, and the check after draining past the delay shows that
    // the earlier scheduled dismissal no longer applies to it.
    display.showFailure(QStringLiteral("No browser opened it."));
    ASSERT_TRUE(testsupport::drainPast(timing.bannerDismiss));
    EXPECT_EQ(display.banner(), Banner::failed(QStringLiteral("No browser opened it.")));
}

} // namespace
