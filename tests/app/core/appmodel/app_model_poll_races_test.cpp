// Orders in which the model's own code meets the live session: the poll, which chooses the phone shown from what
// both engines list, and the road path lookup of a resumed route, which the model runs and the session's stops
// cancel. A fake of the rest of the app would replace exactly the code these rows are about, so they run on the
// whole model; the session's other orders are in session_races_test.cpp.
#include "support/core_harness.h"
#include "tests/app/core/appmodel/support/app_model_probe.h"
#include "tests/support/event_drain.h"

#include "app/core/appmodel/detached_task.h"
#include "app/core/appmodel/session/stranded_stop_schedule.h"
#include "app/core/model/android_stops_owed.h"
#include "app/core/model/state_file_writer.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace quillo;

using namespace coretest;

namespace {

// The phone's location as a user would check it after the dust has settled.
void expectModelPhoneRestored(CoreHarness& h)
{
    AppModel& m = *h.model;
    EXPECT_EQ(h.engine->overlaps, 0) << h.engine->calls.join(QStringLiteral(", ")).toStdString();
    EXPECT_FALSE(h.engine->holdsLocation) << h.engine->calls.join(QStringLiteral(", ")).toStdString();
    EXPECT_FALSE(m.sessionRecord().session().has_value());
    EXPECT_FALSE(Store(h.folder.path()).session().has_value());
    EXPECT_FALSE(h.sessions().recovery().recovering());
}

// ---- the poll and the session's phone -----------------------------------------------------------------------

// An Android phone listed by `adb`, adopted by a poll and started by the user's Change Location.
void goLiveOnAndroid(CoreHarness& h, const QString& serial)
{
    h.android->available = true;
    h.android->phones = {androidPhone(serial)};
    run(h.devices().refresh());
    ASSERT_EQ(h.model->devicePoll().phase(), DevicePhase::ready());
    h.model->placeChoice().select(h.place(QStringLiteral("Cafe"), 1, 2), false);
    h.model->session().changeLocation();
    ASSERT_TRUE(
        settle([&] { return h.model->busy() == Busy::idle && h.model->sessionRecord().session().has_value(); }));
}

struct PollSequenceRow {
    const char* name;
    std::function<void(CoreHarness&)> play;
    // The banner left at the end, when the row says.
    std::optional<std::optional<Banner>> banner;
};

void PrintTo(const PollSequenceRow& row, std::ostream* out)
{
    *out << row.name;
}

class PollSequence : public ::testing::TestWithParam<PollSequenceRow> {};

TEST_P(PollSequence, EndsWithEveryPhoneRestored)
{
    const PollSequenceRow& row = GetParam();
    CoreHarness h;
    h.build();
    row.play(h);
    if (::testing::Test::HasFatalFailure()) {
        return;
    }
    expectModelPhoneRestored(h);
    EXPECT_TRUE(h.android->holding.isEmpty()) << h.android->calls.join(QStringLiteral(", ")).toStdString();
    if (row.banner) {
        EXPECT_EQ(h.model->bannerDisplay().banner(), *row.banner);
    }
}

const PollSequenceRow pollSequenceRows[] = {
    {"restoreAfterThePollSwitchedAndroidPhones",
     // A later listing puts another phone first: the shown phone stays the session's, and the restore stops
     // the phone that holds the session.
     [](CoreHarness& h) {
         goLiveOnAndroid(h, QStringLiteral("AAA"));
         h.android->phones = {androidPhone(QStringLiteral("BBB")), androidPhone(QStringLiteral("AAA"))};
         run(h.devices().refresh());
         EXPECT_EQ(h.model->devicePoll().phone()->udid, QStringLiteral("AAA"));
         h.model->session().restore();
         ASSERT_TRUE(settle([&] { return h.model->busy() == Busy::idle; }));
     },
     std::nullopt},
    {"recoveryWhileAnotherPhoneIsAttached",
     // The iPhone leaves while an Android phone is attached: the poll does not show the Android phone in its
     // place, the recovery tries only the iPhone, and the missed polls drop the session.
     [](CoreHarness& h) {
         h.showReadyPhone();
         h.goLive(h.place(QStringLiteral("Held"), 10, 20));
         SessionProbe::record(h.sessions()).persist(h.sessions().motion());
         h.android->available = true;
         h.android->phones = {androidPhone(QStringLiteral("SERIAL-9"))};
         h.engine->dropChannel();
         h.engine->startFailures.push_back(EngineError::failed(QStringLiteral("No device found with udid UDID-1.")));
         run(h.devices().refresh());
         AppModelProbe::tick(*h.model);
         ASSERT_TRUE(settle([&] { return !h.sessions().recovery().recovering(); }));
         run(h.devices().refresh());
         run(h.devices().refresh());
         EXPECT_EQ(h.android->calls.filter(QStringLiteral("start")), QStringList{});
     },
     // The iPhone's mover had ended with the phone: nothing confirmed the stop.
     Banner::unconfirmed()},
};

INSTANTIATE_TEST_SUITE_P(Races, PollSequence, ::testing::ValuesIn(pollSequenceRows),
                         [](const ::testing::TestParamInfo<PollSequenceRow>& info) {
                             return std::string(info.param.name);
                         });

// ---- an Android phone the last run left on its simulated location ---------------------------------------------

const QString kStrandedSerial = QStringLiteral("STRANDED-1");

// The model's timings, with banners that stay until the test has looked at them.
AppModelTiming lastingBanners()
{
    AppModelTiming timing = fastTiming();
    timing.bannerDismiss = std::chrono::hours(1);
    return timing;
}

// The last run ended without its quit while an Android phone held a session at 5, 6 (started 8:00, ending at the
// time given): the state file names that phone, and the phone still has its test provider. `adb` lists it ready.
struct StrandedAndroidRig : CoreHarness {
    explicit StrandedAndroidRig(const QDateTime& expiresAt)
        : CoreHarness(
              [expiresAt](Store& store) {
                  StoredSession stored;
                  stored.place = Place{QUuid::createUuid(), QStringLiteral("Stored"), QString(), 5, 6};
                  stored.startedAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);
                  stored.expiresAt = expiresAt;
                  stored.deviceName = QStringLiteral("Pixel 8");
                  stored.iosVersion = QStringLiteral("14");
                  stored.udid = kStrandedSerial;
                  stored.platform = DevicePlatform::android;
                  store.setSession(stored);
                  store.save();
              },
              lastingBanners())
    {
        build();
        android->available = true;
        android->phones = {androidPhone(kStrandedSerial)};
        android->holding.insert(kStrandedSerial);
    }

