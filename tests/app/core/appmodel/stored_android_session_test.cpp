// An Android phone's session that was stored when Quillo last ended without its quit (a crash, a kill), taken up
// at the next launch once the poll has adopted the phone: on the real Android engine and the fake `adb`.
#include "app/core/appmodel/session/stranded_stop_schedule.h"
#include "app/core/engines/android_adb_commands.h"
#include "app/core/engines/android_engine.h"
#include "support/android_fake_adb.h"
#include "support/core_harness.h"

#include <gtest/gtest.h>

using namespace quillo;

namespace {

const QString kStoredSerial = QStringLiteral("R58M12ABC");

// How the last run stored its session: as today, naming the phone that held it, or as an older app did.
enum class Recorded { phone, nothing };

// The state folder as the crash left it, and a model built on it as a relaunch builds it, with one authorised
// Android phone on USB and, when asked, a ready iPhone.
struct RelaunchWithAndroidPhone {
    explicit RelaunchWithAndroidPhone(std::optional<QDateTime> expiresAt, Recorded recorded = Recorded::nothing,
                                      bool iPhoneToo = false)
        : iPhoneToo(iPhoneToo)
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
            if (recorded == Recorded::phone) {
                stored.udid = kStoredSerial;
                stored.platform = DevicePlatform::android;
            }
            crashed.setSession(stored);
            crashed.save();
        }
        answerStops(QString(), 0);
        relaunch();
    }

    // The phone answers the removal of its test provider so.
    void answerStops(const QString& output, int exit)
    {
        adb.setRules({
            quillo::testing::FakeAdb::rule("devices -l",
                                           "List of devices attached\n" + kStoredSerial + " device usb:1-1\n"),
            quillo::testing::FakeAdb::rule("shell echo M=", "M=Pixel 8\nV=14\nN=1\n"),
            quillo::testing::FakeAdb::rule(adb::stopCommand(), output, exit),
        });
    }

    // A new model on the state folder as it is now, as a launch builds it.
    void relaunch()
    {
        model.reset();
        store = std::make_unique<Store>(folder.path(), [this] { return now; });
        AppModelServices services;
        auto engine = std::make_unique<coretest::FakeDeviceEngine>();
        if (iPhoneToo) {
            engine->devices = {coretest::iPhone(QStringLiteral("UDID-1"))};
        }
        iPhone = engine.get();
        services.engine = std::move(engine);
        services.androidEngine = std::make_unique<AndroidEngine>(
            [path = adb.program()] { return std::optional<QString>(path); }, AndroidEngineTiming{});
        services.timing = coretest::fastTiming();
        services.timing.bannerDismiss = std::chrono::hours(1); // banners stay until the test has looked
        services.clock = [this] { return now; };
        model = std::make_unique<AppModel>(*store, std::move(services));
    }

    // The model's device poll, which a test runs once at a time.
    DevicePoll& devices() { return AppModelProbe::devices(*model); }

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

    bool iPhoneToo = false;
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    QTemporaryDir folder;
    quillo::testing::FakeAdb adb;
    std::unique_ptr<Store> store;
    std::unique_ptr<AppModel> model;
    coretest::FakeDeviceEngine* iPhone = nullptr;
};

const QDateTime kLater = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
const QDateTime kPast = QDateTime(QDate(2026, 3, 1), QTime(8, 59), Qt::UTC);
const QString kExpired = QStringLiteral("Previous timed session expired while Quillo was closed.");

void expectResumedOnTheAdoptedPhone(RelaunchWithAndroidPhone& h)
{
    ASSERT_EQ(h.model->devicePoll().phase(), DevicePhase::ready());
    ASSERT_EQ(h.model->devicePoll().phone()->udid, kStoredSerial);
    ASSERT_TRUE(h.model->sessionRecord().session().has_value());
    EXPECT_EQ(h.model->sessionRecord().session()->place.title, QStringLiteral("Stored"));
    EXPECT_EQ(h.model->sessionRecord().session()->startedAt, h.now.addSecs(-600));
    EXPECT_EQ(h.model->bannerDisplay().banner(), Banner::info(QStringLiteral("Previous session resumed.")));
    EXPECT_EQ(h.shellCommandsOnThePhone(), QStringList{adb::setupCommand(45.0, 7.0)});

    // The quit gives the phone its real location back.
    coretest::run(h.model->shutdownForQuit());
    EXPECT_EQ(h.shellCommandsOnThePhone().last(), adb::stopCommand());
}

TEST(StoredAndroidSession, AnUnexpiredOneResumesOnTheAdoptedPhone)
{
    for (const Recorded recorded : {Recorded::nothing, Recorded::phone}) {
        RelaunchWithAndroidPhone h(kLater, recorded);
        coretest::pollAndLetItsStopsEnd(*h.model);
        expectResumedOnTheAdoptedPhone(h);
    }
}

// A session taken up from a file that names no phone is stored again with the phone that holds it now: after the next
// crash, the launch resumes it on that phone rather than taking the phone for one another session left behind.
TEST(StoredAndroidSession, OneTakenUpFromAnOlderFileResumesAgainAfterTheNextCrash)
{
    RelaunchWithAndroidPhone h(kLater, Recorded::nothing);
    coretest::pollAndLetItsStopsEnd(*h.model);
    ASSERT_TRUE(h.model->sessionRecord().session().has_value());
    const std::optional<StoredSession> stored = Store(h.folder.path()).session();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->udid, kStoredSerial);
    EXPECT_EQ(stored->platform, DevicePlatform::android);
    EXPECT_EQ(stored->startedAt, h.now.addSecs(-600));

    h.relaunch(); // no quit ran
    coretest::pollAndLetItsStopsEnd(*h.model);
    ASSERT_TRUE(h.model->sessionRecord().session().has_value());
    EXPECT_EQ(h.model->bannerDisplay().banner(), Banner::info(QStringLiteral("Previous session resumed.")));
    EXPECT_EQ(h.shellCommandsOnThePhone(), (QStringList{adb::setupCommand(45.0, 7.0), adb::setupCommand(45.0, 7.0)}));
}

