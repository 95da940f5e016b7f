// What the model holds right after it is created.
#include "support/core_harness.h"
#include "support/published_changes.h"

#include <QFileInfo>
#include <QLocale>

#include <gtest/gtest.h>

using namespace quillo;

using namespace coretest;

namespace {

// The harness passes the store to this lambda before build() makes the model, so each value set
// here is already in place when the model copies it. The remaining checks pin the starting state:
// no phone has been polled yet, nothing is busy, and the speed, follow and tools flags hold their
// starting values.
TEST(AppModelConstruction, CopiesPreferencesAndListsFromTheStore)
{
    CoreHarness h([](Store& store) {
        store.length = SessionLength::custom;
        store.customHours = 2;
        store.customMinutes = 15;
        store.appearance = AppearanceMode::dark;
        store.routePathMode = RoutePathMode::direct;
        store.naturalDrift = true;
        store.sidebarCollapsed = true;
        store.onboardingDone = true;
    });
    AppModel& m = h.build();
    EXPECT_EQ(m.preferences().length(), SessionLength::custom);
    EXPECT_EQ(m.preferences().customHours(), 2);
    EXPECT_EQ(m.preferences().customMinutes(), 15);
    EXPECT_EQ(m.preferences().appearance(), AppearanceMode::dark);
    EXPECT_EQ(m.preferences().routePathMode(), RoutePathMode::direct);
    EXPECT_TRUE(m.preferences().naturalDrift());
    EXPECT_TRUE(m.preferences().sidebarCollapsed());
    // With onboardingDone saved in the store, the guide is hidden; the default store in
    // WritesNothingAndStartsNothing shows it instead.
    EXPECT_FALSE(m.phoneSetup().showOnboarding());
    EXPECT_EQ(m.devicePoll().phase(), DevicePhase::scanning());
    EXPECT_EQ(m.busy(), Busy::idle);
    EXPECT_EQ(m.now(), h.now);
    EXPECT_EQ(m.routeEditor().customKmh(), 18.0);
    EXPECT_TRUE(m.followLivePin());
    // Android tools read as not ready because the harness's Android engine is left unavailable
    // here; the test below sets available and gets true.
    EXPECT_FALSE(m.androidToolsSetup().androidToolsReady());
}

// "Home" is remembered after "Old", so it is the newest history entry, and it wins over the
// favorite too.
TEST(AppModelConstruction, SelectsTheNewestHistoryPlace)
{
    CoreHarness h;
    const Place home = h.place(QStringLiteral("Home"), 48.85, 2.35);
    h.store->remember(h.place(QStringLiteral("Old"), 10, 10));
    h.store->remember(home);
    h.store->favorites = {h.place(QStringLiteral("Fav"), 1, 1)};
    AppModel& m = h.build();
    ASSERT_TRUE(m.placeChoice().selected().has_value());
    EXPECT_EQ(m.placeChoice().selected()->title, QStringLiteral("Home"));
    // The region is centred on the selected place with a span of 0.05 on each axis.
    EXPECT_EQ(m.placeChoice().mapRegion(), (MapRegion{48.85, 2.35, 0.05, 0.05}));
}

// With no history the first favorite is chosen; with neither history nor favorites, nothing is
// selected and the map falls back to a region taken from the default locale.
TEST(AppModelConstruction, FallsBackToTheFirstFavoriteThenToTheLocaleRegion)
{
    CoreHarness withFavorites;
    withFavorites.store->favorites = {withFavorites.place(QStringLiteral("A"), 51.5, -0.12),
                                      withFavorites.place(QStringLiteral("B"), 40.7, -74.0)};
    AppModel& m = withFavorites.build();
    EXPECT_EQ(m.placeChoice().selected()->title, QStringLiteral("A"));
    EXPECT_EQ(m.placeChoice().mapRegion(), (MapRegion{51.5, -0.12, 0.05, 0.05}));

    // The default locale is saved and put back right after build(), so the Singapore default only
    // affects this one construction and not later tests in the process.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::Singapore));
    CoreHarness empty;
    AppModel& bare = empty.build();
    QLocale::setDefault(previous);
    EXPECT_FALSE(bare.placeChoice().selected().has_value());
    // The locale fallback has a wider span, 0.4 instead of 0.05, and leaves nothing selected.
    EXPECT_EQ(bare.placeChoice().mapRegion(), (MapRegion{1.35, 103.82, 0.4, 0.4}));
}

// Construction must not touch the state file or either engine; the clock and the poll loop only
// appear with start().
TEST(AppModelConstruction, WritesNothingAndStartsNothing)
{
    CoreHarness h;
    h.android->available = true;
    // Both values are read before build(); when the file is missing, lastModified() is an invalid
    // QDateTime, so the comparison still holds.
    const QDateTime writtenBefore = QFileInfo(h.statePath()).lastModified();
    const bool existedBefore = QFileInfo::exists(h.statePath());
    AppModel& m = h.build();
    EXPECT_EQ(QFileInfo::exists(h.statePath()), existedBefore);
    EXPECT_EQ(QFileInfo(h.statePath()).lastModified(), writtenBefore);
    EXPECT_TRUE(h.engine->calls.isEmpty());
    EXPECT_TRUE(h.android->calls.isEmpty());
    // Readiness of the Android tools follows the engine's available flag without calling the
    // engine.
    EXPECT_TRUE(m.androidToolsSetup().androidToolsReady());
    EXPECT_TRUE(m.phoneSetup().showOnboarding());
    EXPECT_FALSE(h.devices().running());
    EXPECT_FALSE(AppModelProbe::hasClock(m));
}

// motionStepSeconds of 0.35 matches the 350 ms motion interval.
TEST(AppModelTiming, DefaultsAreTheProductValues)
{
    const AppModelTiming timing;
    EXPECT_EQ(timing.clockInterval, std::chrono::milliseconds(1000));
    EXPECT_EQ(timing.pollInterval, std::chrono::milliseconds(2500));
    EXPECT_EQ(timing.motionInterval, std::chrono::milliseconds(350));
    EXPECT_EQ(timing.bannerDismiss, std::chrono::milliseconds(4000));
    EXPECT_DOUBLE_EQ(timing.motionStepSeconds, 0.35);
    EXPECT_DOUBLE_EQ(timing.motionMinimumGapSeconds, 0.18);
}

// The second setSection with the same value must emit nothing. PublishedChanges counts every
// published signal of the model, so a count of 1 also proves that no other property announced a
// change.
TEST(AppModelProperties, SettersSignalOnlyRealChanges)
{
    CoreHarness h;
    AppModel& m = h.build();
    int sectionSignals = 0;
    QObject::connect(&m.placeChoice(), &PlaceChoice::sectionChanged, [&] { ++sectionSignals; });
    const PublishedChanges anySignals(m);
    m.placeChoice().setSection(AppSection::route);
    m.placeChoice().setSection(AppSection::route);
    EXPECT_EQ(sectionSignals, 1);
    EXPECT_EQ(anySignals.count(), 1);
    // Reading through QObject::property checks that the section is reachable by name as well as
    // through the getter.
    EXPECT_EQ(m.placeChoice().property("section").value<AppSection>(), AppSection::route);
}

} // namespace
