// The built Quillo in a real X server when its state file lets it down. On a data folder whose disk is full (a small
// memory file system, mounted for the app alone in a mount namespace of its own), Ctrl+Return on an Android phone sends
// the phone nothing: the start fails with a banner that says why, since the record of the stop the phone would be owed
// cannot be written. A state file cut off in the middle is kept under another name, and the window says so over the
// map, as standard error does, rather than opening the first-run guide as for a new user.
#include "app/core/model/store.h"
#include "app/gui/kit/brand_color.h"
#include "real_app_on_display.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>
#include <unistd.h>

using namespace quillo;

namespace {

constexpr uint32_t kReturn = 0xff0d;

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The `adb` command lines the fake adb was started with.
QStringList adbCalls(const QDir& fakes)
{
    QStringList calls;
    for (const QByteArray& line : readAll(fakes.filePath(QStringLiteral("calls.jsonl"))).split('\n')) {
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        if (entry.value(QStringLiteral("event")).toString() == QStringLiteral("start")) {
            QStringList args;
            for (const QJsonValue& arg : entry.value(QStringLiteral("args")).toArray()) {
                args << arg.toString();
            }
            calls << args.join(QLatin1Char(' '));
        }
    }
    return calls;
}

// Grabs the window until a failed banner's error colour shows in the band over the map where banners stand (the
// first-run guide would cover it all in its own colours), then saves the picture as build/screenshots/window/<name>.
bool failedBannerShown(X11Client& x11, uint32_t window, const QString& name)
{
    const QColor error = brandColor(BrandColor::error, ColorScheme::light);
    QImage shot;
    const bool shown = QTest::qWaitFor(
        [&] {
            shot = x11.grab(window);
            return !shot.isNull() && windowtest::colourIn(shot, QRect(230, 40, shot.width() - 560, 200), error);
        },
        10'000);
    QDir().mkpath(QStringLiteral(QUILLO_SCREENSHOT_DIR "/window"));
    EXPECT_TRUE(shot.save(QStringLiteral(QUILLO_SCREENSHOT_DIR "/window/") + name + QStringLiteral(".png")));
    return shown;
}

// The fake phone tools: no iPhone, one Android phone on USB that can take a test location.
void writePhones(const QDir& fakes)
{
    windowtest::writeIdleDeviceTool(fakes);
    windowtest::writeJson(
        fakes.filePath(QStringLiteral("scenario.json")),
        QJsonObject{
            {"rules", QJsonArray{QJsonObject{{"match", "devices -l"},
                                             {"output", "List of devices attached\nR58M12ABC device usb:1-1\n"}},
                                 QJsonObject{{"match", "shell echo M="}, {"output", "M=Pixel 8\nV=14\nN=1\n"}},
                                 QJsonObject{{"match", "set-test-provider-location"}, {"output", "ok\n"}}}}});
}

} // namespace

using RealStateFile = windowtest::RealAppOnDisplay;

TEST_F(RealStateFile, AFullDiskSendsTheAndroidPhoneNothing)
{
    if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty()) {
        GTEST_SKIP() << "mounting a small file system for the app alone needs root and unshare";
    }
    const QDir fakes(root.filePath(QStringLiteral("fakes")));
    writePhones(fakes);
    const QString data = root.filePath(QStringLiteral(".local/share"));
    const QString prepared = root.filePath(QStringLiteral("state.json"));
    {
        // The guide done and a place to move to; favourites enough that the file needs more room than is left.
        Store store(data);
        store.onboardingDone = true;
        for (int i = 0; i < 60; ++i) {
            store.favorites.append(Place{QUuid::createUuid(), QStringLiteral("Favourite %1").arg(i),
                                         QStringLiteral("Somewhere"), 50 + i * 0.01, 8});
        }
        store.remember(Place{QUuid::createUuid(), QStringLiteral("Harbour"), QStringLiteral("Hamburg"), 53.54, 9.98});
        ASSERT_TRUE(QFile::copy(store.filePath(), prepared));
        ASSERT_GT(QFile(prepared).size(), 12 * 1024);
    }
    const QString folder = QFileInfo(Store::stateFilePath(data)).absolutePath();
    // In a mount namespace of its own, the app's folder is a 64 KiB memory file system holding the state file, filled
    // up but for 8 KiB (the lock file's page and a little).
    const QString script = QStringLiteral(
        "mount -t tmpfs -o size=64k quillo-full \"$1\" && cp \"$2\" \"$1/state.json\" && "
        "avail=$(df -B1 --output=avail \"$1\" | tail -1) && head -c $((avail - 8192)) /dev/zero > \"$1/filler\" && "
        "exec \"$3\"");
    QProcess app;
    app.setProcessEnvironment(windowtest::sandboxEnvironment(root, fakes, QStringLiteral("xcb")));
    app.setWorkingDirectory(root.path());
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(QStringLiteral("unshare"), {QStringLiteral("--mount"), QStringLiteral("--propagation"),
                                          QStringLiteral("private"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                                          QStringLiteral("sh"), folder, prepared, QStringLiteral(QUILLO_APP_BINARY)});
    ASSERT_TRUE(app.waitForStarted(10'000));
    QByteArray output;
    const auto printed = [&](const char* text) {
        output += app.readAll();
        return output.contains(text);
    };
    const std::optional<uint32_t> window = x11.waitForWindow(QStringLiteral("Quillo"));
    ASSERT_TRUE(window.has_value()) << "the window never showed:\n" << output.toStdString();
    // The phone is adopted once `adb` has listed and probed it; Ctrl+Return is tried until the start has been made.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return adbCalls(fakes).join('\n').contains(QStringLiteral("echo M=")); }, 30'000));
    bool refused = false;
    for (int attempt = 0; attempt < 30 && !refused; ++attempt) {
        ASSERT_TRUE(x11.sendControlKey(*window, kReturn));
        refused = QTest::qWaitFor([&] { return printed("State not saved: No space left on device"); }, 1'000);
    }
    ASSERT_TRUE(refused) << output.toStdString();

    // The failed banner's error colour shows over the map, and the phone was sent nothing.
    EXPECT_TRUE(failedBannerShown(x11, *window, QStringLiteral("real-full-disk-start-refused")))
        << "no failed banner over the map";
    for (const QString& call : adbCalls(fakes)) {
        EXPECT_FALSE(call.contains(QStringLiteral("providers add-test-provider"))) << call.toStdString();
    }

    ASSERT_TRUE(x11.sendControlKey(*window, 'q'));
    ASSERT_TRUE(app.waitForFinished(30'000)) << "Ctrl+Q did not end the app";
    EXPECT_EQ(app.exitCode(), 0) << output.toStdString();
}

TEST_F(RealStateFile, ACutOffFileIsKeptAndTheWindowSaysWhere)
{
    const QDir fakes(root.filePath(QStringLiteral("fakes")));
    writePhones(fakes);
    const QString data = root.filePath(QStringLiteral(".local/share"));
    const QString state = Store::stateFilePath(data);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(state).absolutePath()));
    const QByteArray cutOff = "{\n    \"customHours\": 1,\n    \"favorites\": [\n        {\n            \"id\": \"4F";
    {
        QFile file(state);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(cutOff);
    }
    QProcess app;
    ASSERT_TRUE(windowtest::startApp(app, root, windowtest::sandboxEnvironment(root, fakes, QStringLiteral("xcb")),
                                     QProcess::MergedChannels));
    QByteArray output;
    const std::optional<uint32_t> window = x11.waitForWindow(QStringLiteral("Quillo"));
    ASSERT_TRUE(window.has_value()) << "the window never showed";

    // Said on standard error, with the name it was kept under; the file is kept as it was.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            output += app.readAll();
            return output.contains("Unreadable state file moved to");
        },
        10'000));
    const QStringList kept = QFileInfo(state).dir().entryList({QStringLiteral("state.json.unreadable-*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(output.contains(kept.first().toUtf8())) << output.toStdString();
    EXPECT_EQ(readAll(QFileInfo(state).dir().filePath(kept.first())), cutOff);

    // The failed banner over the map: its error colour in the map's top band, where the guide would otherwise cover
    // the whole window in its own colours.
    EXPECT_TRUE(failedBannerShown(x11, *window, QStringLiteral("real-unreadable-state"))) << "no banner over the map";

    ASSERT_TRUE(x11.sendControlKey(*window, 'q'));
    ASSERT_TRUE(app.waitForFinished(30'000)) << "Ctrl+Q did not end the app";
    EXPECT_EQ(app.exitCode(), 0);
}
