// An Android phone's session that was stored when Quillo last ended without its quit (a crash, a kill), taken up
// at the next launch once the poll has adopted the phone: on the real Android engine and the fake `adb`.
#include "app/core/engines/android_adb_commands.h"
#include "app/core/engines/android_engine.h"
#include "support/android_fake_adb.h"
#include "support/core_harness.h"

#include <gtest/gtest.h>

using namespace quillo;

namespace {

const QString kStoredSerial = QStringLiteral("R58M12ABC");

// The state folder as the crash left it, and a model built on it as a relaunch builds it, with one authorised
// Android phone on USB and no iPhone.
struct RelaunchWithAndroidPhone {
    explicit RelaunchWithAndroidPhone(std::optional<QDateTime> expiresAt)
    {
        {
            Store crashed(folder.path(), [this] { return now; });
            StoredSession stored;
            stored.place = Place{QUuid::createUuid(), QStringLiteral("Stored"), QString(), 45.0, 7.0};
            stored.startedAt = now.addSecs(-600);
            stored.expiresAt = expiresAt;
            stored.deviceName = QStringLiteral("Pixel 8");
            stored.iosVersion = QStringLiteral("14");
            stored.motion = QStringLiteral("hold");
            crashed.setSession(stored);
            crashed.save();
        }
        store = std::make_unique<Store>(folder.path(), [this] { return now; });
        adb.setRules({
            quillo::testing::FakeAdb::rule("devices -l",
                                           "List of devices attached\n" + kStoredSerial + " device usb:1-1\n"),
            quillo::testing::FakeAdb::rule("shell echo M=", "M=Pixel 8\nV=14\nN=1\n"),
        });
        AppModelServices services;
        services.engine = std::make_unique<coretest::FakeDeviceEngine>(); // lists no iPhone
        services.androidEngine = std::make_unique<AndroidEngine>(
            [path = adb.program()] { return std::optional<QString>(path); }, AndroidEngineTiming{});
        services.timing = coretest::fastTiming();
        services.clock = [this] { return now; };
        model = std::make_unique<AppModel>(*store, std::move(services));
    }

    // The `adb` shell commands run on the stored session's phone, in order.
    QStringList shellCommandsOnThePhone() const
    {
        QStringList commands;
        for (const quillo::testing::FakeAdbCall& call : adb.calls()) {
            if (call.args.size() == 4 && call.args[0] == QStringLiteral("-s") && call.args[1] == kStoredSerial &&
                call.args[3] != adb::probeCommand()) {
                commands.append(call.args[3]);
            }
        }
        return commands;
    }

    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    QTemporaryDir folder;
    quillo::testing::FakeAdb adb;
    std::unique_ptr<Store> store;
    std::unique_ptr<AppModel> model;
};

TEST(StoredAndroidSession, AnUnexpiredOneResumesOnTheAdoptedPhone)
{
    RelaunchWithAndroidPhone h(QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC));
    coretest::run(AppModelProbe::refresh(*h.model));

    ASSERT_EQ(h.model->phase(), DevicePhase::ready());
    ASSERT_EQ(h.model->phone()->udid, kStoredSerial);
    ASSERT_TRUE(h.model->session().has_value());
    EXPECT_EQ(h.model->session()->place.title, QStringLiteral("Stored"));
    EXPECT_EQ(h.model->session()->startedAt, h.now.addSecs(-600));
    EXPECT_EQ(h.model->banner(), Banner::info(QStringLiteral("Previous session resumed.")));
    EXPECT_EQ(h.shellCommandsOnThePhone(), QStringList{adb::setupCommand(45.0, 7.0)});

    // The quit gives the phone its real location back.
    coretest::run(h.model->shutdownForQuit());
    EXPECT_EQ(h.shellCommandsOnThePhone().last(), adb::stopCommand());
}

TEST(StoredAndroidSession, AnExpiredOneIsStoppedOnTheAdoptedPhoneBeforeItIsDiscarded)
{
    RelaunchWithAndroidPhone h(QDateTime(QDate(2026, 3, 1), QTime(8, 59), Qt::UTC));
    // What the phone had been told when the banner says the session is over.
    std::optional<QStringList> toldAtTheBanner;
    QObject::connect(h.model.get(), &AppModel::bannerChanged, [&] {
        if (!toldAtTheBanner) {
            toldAtTheBanner = h.shellCommandsOnThePhone();
        }
    });
    coretest::run(AppModelProbe::refresh(*h.model));

    ASSERT_EQ(h.model->phase(), DevicePhase::ready());
    EXPECT_FALSE(h.model->session().has_value());
    EXPECT_EQ(toldAtTheBanner, QStringList{adb::stopCommand()});
    EXPECT_EQ(h.shellCommandsOnThePhone(), QStringList{adb::stopCommand()});
    EXPECT_EQ(h.model->banner(),
              Banner::info(QStringLiteral("Previous timed session expired while Quillo was closed.")));
    EXPECT_FALSE(Store(h.folder.path()).session().has_value());
}

} // namespace
