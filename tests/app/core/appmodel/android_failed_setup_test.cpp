// An Android set-up that never confirmed: the phone may hold the test provider it set up before the failure, so it is
// owed a stop from the moment the set-up is sent, and gets it as soon as it can: at once when the set-up fails, at
// the quit, or at the next launch once `adb` lists it. On the real Android engine, the fake `adb` and a manual clock.
#include "app/core/engines/android_adb_commands.h"
#include "app/core/engines/android_engine.h"
#include "support/android_phone_home.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace quillo;
using quillo::testing::FakeAdb;

namespace {

using coretest::AndroidPhoneHome;
using coretest::kAndroidSerial;

const QString kHeld = QStringLiteral("set-up");

// How the set-up on the phone ends.
enum class SetupEnd {
    lastStepThrew,        // the last step answers with an exception
    answerAfterTimeout,   // the phone answers only after the set-up's time-out has ended the command
    killDuringFirstSetup, // the app dies while `adb` runs it
};

void PrintTo(SetupEnd end, std::ostream* out)
{
    switch (end) {
    case SetupEnd::lastStepThrew:
        *out << "lastStepThrew";
        break;
    case SetupEnd::answerAfterTimeout:
        *out << "answerAfterTimeout";
        break;
    case SetupEnd::killDuringFirstSetup:
        *out << "killDuringFirstSetup";
        break;
    }
}

class FailedAndroidSetup : public ::testing::TestWithParam<SetupEnd> {};

const QStringList kSetupThenStop{QStringLiteral("set-up"), adb::stopCommand()};

TEST_P(FailedAndroidSetup, ThePhoneGetsItsStop)
{
    AndroidPhoneHome home;
    home.poll();
    ASSERT_EQ(home.model->devicePoll().phase(), DevicePhase::ready());
    switch (GetParam()) {
    case SetupEnd::lastStepThrew:
        home.answer(FakeAdb::rule(QStringLiteral("set-test-provider-location"),
                                  QStringLiteral("java.lang.IllegalArgumentException: provider gps unknown\n")));
        break;
    case SetupEnd::answerAfterTimeout:
    case SetupEnd::killDuringFirstSetup:
        home.answer(
            FakeAdb::held(FakeAdb::rule(QStringLiteral("set-test-provider-location"), QStringLiteral("ok\n")), kHeld));
        break;
    }
    home.changeLocation();
    ASSERT_TRUE(home.setupSent());
    // Owed from the moment the set-up went out, before the phone has said anything.
    EXPECT_EQ(home.owedInTheFile(), QStringList{kAndroidSerial});

    switch (GetParam()) {
    case SetupEnd::lastStepThrew:
        break;
    case SetupEnd::answerAfterTimeout:
        home.clock->advance(AndroidEngineTiming{}.setupTimeout);
        home.adb.release(kHeld);
        break;
    case SetupEnd::killDuringFirstSetup: {
        AndroidPhoneHome next(&home);
        // The first copy goes on to its end, so that nothing of it is left running.
        home.adb.release(kHeld);
        ASSERT_TRUE(quillo::testing::waitUntil([&] { return home.model->busy() == Busy::idle; }));
        coretest::run(home.model->shutdownForQuit());

        // The next launch, with the phone listed.
        for (int poll = 0; poll < 3 && next.locationCommands().isEmpty(); ++poll) {
            next.poll();
        }
        EXPECT_EQ(next.locationCommands(), QStringList{adb::stopCommand()});
        EXPECT_TRUE(next.owedInTheFile().isEmpty());
        return;
    }
    }
    // The failure is reported as it came, and the phone has taken its stop.
    ASSERT_TRUE(quillo::testing::waitUntil([&] { return home.model->busy() == Busy::idle; }));
    ASSERT_TRUE(home.model->bannerDisplay().banner().has_value());
    EXPECT_TRUE(home.model->bannerDisplay().banner()->is(Banner::Kind::failed));
    EXPECT_FALSE(home.model->sessionRecord().session().has_value());
    ASSERT_TRUE(quillo::testing::waitUntil([&] { return home.locationCommands().size() >= 2; }));
    EXPECT_EQ(home.locationCommands(), kSetupThenStop);
    EXPECT_TRUE(home.owedInTheFile().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Ends, FailedAndroidSetup,
                         ::testing::Values(SetupEnd::lastStepThrew, SetupEnd::answerAfterTimeout,
                                           SetupEnd::killDuringFirstSetup),
                         [](const ::testing::TestParamInfo<SetupEnd>& info) {
                             std::ostringstream name;
                             PrintTo(info.param, &name);
                             return name.str();
                         });

// A stop the phone refuses after the failed set-up keeps it owed: the quit tries it again, and so does the next
// launch once `adb` lists it.
TEST(FailedAndroidSetupStop, APhoneThatRefusesItStaysOwedUntilItTakesOne)
{
    AndroidPhoneHome home;
    home.poll();
    home.adb.setRules({
        FakeAdb::rule(QStringLiteral("devices -l"),
                      "List of devices attached\n" + kAndroidSerial + " device usb:1-1\n"),
        FakeAdb::rule(QStringLiteral("shell echo M="), QStringLiteral("M=Pixel 8\nV=14\nN=1\n")),
        FakeAdb::rule(adb::stopCommand(), QStringLiteral("error: device offline\n"), 1),
        FakeAdb::rule(QStringLiteral("set-test-provider-location"), QStringLiteral("Exception\n")),
    });
    home.changeLocation();
    ASSERT_TRUE(quillo::testing::waitUntil([&] { return home.locationCommands().size() >= 2; }));
    ASSERT_TRUE(quillo::testing::waitUntil([&] { return home.model->busy() == Busy::idle; }));
    EXPECT_EQ(home.owedInTheFile(), QStringList{kAndroidSerial});

    coretest::run(home.model->shutdownForQuit());
    EXPECT_EQ(home.locationCommands(), (QStringList{QStringLiteral("set-up"), adb::stopCommand(), adb::stopCommand()}));
    EXPECT_EQ(home.owedInTheFile(), QStringList{kAndroidSerial});

    home.answer(FakeAdb::rule(QStringLiteral("set-test-provider-location"), QStringLiteral("ok\n")));
    home.launch();
    home.poll();
    EXPECT_EQ(home.locationCommands().size(), 4);
    EXPECT_TRUE(home.owedInTheFile().isEmpty());
}

} // namespace
