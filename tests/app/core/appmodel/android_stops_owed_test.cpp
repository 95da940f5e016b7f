// The quit's last try for the Android phones still owed a stop: only those `adb` lists ready for commands, side by
// side, so that however many the state file owes, the quit waits for one stop at most. On the real Android engine and
// the fake `adb`.
#include "support/android_phone_home.h"

#include <gtest/gtest.h>

using namespace quillo;
using coretest::AndroidPhoneHome;
using quillo::testing::FakeAdb;

namespace {

// The phones given the stop command, in the order the calls started.
QStringList stoppedPhones(const FakeAdb& adb)
{
    QStringList serials;
    for (const quillo::testing::FakeAdbCall& call : adb.callsMatching(adb::stopCommand())) {
        serials.append(call.args.value(1));
    }
    return serials;
}

// A launch whose state file owes the phones a stop, and `adb` listing the given lines.
void owe(AndroidPhoneHome& home, const QStringList& owed, const QString& listing, const QJsonObject& stop)
{
    home.store->androidStopsOwed = owed;
    home.store->save();
    home.adb.setRules({FakeAdb::rule(QStringLiteral("devices -l"), "List of devices attached\n" + listing), stop});
    home.launch();
}

TEST(AndroidStopsOwed, TheQuitTriesOnlyThePhonesAdbListsReady)
{
    QStringList many;
    for (int i = 0; i < 10'000; ++i) {
        many.append(QStringLiteral("GONE%1").arg(i));
    }
    const struct {
        const char* name;
        QStringList owed;
        QString listing;
        QStringList stopped;
    } cases[] = {
        {"none listed", many, QString(), {}},
        {"one of three listed",
         {"A1", "B2", "C3"},
         "B2 device usb:1-1\nC3 unauthorized usb:1-2\nD4 device usb:1-3\n",
         {"B2"}},
    };
    for (const auto& c : cases) {
        AndroidPhoneHome home;
        owe(home, c.owed, c.listing, FakeAdb::rule(adb::stopCommand()));
        const QStringList owedAtLaunch = home.store->androidStopsOwed;
        coretest::run(home.model->shutdownForQuit());
        EXPECT_EQ(stoppedPhones(home.adb), c.stopped) << c.name;
        QStringList stillOwed = owedAtLaunch;
        for (const QString& serial : c.stopped) {
            stillOwed.removeAll(serial);
        }
        EXPECT_EQ(home.owedInTheFile(), stillOwed) << c.name;
    }
}

TEST(AndroidStopsOwed, TheQuitStopsTheListedPhonesSideBySide)
{
    AndroidPhoneHome home;
    owe(home, {"A1", "B2"}, QStringLiteral("A1 device usb:1-1\nB2 device usb:1-2\n"),
        FakeAdb::held(FakeAdb::rule(adb::stopCommand()), QStringLiteral("stops")));
    const auto quit = quillo::testing::watch(home.model->shutdownForQuit());
    // Both stops are under way before either has answered.
    ASSERT_TRUE(quillo::testing::waitUntil([&] { return stoppedPhones(home.adb).size() == 2; }));
    EXPECT_FALSE(quit.done());
    home.adb.release(QStringLiteral("stops"));
    ASSERT_TRUE(quit.finish());
    EXPECT_TRUE(home.owedInTheFile().isEmpty());
}

} // namespace