TEST(StoredAndroidSession, AnExpiredOneIsStoppedOnTheAdoptedPhoneBeforeItIsDiscarded)
{
    RelaunchWithAndroidPhone h(kPast);
    // What the phone had been told when the banner says the session is over.
    std::optional<QStringList> toldAtTheBanner;
    QObject::connect(&h.model->bannerDisplay(), &BannerDisplay::bannerChanged, [&] {
        if (!toldAtTheBanner) {
            toldAtTheBanner = h.shellCommandsOnThePhone();
        }
    });
    coretest::pollAndLetItsStopsEnd(*h.model);

    ASSERT_EQ(h.model->devicePoll().phase(), DevicePhase::ready());
    EXPECT_FALSE(h.model->sessionRecord().session().has_value());
    EXPECT_EQ(toldAtTheBanner, QStringList{adb::stopCommand()});
    EXPECT_EQ(h.shellCommandsOnThePhone(), QStringList{adb::stopCommand()});
    EXPECT_EQ(h.model->bannerDisplay().banner(), Banner::info(kExpired));
    EXPECT_FALSE(Store(h.folder.path()).session().has_value());
}

// Whatever phone the session resumes on: the Android phone that held it gets its stop once `adb` lists it.
TEST(StoredAndroidSession, ItsPhoneIsStoppedWhenTheSessionResumesOnAnIPhone)
{
    RelaunchWithAndroidPhone h(kLater, Recorded::phone, true);
    coretest::pollAndLetItsStopsEnd(*h.model);

    ASSERT_EQ(h.model->devicePoll().phone()->udid, QStringLiteral("UDID-1"));
    ASSERT_TRUE(h.model->sessionRecord().session().has_value());
    EXPECT_EQ(h.iPhone->calls.filter(QStringLiteral("start")), QStringList{QStringLiteral("start UDID-1 45 7")});
    EXPECT_EQ(h.shellCommandsOnThePhone(), QStringList{adb::stopCommand()});
    // A resume leaves the stored session in place.
    EXPECT_TRUE(Store(h.folder.path()).session().has_value());
}

TEST(StoredAndroidSession, AnExpiredOneIsStoppedOnItsPhoneWhileAnIPhoneIsShown)
{
    RelaunchWithAndroidPhone h(kPast, Recorded::phone, true);
    coretest::pollAndLetItsStopsEnd(*h.model);

    ASSERT_EQ(h.model->devicePoll().phone()->udid, QStringLiteral("UDID-1"));
    EXPECT_FALSE(h.model->sessionRecord().session().has_value());
    EXPECT_EQ(h.shellCommandsOnThePhone(), QStringList{adb::stopCommand()});
    EXPECT_EQ(h.model->bannerDisplay().banner(), Banner::info(kExpired));
    EXPECT_FALSE(Store(h.folder.path()).session().has_value());
}

// A refused or unanswered stop is no expiry: the phone may still report the simulated location. The stored session
// stays, so that the next poll tries the stop again; after a quit, the state file still owes the phone its stop, and
// the next launch gives it.
TEST(StoredAndroidSession, AnExpiredOneWhoseStopIsRefusedStaysUntilThePhoneTakesIt)
{
    RelaunchWithAndroidPhone h(kPast, Recorded::phone);
    h.answerStops(QStringLiteral("error: device offline\n"), 1);
    coretest::pollAndLetItsStopsEnd(*h.model);

    EXPECT_EQ(h.model->bannerDisplay().banner(), Banner::unconfirmed());
    EXPECT_EQ(h.model->technical(), QStringLiteral("error: device offline\n")); // adb's output as it came
    EXPECT_TRUE(Store(h.folder.path()).session().has_value());
    // Tried again once its pause is over, not at every poll.
    coretest::pollAndLetItsStopsEnd(*h.model);
    EXPECT_EQ(h.shellCommandsOnThePhone(), QStringList{adb::stopCommand()});
    h.now = h.now.addSecs(StrandedStopSchedule::firstPause.count());
    coretest::pollAndLetItsStopsEnd(*h.model);
    EXPECT_EQ(h.shellCommandsOnThePhone(), (QStringList{adb::stopCommand(), adb::stopCommand()}));

    // The quit tries once more; the phone stays owed its stop.
    coretest::run(h.model->shutdownForQuit());
    EXPECT_EQ(h.shellCommandsOnThePhone().size(), 3);
    EXPECT_FALSE(Store(h.folder.path()).session().has_value());
    EXPECT_EQ(Store(h.folder.path()).androidStopsOwed, QStringList{kStoredSerial});

    h.answerStops(QString(), 0);
    h.relaunch();
    coretest::pollAndLetItsStopsEnd(*h.model);
    EXPECT_EQ(h.shellCommandsOnThePhone().size(), 4);
    EXPECT_FALSE(h.model->sessionRecord().session().has_value());
    EXPECT_TRUE(Store(h.folder.path()).androidStopsOwed.isEmpty());
}

} // namespace
