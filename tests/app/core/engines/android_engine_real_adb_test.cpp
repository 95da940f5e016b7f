// The engine against Debian's real `adb` with no phone attached.
#include "app/core/engines/android_adb_runner.h"
#include "app/core/engines/android_engine.h"
#include "support/android_fake_adb.h"
#include "tests/support/scoped_env.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quillo {
namespace {

using std::chrono::milliseconds;

quint16 freeLoopbackPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

TEST(AndroidEngineRealAdb, ListsNoPhoneAndFailsNothing)
{
    const QString adb = QStringLiteral("/usr/bin/adb");
    if (!QFileInfo(adb).isExecutable()) {
        GTEST_SKIP() << "Debian's adb is not installed";
    }
    // Its own server port and home, so the test neither meets a user's adb server nor leaves one running.
    QTemporaryDir home;
    const testsupport::ScopedEnv homeVariable("HOME", home.path().toStdString());
    const testsupport::ScopedEnv portVariable("ANDROID_ADB_SERVER_PORT", std::to_string(freeLoopbackPort()));
    const auto stopServer = qScopeGuard([&] {
        testing::finish(
            runAdb(adb, {QStringLiteral("kill-server")}, milliseconds(10000), milliseconds(1000), systemClock()),
            15000);
    });

    AndroidEngineTiming timing;
    timing.listTimeout = milliseconds(20000);
    AndroidEngine engine([adb] { return std::optional<QString>(adb); }, timing);
    ASSERT_TRUE(engine.isAvailable());

    const auto listing =
        testing::finish(runAdb(adb, {"devices", "-l"}, milliseconds(20000), milliseconds(1000), systemClock()), 25000);
    ASSERT_TRUE(listing.done());
    ASSERT_FALSE(listing.failed()) << listing.errorText().toStdString();
    EXPECT_TRUE(listing.box->value->contains(QStringLiteral("List of devices attached")));

    const auto listed = testing::finish(engine.listDevices(), 25000);
    ASSERT_TRUE(listed.done());
    EXPECT_TRUE(listed.box->value->isEmpty());

    const auto stopped = testing::finish(engine.stop(std::nullopt));
    EXPECT_TRUE(stopped.done());
    EXPECT_FALSE(stopped.failed());
}

} // namespace
} // namespace quillo