    // An iPhone on USB, ready, comes first in the poll.
    void attachReadyIPhone() { engine->devices = {iPhone(QStringLiteral("UDID-1"))}; }
};

const QDateTime kLater = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
const QDateTime kPast = QDateTime(QDate(2026, 3, 1), QTime(8, 30), Qt::UTC);

struct StrandedRow {
    const char* name;
    QDateTime expiresAt;
    std::function<void(StrandedAndroidRig&)> play;
    QStringList androidCalls;     // what the Android engine was asked, in order, leaving out its listings
    bool sessionOnIPhone;         // the stored session resumed on the iPhone
    std::optional<Banner> banner; // the banner left at the end
};

void PrintTo(const StrandedRow& row, std::ostream* out)
{
    *out << row.name;
}

class StrandedAndroidPhone : public ::testing::TestWithParam<StrandedRow> {};

TEST_P(StrandedAndroidPhone, GetsItsStopWhereverTheSessionResumes)
{
    const StrandedRow& row = GetParam();
    StrandedAndroidRig h(row.expiresAt);
    row.play(h);
    if (::testing::Test::HasFatalFailure()) {
        return;
    }
    QStringList androidCalls = h.android->calls;
    androidCalls.removeAll(QStringLiteral("list"));
    EXPECT_EQ(androidCalls, row.androidCalls);
    EXPECT_FALSE(h.android->holding.contains(kStrandedSerial));
    EXPECT_TRUE(h.sessions().resume().strandedAndroid().isEmpty());
    EXPECT_TRUE(Store(h.folder.path()).androidStopsOwed.isEmpty());
    EXPECT_EQ(h.model->sessionRecord().session().has_value(), row.sessionOnIPhone);
    EXPECT_EQ(h.engine->holdsLocation, row.sessionOnIPhone);
    // A resume leaves the stored session in place; everything else has ended it.
    EXPECT_EQ(Store(h.folder.path()).session().has_value(), row.sessionOnIPhone);
    EXPECT_EQ(h.model->bannerDisplay().banner(), row.banner);
}

