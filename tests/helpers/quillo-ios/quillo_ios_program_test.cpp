// The built stand-in device tool, found the way a development run finds it, against the fake phone.
#include "app/core/engines/device_engine.h"
#include "app/core/engines/engine_error.h"
#include "support/iphone_fakes.h"
#include "tests/support/scoped_env.h"
#include "tetherkit/support/fake_phone.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quillo;
using quillo::testing::await;
using testsupport::FakePhone;
using testsupport::ScopedEnv;

namespace {

// The engine as a development run builds it: the helpers beside the program, no digests.
DeviceEngineOptions developmentOptions(const QString& workingDirectory)
{
    // Both the app folder and the current folder are the build's bin folder, and no digests are
    // set.
    DeviceEngineOptions options;
    options.helperSearch = [] {
        HelperSearch search;
        search.appDirectory = QStringLiteral(QUILLO_BIN_DIR);
        search.currentDirectory = QStringLiteral(QUILLO_BIN_DIR);
        return search;
    };
    // Captured by value, so the options outlive the caller's string.
    options.workingDirectory = [workingDirectory] { return workingDirectory; };
    return options;
}

// Each test gets a fresh temporary folder as the engine's working directory.
class StandInDeviceTool : public ::testing::Test {
protected:
    QTemporaryDir dir;
};

} // namespace

TEST_F(StandInDeviceTool, IsFoundBesideTheAppAndReportsItsVersion)
{
    DeviceEngine engine(developmentOptions(dir.path()));
    ASSERT_TRUE(engine.isAvailable());
    // The tool is found directly beside the program, in the app folder.
    EXPECT_EQ(*engine.binary(), QStringLiteral(QUILLO_BIN_DIR "/quillo-ios"));
    // The version is loaded asynchronously and must finish before version() can read it.
    QCoro::waitFor(engine.loadVersion());
    EXPECT_EQ(engine.version(), "1.0.0");
}

TEST_F(StandInDeviceTool, ListsThePhoneUsbmuxdReportsWithItsLockdownValues)
{
    // The fake phone answers lockdown with product version 17.5.
    FakePhone phone(R"({"lockdown": {"product_version": "17.5"}})");
    ASSERT_TRUE(phone.started()) << phone.startupError();
    // The device tool the engine starts reaches the fake phone through this usbmuxd address.
    ScopedEnv mux("USBMUXD_SOCKET_ADDRESS", phone.field("usbmux_address"));
    DeviceEngine engine(developmentOptions(dir.path()));
    const auto listed = await(engine.listDevices());
    // On failure, the message carries the engine's error description.
    ASSERT_TRUE(listed.value) << listed.error->description().toStdString();
    ASSERT_EQ(listed.value->size(), 1);
    const ListedDevice& device = listed.value->first();
    EXPECT_EQ(device.udid, QString::fromStdString(phone.field("udid")));
    EXPECT_EQ(device.productVersion, "17.5");
    EXPECT_EQ(device.connections, QStringList{"USB"});
    // The phone's report lists each way the tool departed from the protocol; none are expected.
    EXPECT_TRUE(phone.finish().deviations.empty()); // usbmuxd and lockdown spoken as the phone expects
}

TEST_F(StandInDeviceTool, ANameThePhoneDoesNotGiveIsAFailure)
{
    FakePhone phone; // answers only ProductVersion
    ASSERT_TRUE(phone.started()) << phone.startupError();
    ScopedEnv mux("USBMUXD_SOCKET_ADDRESS", phone.field("usbmux_address"));
    DeviceEngine engine(developmentOptions(dir.path()));
    const auto name = await(engine.deviceName(QString::fromStdString(phone.field("udid"))));
    ASSERT_TRUE(name.error);
    // A lockdown value the phone does not give is reported as a failure, not as an empty name.
    EXPECT_EQ(name.error->description(), "The iPhone did not tell its name. MissingValue");
    phone.finish();
}

TEST_F(StandInDeviceTool, WithoutUsbmuxdTheListIsEmptyRatherThanAFailure)
{
    // A socket path that does not exist inside the test's folder, so no usbmuxd answers.
    ScopedEnv mux("USBMUXD_SOCKET_ADDRESS", "unix://" + dir.filePath("no-such-socket").toStdString());
    DeviceEngine engine(developmentOptions(dir.path()));
    const auto listed = await(engine.listDevices());
    ASSERT_TRUE(listed.value) << listed.error->description().toStdString();
    EXPECT_TRUE(listed.value->isEmpty());
}

TEST_F(StandInDeviceTool, AnUnknownPhoneIsNotFound)
{
    FakePhone phone;
    ASSERT_TRUE(phone.started()) << phone.startupError();
    ScopedEnv mux("USBMUXD_SOCKET_ADDRESS", phone.field("usbmux_address"));
    DeviceEngine engine(developmentOptions(dir.path()));
    // A udid the fake phone does not have.
    const auto mode = await(engine.developerMode("00000000-0000000000000000"));
    ASSERT_TRUE(mode.error);
    // Only the start of the description is fixed; the message is printed in full if it does not
    // match.
    EXPECT_TRUE(mode.error->description().startsWith("Could not find the iPhone."))
        << mode.error->description().toStdString();
    phone.finish();
}

TEST(DevelopmentLookup, TheBuildTreesVendorFolderLeadsToBothHelpers)
{
    // Run from the build tree's bin/ with no app folder to look in: "../Vendor/..." must find the programs.
    HelperSearch search;
    // With only the current directory set, the lookup must go through the build tree's Vendor
    // folder.
    search.currentDirectory = QStringLiteral(QUILLO_BIN_DIR);
    const auto tool = resolveDeviceTool(search).path;
    const auto mover = resolveMover(search).path;
    ASSERT_TRUE(tool);
    EXPECT_EQ(*tool, QStringLiteral(QUILLO_BIN_DIR "/../Vendor/tetherkit/ios"));
    // The Vendor path resolves to the same file as the quillo-ios program in bin.
    EXPECT_EQ(QFileInfo(*tool).canonicalFilePath(),
              QFileInfo(QStringLiteral(QUILLO_BIN_DIR "/quillo-ios")).canonicalFilePath());
    ASSERT_TRUE(mover);
    // The mover is expected at its path in the Vendor folder.
    EXPECT_EQ(*mover, QStringLiteral(QUILLO_BIN_DIR "/../Vendor/quillo-move"));
}
