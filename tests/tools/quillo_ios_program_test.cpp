// The built stand-in device tool, found the way a development run finds it, against the fake phone.
#include "macos/engines/device_engine.h"
#include "macos/engines/engine_error.h"
#include "tetherkit/support/fake_phone.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quillo;
using testsupport::FakePhone;
using testsupport::ScopedEnv;

namespace {

// Holds either the task's result or the description of the EngineError it threw.
template<typename T>
struct Awaited {
    std::optional<T> value;
    std::optional<QString> error;
};

// Runs the task to completion with QCoro::waitFor. Only an EngineError is turned into error; any
// other exception propagates to the test.
template<typename T>
Awaited<T> await(QCoro::Task<T> task)
{
    auto wrapped = [](QCoro::Task<T> inner) -> QCoro::Task<Awaited<T>> {
        Awaited<T> result;
        try {
            result.value = co_await std::move(inner);
        } catch (const EngineError& error) {
            result.error = error.description();
        }
        co_return result;
    };
    return QCoro::waitFor(wrapped(std::move(task)));
}

// The engine as a development run builds it: the helpers beside the program, no digests.
DeviceEngineOptions developmentOptions(const QString& workingDirectory)
{
    DeviceEngineOptions options;
    // Both the app directory and the current directory point at the build's binary directory, so
    // quillo-ios is found beside the program, as the first test checks.
    options.helperSearch = [] {
        HelperSearch search;
        search.appDirectory = QStringLiteral(QUILLO_BIN_DIR);
        search.currentDirectory = QStringLiteral(QUILLO_BIN_DIR);
        return search;
    };
    // Each engine works inside the fixture's temporary directory.
    options.workingDirectory = [workingDirectory] { return workingDirectory; };
    return options;
}

// Gives each test a fresh temporary directory, which is removed when the test ends.
class StandInDeviceTool : public ::testing::Test {
protected:
    QTemporaryDir dir;
};

} // namespace

TEST_F(StandInDeviceTool, IsFoundBesideTheAppAndReportsItsVersion)
{
    DeviceEngine engine(developmentOptions(dir.path()));
    ASSERT_TRUE(engine.isAvailable());
    EXPECT_EQ(*engine.binary(), QStringLiteral(QUILLO_BIN_DIR "/quillo-ios"));
    QCoro::waitFor(engine.loadVersion());
    EXPECT_EQ(engine.version(), "1.0.0");
}

TEST_F(StandInDeviceTool, ListsThePhoneUsbmuxdReportsWithItsLockdownValues)
{
    // The fake phone is configured with lockdown product_version 17.5, which the listing must
    // report back.
    FakePhone phone(R"({"lockdown": {"product_version": "17.5"}})");
    ASSERT_TRUE(phone.started()) << phone.startupError();
    ScopedEnv mux("USBMUXD_SOCKET_ADDRESS", phone.field("usbmux_address"));
    DeviceEngine engine(developmentOptions(dir.path()));
    const auto listed = await(engine.listDevices());
    // An empty value means the task threw an EngineError, so error is set and can be printed.
    ASSERT_TRUE(listed.value) << listed.error->toStdString();
    ASSERT_EQ(listed.value->size(), 1);
    const ListedDevice& device = listed.value->first();
    EXPECT_EQ(device.udid, QString::fromStdString(phone.field("udid")));
    EXPECT_EQ(device.productVersion, "17.5");
    EXPECT_EQ(device.connections, QStringList{"USB"});
    EXPECT_TRUE(phone.finish().deviations.empty()); // usbmuxd and lockdown spoken as the phone expects
}

TEST_F(StandInDeviceTool, ANameThePhoneDoesNotGiveIsAFailure)
{
    // The phone is never asked to give a name, so the name request must fail with the tool's
    // MissingValue text.
    FakePhone phone; // answers only ProductVersion
    ASSERT_TRUE(phone.started()) << phone.startupError();
    ScopedEnv mux("USBMUXD_SOCKET_ADDRESS", phone.field("usbmux_address"));
    DeviceEngine engine(developmentOptions(dir.path()));
    const auto name = await(engine.deviceName(QString::fromStdString(phone.field("udid"))));
    ASSERT_TRUE(name.error);
    EXPECT_EQ(*name.error, "The iPhone did not tell its name. MissingValue");
    // finish ends the fake phone; its report is not checked here.
    phone.finish();
}

TEST_F(StandInDeviceTool, WithoutUsbmuxdTheListIsEmptyRatherThanAFailure)
{
    // The socket path does not exist inside the temporary directory. Listing still succeeds, with
    // an empty list.
    ScopedEnv mux("USBMUXD_SOCKET_ADDRESS", "unix://" + dir.filePath("no-such-socket").toStdString());
    DeviceEngine engine(developmentOptions(dir.path()));
    const auto listed = await(engine.listDevices());
    ASSERT_TRUE(listed.value) << listed.error->toStdString();
    EXPECT_TRUE(listed.value->isEmpty());
}

TEST_F(StandInDeviceTool, AnUnknownPhoneIsNotFound)
{
    FakePhone phone;
    ASSERT_TRUE(phone.started()) << phone.startupError();
    ScopedEnv mux("USBMUXD_SOCKET_ADDRESS", phone.field("usbmux_address"));
    DeviceEngine engine(developmentOptions(dir.path()));
    // The fake phone does not report this UDID, so the tool fails with its not-found text.
    const auto mode = await(engine.developerMode("00000000-0000000000000000"));
    ASSERT_TRUE(mode.error);
    EXPECT_TRUE(mode.error->startsWith("Could not find the iPhone.")) << mode.error->toStdString();
    phone.finish();
}