const StrandedRow strandedRows[] = {
    {"resumeOnAnIPhone",
     // The iPhone is ready first: the session resumes there, and the Android phone gets its stop all the same.
     kLater,
     [](StrandedAndroidRig& h) {
         h.attachReadyIPhone();
         run(h.devices().refresh());
         EXPECT_EQ(h.engine->calls.filter(QStringLiteral("start")), QStringList{QStringLiteral("start UDID-1 5 6")});
     },
     {QStringLiteral("stop STRANDED-1")},
     true,
     Banner::info(QStringLiteral("Previous session resumed."))},
    {"expiryWhileAnIPhoneIsShown",
     // Expired: nothing resumes, and the session is over once the Android phone has taken its stop.
     kPast,
     [](StrandedAndroidRig& h) {
         h.attachReadyIPhone();
         run(h.devices().refresh());
     },
     {QStringLiteral("stop STRANDED-1")},
     false,
     Banner::info(QStringLiteral("Previous timed session expired while Quillo was closed."))},
    {"expiryStopRefusedThenTaken",
     // The phone does not take the stop: the stored session stays, and a poll once the pause is over tries again.
     kPast,
     [](StrandedAndroidRig& h) {
         h.android->stopFailure = QStringLiteral("error: device offline");
         run(h.devices().refresh());
         EXPECT_EQ(h.model->bannerDisplay().banner(), Banner::unconfirmed());
         EXPECT_EQ(h.model->technical(), QStringLiteral("error: device offline"));
         EXPECT_TRUE(Store(h.folder.path()).session().has_value());
         h.android->stopFailure.reset();
         h.now = h.now.addSecs(StrandedStopSchedule::firstPause.count());
         run(h.devices().refresh());
     },
     {QStringLiteral("stop STRANDED-1"), QStringLiteral("stop STRANDED-1")},
     false,
     Banner::info(QStringLiteral("Previous timed session expired while Quillo was closed."))},
    {"startOnTheStrandedPhoneDuringItsStop",
     // The user starts a location on that phone while its stop is on its way: the start comes after the stop, so
     // the phone is not stopped behind the user's back, and the session the start makes holds the phone.
     kPast,
     [](StrandedAndroidRig& h) {
         h.android->stopGate = std::make_shared<Gate>();
         QCoro::Task<> poll = h.devices().refresh();
         ASSERT_TRUE(settle([&] { return h.android->calls.contains(QStringLiteral("stop STRANDED-1")); }));
         ASSERT_EQ(h.model->devicePoll().phase(), DevicePhase::ready());
         h.model->placeChoice().select(h.place(QStringLiteral("Cafe"), 1, 2), false);
         h.model->session().changeLocation();
         h.android->stopGate->open();
         run(std::move(poll));
         ASSERT_TRUE(
             settle([&] { return h.model->busy() == Busy::idle && h.model->sessionRecord().session().has_value(); }));
         EXPECT_TRUE(h.android->holding.contains(kStrandedSerial));
         // The user's session is restored as any other.
         h.model->session().restore();
         ASSERT_TRUE(settle([&] { return h.model->busy() == Busy::idle && !h.model->sessionRecord().session(); }));
     },
     {QStringLiteral("stop STRANDED-1"), QStringLiteral("start STRANDED-1 1 2"), QStringLiteral("stop STRANDED-1")},
     false,
     Banner::restored()},
};

INSTANTIATE_TEST_SUITE_P(Races, StrandedAndroidPhone, ::testing::ValuesIn(strandedRows),
                         [](const ::testing::TestParamInfo<StrandedRow>& info) {
                             return std::string(info.param.name);
                         });

// ---- the stops of many stranded phones that hang or are refused, beside the poll ----------------------------------

// The last run left 16 Android phones owed a stop (the most the file keeps); `adb` lists them all ready, and each
// still has its test provider. Their stops wait at their gates until a row opens them.
struct ManyStrandedRig : CoreHarness {
    ManyStrandedRig()
        : CoreHarness(
              [](Store& store) {
                  for (int i = 0; i < androidStopsOwedLimit; ++i) {
                      store.androidStopsOwed.append(QStringLiteral("STRANDED-%1").arg(i));
                  }
                  store.save();
              },
              bannersThatStayInPolls())
    {
        build();
        android->available = true;
        for (const QString& serial : store->androidStopsOwed) {
            android->phones.append(androidPhone(serial));
            android->holding.insert(serial);
            android->stopGateOf.insert(serial, std::make_shared<Gate>());
        }
    }

