// A session stored with a speed no screen can set resumes at the fastest custom speed, and the saves after it
// still reach the state file.
#include "support/core_harness.h"

#include <gtest/gtest.h>

using namespace quillo;

using namespace coretest;

namespace {

TEST(Resume, HugeStoredSpeedResumesAtTheFastestCustomSpeedAndLaterSavesGoThrough)
{
    CoreHarness h;
    StoredSession stored;
    stored.place = h.place(QStringLiteral("Stored"), 45.0, 7.0);
    stored.startedAt = h.now.addSecs(-600);
    stored.deviceName = QStringLiteral("Other phone");
    stored.iosVersion = QStringLiteral("17.0");
    stored.motion = QStringLiteral("hold");
    stored.pace = TravelPace::custom;
    stored.paceMetersPerSecond = 1e308;
    h.store->setSession(stored);
    h.store->save();
    // The relaunch: the file as another run left it.
    h.store = std::make_unique<Store>(h.folder.path(), [&h] { return h.now; });
    AppModel& m = h.build();
    h.showReadyPhone();

    run(h.sessions().maybeResume());
    ASSERT_TRUE(m.sessionRecord().session().has_value());
    EXPECT_EQ(m.routeEditor().customKmh(), 120.0);
    // A move writes the session with the pace's speed, then a favorite is added.
    m.placeChoice().select(h.place(QStringLiteral("Moved"), 46.0, 8.0), false);
    m.session().changeLocation();
    ASSERT_TRUE(settle(
        [&] { return m.busy() == Busy::idle && m.sessionRecord().session()->place.title == QStringLiteral("Moved"); }));
    h.store->saveFavorite(h.place(QStringLiteral("Added"), 10.0, 10.0));
    const Store reread(h.folder.path());
    EXPECT_EQ(reread.favorites.size(), 1);
    ASSERT_TRUE(reread.session().has_value());
    EXPECT_EQ(reread.session()->place.title, QStringLiteral("Moved"));
    EXPECT_EQ(reread.session()->paceMetersPerSecond, 120 / 3.6);
}

} // namespace
