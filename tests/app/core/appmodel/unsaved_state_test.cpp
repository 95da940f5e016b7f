// The state file refuses to be written (a full disk, a folder made read-only). An Android phone is sent nothing until
// the file records that the phone is owed its stop, so a start then fails with the system's words and what to do; a
// save that fails later is told once over the map, and the app carries on with its changes in memory.
#include "support/core_harness.h"
#include "tests/support/as_ordinary_user.h"
#include "tests/support/event_drain.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace quillo;
using namespace coretest;

namespace {

// A model on an Android phone shown ready, whose state folder the test makes writable or not.
// Banners stay until the test has looked at them.
AppModelTiming bannersThatStay()
{
    AppModelTiming timing = fastTiming();
    timing.bannerDismiss = std::chrono::hours(1);
    return timing;
}

struct UnwritableFolder : CoreHarness {
    UnwritableFolder()
        : CoreHarness({}, bannersThatStay())
    {
        build();
        showReadyPhone(DevicePlatform::android);
    }

    void writable(bool yes)
    {
        QFile::setPermissions(folder.filePath(QStringLiteral("Quillo")),
                              QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                  (yes ? QFileDevice::WriteOwner : QFileDevice::Permissions()));
    }

    void changeLocation(const QString& title, double latitude)
    {
        model->placeChoice().select(place(title, latitude, 2), false);
        model->session().changeLocation();
        ASSERT_TRUE(settle([&] { return model->busy() == Busy::idle; }));
    }

    QStringList androidStarts() const { return android->calls.filter(QStringLiteral("start")); }

    const QString refused = QString::fromLocal8Bit(std::strerror(EACCES));
    const QString stateFolder = QFileInfo(folder.filePath(QStringLiteral("Quillo/state.json"))).absolutePath();
};

} // namespace

TEST(UnsavedState, AnAndroidStartWhoseStopCannotBeRecordedSendsThePhoneNothing)
{
    UnwritableFolder h;
    const testsupport::AsOrdinaryUser user({h.folder.path().toStdString()});
    ASSERT_EQ(user.failure(), "");
    h.writable(false);
    h.changeLocation(QStringLiteral("Cafe"), 1);
    if (::testing::Test::HasFatalFailure()) {
        return;
    }
    EXPECT_EQ(h.androidStarts(), QStringList{});
    EXPECT_FALSE(h.model->sessionRecord().session().has_value());
    const std::optional<Banner> banner = h.model->bannerDisplay().banner();
    ASSERT_TRUE(banner.has_value());
    EXPECT_EQ(banner->kind, Banner::Kind::failed);
    EXPECT_EQ(banner->text, QStringLiteral("The phone's location was not changed: Quillo could not note in its state "
                                           "file that the phone must get its real location back (%1). Free some "
                                           "space on the disk that holds %2, or make that folder writable, then try "
                                           "again.")
                                .arg(h.refused, h.stateFolder));
    EXPECT_EQ(h.model->technical(), banner->text);
    // Said once: the failed save behind it is not told again.
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_EQ(h.model->bannerDisplay().banner(), banner);

    // Once the folder takes writes again, the start goes out, recorded first.
    h.writable(true);
    h.changeLocation(QStringLiteral("Cafe"), 1);
    EXPECT_EQ(h.androidStarts(), QStringList{QStringLiteral("start SERIAL-1 1 2")});
    EXPECT_EQ(Store(h.folder.path()).androidStopsOwed, QStringList{QStringLiteral("SERIAL-1")});
    EXPECT_TRUE(h.model->sessionRecord().session().has_value());
}

TEST(UnsavedState, ASaveThatFailsDuringASessionIsToldOnce)
{
    UnwritableFolder h;
    const testsupport::AsOrdinaryUser user({h.folder.path().toStdString()});
    ASSERT_EQ(user.failure(), "");
    h.changeLocation(QStringLiteral("Cafe"), 1);
    ASSERT_TRUE(h.model->sessionRecord().session().has_value());

    h.writable(false);
    h.changeLocation(QStringLiteral("Harbour"), 3); // moved over the live session: the session and history are saved
    ASSERT_TRUE(settle([&] {
        return h.model->bannerDisplay().banner() && h.model->bannerDisplay().banner()->kind == Banner::Kind::failed;
    }));
    const QString told =
        QStringLiteral("Quillo could not save your changes (%1). Free some space on the disk that holds %2, or make "
                       "that folder writable; until then, changes last only until Quillo quits.")
            .arg(h.refused, h.stateFolder);
    EXPECT_EQ(h.model->bannerDisplay().banner(), Banner::failed(told));
    EXPECT_EQ(h.model->sessionRecord().session()->place.title, QStringLiteral("Harbour")); // in memory all the same

    // The next failed save says nothing new; once a save has succeeded, a new failure is told again.
    h.model->bannerDisplay().close();
    h.changeLocation(QStringLiteral("Station"), 5);
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_EQ(h.model->bannerDisplay().banner(), Banner::info(QStringLiteral("Location changed to Station")));
    h.writable(true);
    h.changeLocation(QStringLiteral("Museum"), 7);
    h.writable(false);
    h.changeLocation(QStringLiteral("Park"), 9);
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_EQ(h.model->bannerDisplay().banner(), Banner::failed(told));
    h.writable(true);
}