    static AppModelTiming bannersThatStayInPolls()
    {
        AppModelTiming timing = fastTiming();
        timing.bannerDismiss = std::chrono::hours(1);
        return timing;
    }

    int stopCalls() const { return int(android->stops.size()); }
    void openStops()
    {
        for (const auto& gate : android->stopGateOf) {
            gate->open();
        }
    }
    // A poll that must end while the stops it began still hang.
    void poll() { ASSERT_TRUE(settleTask(devices().refresh())); }
    bool settleTask(QCoro::Task<> task)
    {
        const auto done = std::make_shared<bool>(false);
        detach(
            [](QCoro::Task<> t, std::shared_ptr<bool> flag) -> QCoro::Task<> {
                co_await std::move(t);
                *flag = true;
            }(std::move(task), done),
            "a poll of the test");
        return settle([done] { return *done; });
    }
};

struct ManyStrandedRow {
    const char* name;
    std::function<void(ManyStrandedRig&)> play;
    int mostStopsAtOnce = StrandedStopSchedule::mostAtOnce; // beside the stranded phones' own, the row's
};

void PrintTo(const ManyStrandedRow& row, std::ostream* out)
{
    *out << row.name;
}

class ManyStrandedPhones : public ::testing::TestWithParam<ManyStrandedRow> {};

TEST_P(ManyStrandedPhones, TheirStopsRunBesideThePollOneAtATimeEach)
{
    ManyStrandedRig h;
    GetParam().play(h);
    // Nothing of the model is left waiting on a phone when the test ends.
    h.openStops();
    EXPECT_TRUE(settle([&] { return h.android->stopsRunning == 0; }));
    EXPECT_EQ(h.android->stopsOverlappingOnAPhone, 0);
    EXPECT_LE(h.android->mostStopsAtOnce, GetParam().mostStopsAtOnce);
}

const ManyStrandedRow manyStrandedRows[] = {
    {"stopsThatHang",
     // Polls go on while the first stops hang, and show an iPhone plugged in meanwhile; no phone gets a second stop
     // while its first runs, and the rest wait for room.
     [](ManyStrandedRig& h) {
         h.poll();
         EXPECT_EQ(h.stopCalls(), StrandedStopSchedule::mostAtOnce);
         h.engine->devices = {iPhone(QStringLiteral("UDID-1"))};
         h.poll();
         h.poll();
         EXPECT_EQ(h.model->devicePoll().phase(), DevicePhase::ready());
         EXPECT_EQ(h.model->devicePoll().phone()->udid, QStringLiteral("UDID-1"));
         EXPECT_EQ(h.stopCalls(), StrandedStopSchedule::mostAtOnce);
         h.openStops();
         for (int poll = 0; poll < 4 && !h.store->androidStopsOwed.isEmpty(); ++poll) {
             ASSERT_TRUE(settle([&] { return !h.sessions().gate().anyAndroidStopRunning(); }));
             h.poll();
         }
         ASSERT_TRUE(settle([&] { return h.store->androidStopsOwed.isEmpty(); }));
         EXPECT_EQ(h.stopCalls(), androidStopsOwedLimit);
         EXPECT_TRUE(h.android->holding.isEmpty());
         EXPECT_TRUE(Store(h.folder.path()).androidStopsOwed.isEmpty());
     }},
    {"stopsThatAreRefused",
     // Every phone is tried once; then none again until its pause is over, and the pause doubles.
     [](ManyStrandedRig& h) {
         h.android->stopFailure = QStringLiteral("error: closed");
         h.openStops();
         for (int poll = 0; poll < 6; ++poll) {
             h.poll();
         }
         EXPECT_EQ(h.stopCalls(), androidStopsOwedLimit);
         EXPECT_EQ(h.model->bannerDisplay().banner(), Banner::unconfirmed());
         const auto pollsAfter = [&](qint64 seconds) {
             h.now = h.now.addSecs(seconds);
             for (int poll = 0; poll < 6; ++poll) {
                 h.poll();
             }
             return h.stopCalls();
         };
         EXPECT_EQ(pollsAfter(4), androidStopsOwedLimit);
         EXPECT_EQ(pollsAfter(1), 2 * androidStopsOwedLimit); // 5 s after the first refusal
         EXPECT_EQ(pollsAfter(9), 2 * androidStopsOwedLimit);
         EXPECT_EQ(pollsAfter(1), 3 * androidStopsOwedLimit); // 10 s after the second
         h.android->stopFailure.reset();
         EXPECT_EQ(pollsAfter(20), 4 * androidStopsOwedLimit); // taken at last
         EXPECT_EQ(pollsAfter(600), 4 * androidStopsOwedLimit);
         EXPECT_TRUE(Store(h.folder.path()).androidStopsOwed.isEmpty());
     }},
    {"restoreOfAnotherPhoneWhileTheyHang",
     // The session on the phone shown ends at once: its restore does not wait behind the stranded phones' stops.
     [](ManyStrandedRig& h) {
         h.showReadyPhone(DevicePlatform::android);
         h.goLive(h.place(QStringLiteral("Cafe"), 1, 2));
         h.poll();
         h.model->session().restore();
         ASSERT_TRUE(settle([&] { return h.model->busy() == Busy::idle; }));
         EXPECT_EQ(h.model->bannerDisplay().banner(), Banner::restored());
         EXPECT_TRUE(h.sessions().gate().anyAndroidStopRunning());
     },
     StrandedStopSchedule::mostAtOnce + 1},
    {"startOnAnotherPhoneWhileTheyHang",
     // A start on the phone shown goes out at once; only a start on a stranded phone waits for its stop.
     [](ManyStrandedRig& h) {
         h.poll();
         h.showReadyPhone(DevicePlatform::android);
         h.model->placeChoice().select(h.place(QStringLiteral("Cafe"), 1, 2), false);
         h.model->session().changeLocation();
         ASSERT_TRUE(settle([&] { return h.model->sessionRecord().session().has_value(); }));
         EXPECT_TRUE(h.android->calls.contains(QStringLiteral("start SERIAL-1 1 2")));
         EXPECT_TRUE(h.sessions().gate().anyAndroidStopRunning());
     }},
    {"quitWhileTheyHang",
     // The quit gives each phone one try: the stops under way are theirs, the others get one beside them.
     [](ManyStrandedRig& h) {
         h.poll();
         QCoro::Task<> quit = h.model->shutdownForQuit();
         ASSERT_TRUE(settle([&] { return h.stopCalls() == androidStopsOwedLimit + 1; })); // and the driven one's
         h.openStops();
         run(std::move(quit));
         EXPECT_TRUE(Store(h.folder.path()).androidStopsOwed.isEmpty());
         EXPECT_TRUE(h.android->holding.isEmpty());
     },
     androidStopsOwedLimit},
};

INSTANTIATE_TEST_SUITE_P(Races, ManyStrandedPhones, ::testing::ValuesIn(manyStrandedRows),
                         [](const ::testing::TestParamInfo<ManyStrandedRow>& info) {
                             return std::string(info.param.name);
                         });

// ---- launch after launch: the phones owed a stop, and a quit cut short -----------------------------------------

// What the attached Android phone looks like to `adb` during a launch.
enum class AdbSees { nothing, offline, ready };

// Launches of the app one after the other on one state folder, each a model on fresh scripted engines, while the
// phones keep what they hold from one launch to the next. Before the first, a run ended without its quit while the
// stranded phone held a session at 5, 6 (started 8:00, ending 10:00): the state folder names that phone, and the
// phone still has its test provider.
struct Launches {
    Launches()
    {
        Store crashed(folder.path(), [this] { return now; });
        StoredSession stored;
        stored.place = Place{QUuid::createUuid(), QStringLiteral("Stored"), QString(), 5, 6};
        stored.startedAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);
        stored.expiresAt = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
        stored.deviceName = QStringLiteral("Pixel 8");
        stored.iosVersion = QStringLiteral("14");
        stored.motion = QStringLiteral("hold");
        stored.udid = kStrandedSerial;
        stored.platform = DevicePlatform::android;
        crashed.setSession(stored);
        crashed.save();
        androidHolding.insert(kStrandedSerial);
    }

    // A launch with the phones attached as given, up to its first poll.
    void launch(AdbSees stranded, bool iPhoneOnUsb)
    {
        ++launches;
        store = std::make_unique<Store>(folder.path(), [this] { return now; });
        auto iPhoneEngine = std::make_unique<FakeDeviceEngine>();
        auto androidEngine = std::make_unique<FakeAndroidEngine>();
        engine = iPhoneEngine.get();
        android = androidEngine.get();
        if (iPhoneOnUsb) {
            engine->devices = {iPhone(QStringLiteral("UDID-1"))};
        }
        android->available = true;
        if (stranded != AdbSees::nothing) {
            android->phones = {androidPhone(kStrandedSerial, stranded == AdbSees::ready ? QStringLiteral("device")
                                                                                        : QStringLiteral("offline"))};
        }
        android->holding = androidHolding;
        AppModelServices services;
        services.engine = std::move(iPhoneEngine);
        services.androidEngine = std::move(androidEngine);
        services.timing = lastingBanners();
        services.clock = [this] { return now; };
        model = std::make_unique<AppModel>(*store, std::move(services));
        run(AppModelProbe::refresh(*model));
    }

    void quit()
    {
        run(model->shutdownForQuit());
        end();
    }

    // The app is killed: its helpers end, and the iPhone's mover stops the phone as it ends.
    void crash() { end(); }

    // The quit begins and is killed while the phone's stop waits at the gate (the desktop ends a slow quit): the next
    // launch finds the state folder as it was at that moment, and the Android phone still holding what it held.
    void quitCutShort(std::shared_ptr<Gate>& stopGate, const std::function<bool()>& stopReached)
    {
        stopGate = std::make_shared<Gate>();
        QCoro::Task<> quitting = model->shutdownForQuit();
        ASSERT_TRUE(settle(stopReached));
        const QString path = store->filePath();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray onDisk = file.readAll();
        file.close();
        const QSet<QString> holdingThen = android->holding;
        stopGate->open();
        run(std::move(quitting));
        end();
        writeFileAtomically(path, onDisk);
        androidHolding = holdingThen;
    }

    void end()
    {
        androidHolding = android->holding;
        model.reset();
        store.reset();
    }

    // Moves the session to another place, which stores it anew.
    void moveTo(double latitude, double longitude)
    {
        model->placeChoice().select(testPlace(QStringLiteral("Moved"), latitude, longitude), false);
        model->session().changeLocation();
        ASSERT_TRUE(settle([&] { return model->busy() == Busy::idle; }));
    }

    QTemporaryDir folder;
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    QSet<QString> androidHolding;
    int launches = 0;
    std::unique_ptr<Store> store;
    std::unique_ptr<AppModel> model;
    FakeDeviceEngine* engine = nullptr;
    FakeAndroidEngine* android = nullptr;
};

struct LaunchRow {
    const char* name;
    std::function<void(Launches&)> play; // every launch but the last ends; the last has had its first poll
    bool resumedOnIPhone;                // the last launch resumed the stored session on the iPhone
};

void PrintTo(const LaunchRow& row, std::ostream* out)
{
    *out << row.name;
}

class LaunchSequence : public ::testing::TestWithParam<LaunchRow> {};

TEST_P(LaunchSequence, TheStrandedPhoneGetsItsStopAndIsNeverResumedAfterAQuit)
{
    const LaunchRow& row = GetParam();
    Launches h;
    row.play(h);
    if (::testing::Test::HasFatalFailure()) {
        return;
    }
    QStringList androidCalls = h.android->calls;
    androidCalls.removeAll(QStringLiteral("list"));
    // The last launch stopped the stranded phone while `adb` listed it, and put it on no place.
    EXPECT_EQ(androidCalls, QStringList{QStringLiteral("stop STRANDED-1")}) << "launch " << h.launches;
    EXPECT_FALSE(h.android->holding.contains(kStrandedSerial));
    EXPECT_TRUE(h.store->androidStopsOwed.isEmpty());
    EXPECT_TRUE(Store(h.folder.path()).androidStopsOwed.isEmpty());
    EXPECT_EQ(h.engine->calls.filter(QStringLiteral("start")).size(), row.resumedOnIPhone ? 1 : 0);
    EXPECT_EQ(h.model->sessionRecord().session().has_value(), row.resumedOnIPhone);
}

const LaunchRow launchRows[] = {
    {"notListedThenQuit",
     [](Launches& h) {
         h.launch(AdbSees::nothing, false);
         h.quit();
         h.launch(AdbSees::ready, false);
     },
     false},
    {"offlineThenQuit",
     [](Launches& h) {
         h.launch(AdbSees::offline, false);
         h.quit();
         h.launch(AdbSees::ready, false);
     },
     false},
    {"resumedOnAnIPhoneThenQuit",
     [](Launches& h) {
         h.launch(AdbSees::nothing, true);
         ASSERT_TRUE(h.model->sessionRecord().session().has_value());
         h.quit();
         h.launch(AdbSees::ready, false);
     },
     false},
    {"resumedOnAnIPhoneMovedThenCrashed",
     [](Launches& h) {
         h.launch(AdbSees::nothing, true);
         ASSERT_TRUE(h.model->sessionRecord().session().has_value());
         h.moveTo(7, 8);
         h.crash();
         h.launch(AdbSees::ready, true);
     },
     true},
    {"onlyTheStrandedPhoneBackAfterAnIPhoneSession",
     // The stored session is the iPhone's now; the Android phone that comes back alone takes its stop, never the
     // iPhone's session.
     [](Launches& h) {
         h.launch(AdbSees::nothing, true);
         ASSERT_TRUE(h.model->sessionRecord().session().has_value());
         h.moveTo(7, 8);
         h.crash();
         h.launch(AdbSees::ready, false);
     },
     false},
    {"quitCutShortOnTheAndroidPhone",
     // Resumed on its own phone, then quit: the phone's stop is under way when the quit is killed.
     [](Launches& h) {
         h.launch(AdbSees::ready, false);
         ASSERT_TRUE(h.model->sessionRecord().session().has_value());
         h.quitCutShort(h.android->stopGate, [&] { return !h.android->stops.isEmpty(); });
         if (::testing::Test::HasFatalFailure()) {
             return;
         }
         h.launch(AdbSees::ready, false);
     },
     false},
    {"quitCutShortOnAnIPhone",
     // Resumed on the iPhone, moved, then quit: the mover is stopping the iPhone when the quit is killed. Neither
     // phone takes up the session again; the Android phone gets its stop once it is attached.
     [](Launches& h) {
         h.launch(AdbSees::nothing, true);
         ASSERT_TRUE(h.model->sessionRecord().session().has_value());
         h.moveTo(7, 8);
         h.quitCutShort(h.engine->shutdownGate, [&] { return h.engine->calls.contains(QStringLiteral("shutdown")); });
         if (::testing::Test::HasFatalFailure()) {
             return;
         }
         h.launch(AdbSees::nothing, true);
         EXPECT_EQ(h.engine->calls.filter(QStringLiteral("start")), QStringList{});
         EXPECT_FALSE(h.model->sessionRecord().session().has_value());
         h.quit();
         h.launch(AdbSees::ready, true);
     },
     false},
};

INSTANTIATE_TEST_SUITE_P(Races, LaunchSequence, ::testing::ValuesIn(launchRows),
                         [](const ::testing::TestParamInfo<LaunchRow>& info) { return std::string(info.param.name); });

// ---- operations that meet a resumed route whose road path is still being looked up ---------------------------

// A timed route session stored at the last run resumes on a ready iPhone; its road path lookup waits at a gate.
struct ResumedRouteRig : CoreHarness {
    ResumedRouteRig()
        : CoreHarness([](Store& store) {
            StoredSession stored;
            stored.place = Place{QUuid::createUuid(), QStringLiteral("On the way"), QString(), 45.002, 7.0};
            stored.startedAt = QDateTime(QDate(2026, 3, 1), QTime(8, 50), Qt::UTC);
            stored.expiresAt = QDateTime(QDate(2026, 3, 1), QTime(9, 1), Qt::UTC);
            stored.motion = QStringLiteral("route");
            stored.stops = QList<Place>{Place{QUuid::createUuid(), QStringLiteral("A"), QString(), 45.0, 7.0},
                                        Place{QUuid::createUuid(), QStringLiteral("B"), QString(), 45.01, 7.0}};
            stored.traveledMeters = 200.0;
            stored.deviceName = QStringLiteral("Ada's iPhone");
            stored.iosVersion = QStringLiteral("18.2");
            store.setSession(stored);
            store.save();
        })
    {
        resolveRoadPath = [this](QList<Coordinate>, bool) -> QCoro::Task<QList<Coordinate>> {
            ++lookups;
            co_await passGate(lookupGate);
            co_return road;
        };
        build();
        showReadyPhone();
        resume = AppModelProbe::sessions(*model).maybeResume();
    }

    // The resume has ended with the route moving on, the lookup still out.
    bool resumedWithLookupPending() const
    {
        return model->busy() == Busy::idle && model->sessionRecord().session().has_value() &&
               model->sessionMotion().motion() == MotionMode::route() && model->roadPathLookup().resolvingRoadRoute() &&
               lookups == 1;
    }

    // Answers the lookup and waits until nothing of the model is left running.
    void finish()
    {
        lookupGate->open();
        run(std::move(*resume));
        ASSERT_TRUE(settle([this] { return model->busy() == Busy::idle && !engine->locationOperationRunning(); }));
        ASSERT_TRUE(testsupport::drainUntilIdle());
    }

    const QList<Coordinate> road{{45.0, 7.0}, {45.005, 7.01}, {45.01, 7.0}};
    std::shared_ptr<Gate> lookupGate = std::make_shared<Gate>();
    int lookups = 0;
    std::optional<QCoro::Task<>> resume;
};

struct LookupRow {
    const char* name;
    // Meets the pending lookup; returns a task of the model to finish, if the row started one.
    std::function<std::optional<QCoro::Task<>>(ResumedRouteRig&)> meet;
    // The banner left at the end, when the row says.
    std::optional<std::optional<Banner>> banner;
};

void PrintTo(const LookupRow& row, std::ostream* out)
{
    *out << row.name;
}

class MeetsAResumedRoutesLookup : public ::testing::TestWithParam<LookupRow> {};

TEST_P(MeetsAResumedRoutesLookup, ThePhoneEndsRestoredAndTheLookupStartsNothing)
{
    const LookupRow& row = GetParam();
    ResumedRouteRig h;
    ASSERT_TRUE(settle([&] { return h.resumedWithLookupPending(); }));
    std::optional<QCoro::Task<>> task = row.meet(h);
    if (task) {
        run(std::move(*task));
    }
    ASSERT_TRUE(
        settle([&] { return h.model->busy() == Busy::idle && !h.model->sessionRecord().session().has_value(); }));
    h.finish();
    expectModelPhoneRestored(h);
    EXPECT_FALSE(h.sessions().motion().hasLoop());
    EXPECT_EQ(h.engine->calls.filter(QStringLiteral("start")).size(), 1); // the resume's own
    EXPECT_FALSE(h.model->roadPathLookup().resolvingRoadRoute());
    // The lookup was the resumed route's: its answer is not taken up as the editor's path.
    EXPECT_TRUE(h.model->roadPathLookup().resolvedRoadPath().isEmpty());
    if (row.banner) {
        EXPECT_EQ(h.model->bannerDisplay().banner(), *row.banner);
    }
}

const LookupRow lookupRows[] = {
    {"restore",
     [](ResumedRouteRig& h) -> std::optional<QCoro::Task<>> {
         h.engine->stopGate = std::make_shared<Gate>();
         h.model->session().restore();
         EXPECT_EQ(h.model->busy(), Busy::restoring);
         h.engine->stopGate->open();
         return std::nullopt;
     },
     std::optional<Banner>(Banner::restored())},
    {"expiry",
     [](ResumedRouteRig& h) -> std::optional<QCoro::Task<>> {
         h.engine->stopGate = std::make_shared<Gate>();
         h.now = h.now.addSecs(90);
         AppModelProbe::tick(*h.model);
         EXPECT_EQ(h.model->busy(), Busy::restoring);
         h.engine->stopGate->open();
         return std::nullopt;
     },
     std::optional<Banner>(Banner::restored())},
    {"drop",
     [](ResumedRouteRig& h) -> std::optional<QCoro::Task<>> {
         return SessionProbe::recovery(h.sessions()).dropSession();
     },
     std::optional<Banner>(Banner::dropped())},
    {"quit", [](ResumedRouteRig& h) -> std::optional<QCoro::Task<>> { return h.model->shutdownForQuit(); },
     std::nullopt},
    {"update", [](ResumedRouteRig& h) -> std::optional<QCoro::Task<>> { return h.model->restoreBeforeUpdate(); },
     std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Races, MeetsAResumedRoutesLookup, ::testing::ValuesIn(lookupRows),
                         [](const ::testing::TestParamInfo<LookupRow>& info) { return std::string(info.param.name); });

} // namespace
