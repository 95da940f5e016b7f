// Two starts of the built Quillo on one data folder: the second hands over to the first and ends at once, without
// reading or writing the state file or running a phone tool, even when the first copy's lock file was deleted; the
// first comes forward, and the favorites it holds are all in the state file after it quits. A lock left by a copy
// that died does not stop the next start; a first copy that is stopped is named at once, and a refused start ends
// with its message and status 1 even where the display it names cannot be reached.
#include "app/core/model/store.h"
#include "app_sandbox.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>
#include <optional>
#include <signal.h>
#include <utility>
#include <vector>

using namespace quillo;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Sandbox {
    QTemporaryDir home;
    QDir root{home.path()};

    QString data() const { return root.filePath(QStringLiteral(".local/share")); }
    QString statePath() const { return Store::stateFilePath(data()); }

    Sandbox()
    {
        for (const char* folder :
             {".local/share", ".config", ".cache", "runtime", "elsewhere", "tmp", "first", "second"}) {
            root.mkpath(QString::fromLatin1(folder));
        }
        for (const char* folder : {"runtime", "elsewhere"}) {
            QFile::setPermissions(root.filePath(QString::fromLatin1(folder)),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        // Each start has its own fake tools and logs, so what the second start ran shows on its own.
        for (const char* who : {"first", "second"}) {
            const QDir fakes(root.filePath(QString::fromLatin1(who)));
            windowtest::writeIdleDeviceTool(fakes);
            windowtest::writeJson(fakes.filePath(QStringLiteral("move.json")),
                                  QJsonObject{{"log", fakes.filePath(QStringLiteral("move.log"))}});
        }
    }

    QProcessEnvironment environment(const QString& who) const
    {
        const QDir fakes(root.filePath(who));
        QProcessEnvironment environment = windowtest::sandboxEnvironment(root, fakes, QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("quillo.instance.info=true"));
        return environment;
    }

    void start(QProcess& app, const QString& who) const
    {
        app.setProcessEnvironment(environment(who));
        app.setWorkingDirectory(home.path());
        app.start(QStringLiteral(QUILLO_APP_BINARY), {});
    }
};

// Whether a start ends by itself within the bound; one still running then is killed.
bool endsBy(QProcess& app, int boundMs)
{
    const bool ended = app.waitForFinished(boundMs);
    if (!ended) {
        app.kill();
        app.waitForFinished();
    }
    return ended;
}

// The first copy is up once its phone tool has been asked for phones: its window, store and model exist.
bool polled(const Sandbox& box, const QString& who)
{
    return readAll(QDir(box.root.filePath(who)).filePath(QStringLiteral("ios.log"))).contains("list");
}

// Starts `who` and waits until it is up (see polled).
bool startUntilPolled(const Sandbox& box, QProcess& app, const QString& who)
{
    box.start(app, who);
    return app.waitForStarted(10'000) && QTest::qWaitFor([&] { return polled(box, who); }, 30'000);
}

// Waits until the app has written the line on standard error, which it keeps for the test in `said`.
bool wrote(QProcess& app, QByteArray& said, const QByteArray& line)
{
    app.setReadChannel(QProcess::StandardError);
    return QTest::qWaitFor(
        [&] {
            said += app.readAllStandardError();
            return said.contains(line);
        },
        30'000);
}

const QString kAndroidSerial = QStringLiteral("R58M12ABC");

// One authorised Android phone on USB, answered by the fake adb in the sandbox's folder "phone", which every start
// of the sandbox shares; the last run left a hold on it at the Harbour in Hamburg, which the next start resumes.
struct AndroidPhone {
    explicit AndroidPhone(const Sandbox& box)
        : folder(box.root.filePath(QStringLiteral("phone")))
    {
        box.root.mkpath(QStringLiteral("phone"));
        const auto rule = [](const char* match, const QString& output) {
            return QJsonObject{{"match", match}, {"output", output}};
        };
        windowtest::writeJson(
            folder.filePath(QStringLiteral("scenario.json")),
            QJsonObject{{"rules", QJsonArray{rule("devices -l",
                                                  "List of devices attached\n" + kAndroidSerial + " device usb:1-1\n"),
                                             rule("shell echo M=", QStringLiteral("M=Pixel 8\nV=14\nN=1\n"))}}});
        Store store(box.data());
        store.onboardingDone = true;
        StoredSession session;
        session.place =
            Place{QUuid::createUuid(), QStringLiteral("Harbour"), QStringLiteral("Hamburg"), 53.5413, 9.9841};
        session.startedAt = QDateTime::currentDateTimeUtc().addSecs(-60);
        session.deviceName = QStringLiteral("Pixel 8");
        session.iosVersion = QStringLiteral("14");
        session.motion = QStringLiteral("hold");
        session.udid = kAndroidSerial;
        session.platform = DevicePlatform::android;
        store.setSession(session);
        store.save();
    }

    // The environment of a start of `who` that reaches this phone.
    QProcessEnvironment environment(const Sandbox& box, const QString& who) const
    {
        QProcessEnvironment environment = box.environment(who);
        environment.insert(QStringLiteral("FAKE_ADB_DIR"), folder.path());
        return environment;
    }

    // The adb calls so far whose arguments hold the text.
    int calls(const QString& text) const
    {
        int count = 0;
        for (const QByteArray& line : readAll(folder.filePath(QStringLiteral("calls.jsonl"))).split('\n')) {
            const QJsonObject call = QJsonDocument::fromJson(line).object();
            QStringList arguments;
            for (const QJsonValue& argument : call.value(QStringLiteral("args")).toArray()) {
                arguments << argument.toString();
            }
            count += call.value(QStringLiteral("event")).toString() == QStringLiteral("start") &&
                     arguments.join(QLatin1Char(' ')).contains(text);
        }
        return count;
    }
    int setUps() const { return calls(QStringLiteral("providers add-test-provider")); }

    QDir folder;
};

} // namespace

TEST(SingleInstance, ASecondStartHandsOverAndTheFirstKeepsEveryFavorite)
{
    Sandbox box;
    QList<Place> favorites;
    {
        Store store(box.data());
        store.onboardingDone = true;
        for (int i = 0; i < 3; ++i) {
            favorites << Place{QUuid::createUuid(), QStringLiteral("Place %1").arg(i), QString(), 48.0 + i, 2.0 + i};
            store.saveFavorite(favorites.last());
        }
        store.save();
    }

    QProcess first;
    ASSERT_TRUE(startUntilPolled(box, first, QStringLiteral("first"))) << "the first copy never looked for a phone";
    const QByteArray stateBefore = readAll(box.statePath());

    QProcess second;
    box.start(second, QStringLiteral("second"));
    ASSERT_TRUE(second.waitForStarted(10'000));
    ASSERT_TRUE(endsBy(second, 15'000)) << "the second start kept running beside the first";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // Its fake tools left nothing beside their configurations: none of them ran.
    EXPECT_EQ(
        QDir(box.root.filePath(QStringLiteral("second"))).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
        QStringList({QStringLiteral("ios.json"), QStringLiteral("move.json")}))
        << "the second start ran a phone tool";
    EXPECT_EQ(readAll(box.statePath()), stateBefore) << "the second start wrote the state file";

    // The first copy was asked to come forward, and did.
    first.setReadChannel(QProcess::StandardError);
    QByteArray firstLog;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            firstLog += first.readAllStandardError();
            return firstLog.contains("Another start asked for the window");
        },
        10'000))
        << firstLog.toStdString();

    first.terminate(); // quits through the quit sequence, which saves the state file
    ASSERT_TRUE(first.waitForFinished(30'000));
    EXPECT_EQ(first.exitCode(), 0);
    const Store after(box.data());
    ASSERT_EQ(after.favorites.size(), favorites.size());
    for (const Place& place : favorites) {
        EXPECT_TRUE(std::any_of(after.favorites.begin(), after.favorites.end(), [&](const Place& kept) {
            return kept.id == place.id;
        })) << place.title.toStdString();
    }
}

// A second start from a shell whose runtime folder is not the first copy's (su, ssh, a cron job: XDG_RUNTIME_DIR unset
// or another one) hands over to the copy that runs, as one from the same desktop does, and ends at once.
TEST(SingleInstance, AStartFromAnotherShellHandsOver)
{
    Sandbox box;
    QProcess first;
    ASSERT_TRUE(startUntilPolled(box, first, QStringLiteral("first"))) << "the first copy never looked for a phone";
    const QByteArray stateBefore = readAll(box.statePath());
    first.setReadChannel(QProcess::StandardError);
    QByteArray firstLog;

    const struct {
        const char* name;
        std::optional<QString> runtimeFolder; // nullopt: unset
        bool display; // false: a shell that names no display, as a cron job or ssh without forwarding
    } shells[] = {{"without XDG_RUNTIME_DIR", std::nullopt, true},
                  {"with another XDG_RUNTIME_DIR", box.root.filePath(QStringLiteral("elsewhere")), true},
                  {"without a display or XDG_RUNTIME_DIR", std::nullopt, false}};
    int asked = 0;
    for (const auto& shell : shells) {
        SCOPED_TRACE(shell.name);
        QProcessEnvironment environment = box.environment(QStringLiteral("second"));
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        if (shell.runtimeFolder) {
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), *shell.runtimeFolder);
        }
        // Qt's stand-in for a missing runtime folder goes in the temporary folder: the sandbox's.
        environment.insert(QStringLiteral("TMPDIR"), box.root.filePath(QStringLiteral("tmp")));
        if (!shell.display) {
            // The desktop's own platform, which cannot start without a display.
            environment.remove(QStringLiteral("DISPLAY"));
            environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        }
        QProcess second;
        second.setProcessEnvironment(environment);
        second.setWorkingDirectory(box.home.path());
        second.start(QStringLiteral(QUILLO_APP_BINARY), {});
        ASSERT_TRUE(second.waitForStarted(10'000));
        ASSERT_TRUE(endsBy(second, 15'000)) << "the start from another shell kept running beside the first";
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
        EXPECT_EQ(QDir(box.root.filePath(QStringLiteral("second")))
                      .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                  QStringList({QStringLiteral("ios.json"), QStringLiteral("move.json")}))
            << "the start from another shell ran a phone tool";
        EXPECT_EQ(readAll(box.statePath()), stateBefore) << "the start from another shell wrote the state file";
        ++asked;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                firstLog += first.readAllStandardError();
                return firstLog.count("Another start asked for the window") == asked;
            },
            10'000))
            << firstLog.toStdString();
    }

    first.terminate();
    ASSERT_TRUE(first.waitForFinished(30'000));
    EXPECT_EQ(first.exitCode(), 0);
}

// A clean-up tool or a person tidying the folder deletes the lock file and the record beside it while the first copy
// holds an Android phone on a resumed session: a second start still reaches that copy and hands over, and the phone
// gets its set-up, and its stop, from the first copy alone. The first copy makes its lock file again.
TEST(SingleInstance, ALockFileDeletedUnderALiveSessionStillHandsOver)
{
    Sandbox box;
    const AndroidPhone phone(box);
    const auto start = [&](QProcess& app, const QString& who) {
        return windowtest::startApp(app, box.root, phone.environment(box, who), QProcess::SeparateChannels);
    };
    QProcess first;
    ASSERT_TRUE(start(first, QStringLiteral("first")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return phone.setUps() == 1; }, 30'000))
        << "the session was not resumed on the phone";
    const QDir appFolder = QFileInfo(box.statePath()).dir();
    const QString lockPath = appFolder.filePath(QStringLiteral("state.json.lock"));
    ASSERT_TRUE(QFile::remove(lockPath));
    QFile::remove(appFolder.filePath(QStringLiteral("state.json.lock.address")));

    QProcess second;
    ASSERT_TRUE(start(second, QStringLiteral("second")));
    ASSERT_TRUE(endsBy(second, 15'000)) << "the second start kept running beside the first";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    QByteArray firstSaid;
    EXPECT_TRUE(wrote(first, firstSaid, "Another start asked for the window")) << firstSaid.toStdString();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return readAll(lockPath).startsWith(QByteArray::number(first.processId()) + '\n'); }, 10'000))
        << "the first copy did not make its lock file again";

    first.terminate();
    ASSERT_TRUE(first.waitForFinished(30'000));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(phone.setUps(), 1) << "the phone was set up by two copies";
    EXPECT_EQ(phone.calls(QStringLiteral("set-test-provider-enabled gps false")), 1) << "the phone's stops";
    EXPECT_FALSE(QFile::exists(lockPath)) << "the first copy left its lock file behind";
}

// A first copy that is stopped (SIGSTOP, as a terminal's Ctrl+Z) takes a second start's call without answering. The
// second start does not count that as a hand-over: it names the process and what to do, without waiting out its
// patience, and ends with status 1, even where the display it names cannot be reached.
TEST(SingleInstance, AStoppedCopyIsNamedAndNotHandedOver)
{
    Sandbox box;
    QProcess first;
    ASSERT_TRUE(startUntilPolled(box, first, QStringLiteral("first"))) << "the first copy never looked for a phone";
    const auto stopped = static_cast<pid_t>(first.processId());
    ASSERT_EQ(::kill(stopped, SIGSTOP), 0);

    QProcessEnvironment environment = box.environment(QStringLiteral("second"));
    for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"}) {
        environment.remove(QString::fromLatin1(name));
    }
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":987"));
    QProcess second;
    ASSERT_TRUE(windowtest::startApp(second, box.root, environment, QProcess::SeparateChannels));
    const bool ended = endsBy(second, 30'000);
    ::kill(stopped, SIGCONT);
    ASSERT_TRUE(ended) << "the start kept waiting for a stopped copy";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 1);
    const QString said = QString::fromLocal8Bit(second.readAllStandardError());
    const QString process = QString::number(stopped);
    EXPECT_EQ(said.count(QStringLiteral("quillo: Quillo already runs for this data folder as process %1, but does not "
                                        "answer.\n")
                             .arg(process)),
              1)
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("\"kill -CONT %1\"").arg(process))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("Reinstalling"))) << said.toStdString();
    EXPECT_EQ(
        QDir(box.root.filePath(QStringLiteral("second"))).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
        QStringList({QStringLiteral("ios.json"), QStringLiteral("move.json")}))
        << "the refused start ran a phone tool";

    first.terminate();
    ASSERT_TRUE(first.waitForFinished(30'000));
    EXPECT_EQ(first.exitCode(), 0);
}

TEST(SingleInstance, ALockLeftByACopyThatDiedIsTakenOver)
{
    Sandbox box;
    QProcess crashed;
    ASSERT_TRUE(startUntilPolled(box, crashed, QStringLiteral("first")));
    crashed.kill(); // no clean-up: the lock file and the socket stay behind
    ASSERT_TRUE(crashed.waitForFinished(10'000));
    ASSERT_TRUE(QFile::exists(QFileInfo(box.statePath()).dir().filePath(QStringLiteral("state.json.lock"))));

    QProcess next;
    box.start(next, QStringLiteral("second"));
    ASSERT_TRUE(next.waitForStarted(10'000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return polled(box, QStringLiteral("second")); }, 30'000))
        << "the next start did not take over";
    EXPECT_EQ(next.state(), QProcess::Running);
    next.terminate();
    ASSERT_TRUE(next.waitForFinished(30'000));
    EXPECT_EQ(next.exitCode(), 0);
}

namespace {

// A lock file that no running copy holds, as a start finds it.
struct LeftLock {
    const char* name;
    QByteArray contents;
    bool opens; // the start takes the folder over; otherwise it is refused at once, naming the other computer
};

void PrintTo(const LeftLock& lock, std::ostream* out)
{
    *out << lock.name;
}

class LockNobodyHolds : public ::testing::TestWithParam<LeftLock> {};

} // namespace

// A lock whose owner cannot be read is taken over at once, with no copy answering for the folder; one that names
// another computer is refused at once, with what to do if Quillo no longer runs there. Neither waits for a copy.
TEST_P(LockNobodyHolds, NeverKeepsTheAppWaiting)
{
    const LeftLock& lock = GetParam();
    Sandbox box;
    const QDir appFolder = QFileInfo(box.statePath()).dir();
    ASSERT_TRUE(appFolder.mkpath(QStringLiteral(".")));
    const QString lockPath = appFolder.filePath(QStringLiteral("state.json.lock"));
    windowtest::writeJson(box.statePath(), QJsonObject{{"favorites", QJsonArray{}},
                                                       {"history", QJsonArray{}},
                                                       {"onboardingDone", true},
                                                       {"onboardingVersion", 2},
                                                       {"length", "oneHour"},
                                                       {"customHours", 1},
                                                       {"customMinutes", 0}});
    {
        QFile file(lockPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lock.contents);
    }
    // The same power loss cut a save short: its temporary copy is still there.
    const QString cutShort = appFolder.filePath(QStringLiteral(".state.json.quillo-save-qKzTwA"));
    windowtest::writeJson(cutShort, QJsonObject{});

    QProcess app;
    box.start(app, QStringLiteral("first"));
    ASSERT_TRUE(app.waitForStarted(10'000));
    if (lock.opens) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return polled(box, QStringLiteral("first")); }, 30'000))
            << "the start did not take the folder over: " << app.readAllStandardError().toStdString();
        EXPECT_EQ(app.state(), QProcess::Running);
        EXPECT_FALSE(QFile::exists(cutShort)) << "the copy a save left behind is still there";
        app.terminate();
        ASSERT_TRUE(app.waitForFinished(30'000));
        EXPECT_EQ(app.exitCode(), 0);
        EXPECT_FALSE(QFile::exists(lockPath)) << "the lock taken over was not given up at the end";
        return;
    }
    ASSERT_TRUE(endsBy(app, 30'000)) << "the start waited for a copy on another computer";
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 1);
    const QString said = QString::fromLocal8Bit(app.readAllStandardError());
    EXPECT_TRUE(said.contains(QStringLiteral("\"other-host.example\""))) << said.toStdString();
    EXPECT_TRUE(said.contains(lockPath)) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("If Quillo no longer runs there, delete that file")))
        << said.toStdString();
    EXPECT_FALSE(polled(box, QStringLiteral("first"))) << "the refused start ran a phone tool";
    QFile kept(lockPath);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), lock.contents);
    EXPECT_TRUE(QFile::exists(cutShort)) << "a refused start changed the data folder";
}

INSTANTIATE_TEST_SUITE_P(SingleInstance, LockNobodyHolds,
                         ::testing::Values(LeftLock{"Empty", QByteArray(), true},
                                           LeftLock{"Garbage", QByteArray("\x7f\x01 not a lock\n\n", 15), true},
                                           LeftLock{"AnotherComputer", "4242\nQuillo\nother-host.example\n", false}),
                         [](const ::testing::TestParamInfo<LeftLock>& info) { return std::string(info.param.name); });

namespace {

// A display named in the environment that cannot be reached: a DISPLAY or WAYLAND_DISPLAY left over from su or ssh.
struct UnreachableDisplay {
    const char* name;
    std::vector<std::pair<const char*, const char*>> variables;
};

void PrintTo(const UnreachableDisplay& row, std::ostream* out)
{
    *out << row.name;
}

class RefusedWhereTheDisplayCannotBeReached : public ::testing::TestWithParam<UnreachableDisplay> {};

} // namespace

// A start refused by another computer's lock says so on standard error and ends with status 1, without a dialog,
// where the display it names cannot be reached.
TEST_P(RefusedWhereTheDisplayCannotBeReached, EndsWithItsMessageAndStatus1)
{
    Sandbox box;
    const QDir appFolder = QFileInfo(box.statePath()).dir();
    ASSERT_TRUE(appFolder.mkpath(QStringLiteral(".")));
    const QString lockPath = appFolder.filePath(QStringLiteral("state.json.lock"));
    const QByteArray lock("4242\nQuillo\nother-host.example\n");
    {
        QFile file(lockPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lock);
    }
    QProcessEnvironment environment = box.environment(QStringLiteral("first"));
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"}) {
        environment.remove(QString::fromLatin1(name));
    }
    for (const auto& [name, value] : GetParam().variables) {
        environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    }
    QProcess app;
    ASSERT_TRUE(windowtest::startApp(app, box.root, environment, QProcess::SeparateChannels));
    ASSERT_TRUE(endsBy(app, 30'000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 1);
    const QString said = QString::fromLocal8Bit(app.readAllStandardError());
    EXPECT_EQ(said.count(QStringLiteral("quillo: Quillo runs for this data folder on the computer "
                                        "\"other-host.example\", as its lock file %1 says.\n"
                                        "If Quillo no longer runs there, delete that file and start Quillo again.\n")
                             .arg(lockPath)),
              1)
        << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("Reinstalling"))) << said.toStdString();
    EXPECT_EQ(readAll(lockPath), lock);
}

INSTANTIATE_TEST_SUITE_P(
    SingleInstance, RefusedWhereTheDisplayCannotBeReached,
    ::testing::Values(UnreachableDisplay{"X11", {{"DISPLAY", ":987"}}},
                      UnreachableDisplay{"Wayland", {{"WAYLAND_DISPLAY", "wayland-9"}}},
                      UnreachableDisplay{"WaylandChosen",
                                         {{"WAYLAND_DISPLAY", "wayland-9"}, {"QT_QPA_PLATFORM", "wayland"}}},
                      UnreachableDisplay{"Both", {{"DISPLAY", ":987"}, {"WAYLAND_DISPLAY", "wayland-9"}}}),
    [](const ::testing::TestParamInfo<UnreachableDisplay>& info) { return std::string(info.param.name); });

namespace {

QList<QJsonObject> logEntries(const QString& path)
{
    QList<QJsonObject> entries;
    for (const QByteArray& line : readAll(path).split('\n')) {
        if (!line.isEmpty()) {
            entries << QJsonDocument::fromJson(line).object();
        }
    }
    return entries;
}

} // namespace

// A start made while the first copy quits (here: while its mover stops the phone, which the test holds up) neither
// hands over to the copy that is going nor gives up: it waits until that copy has ended and then runs itself.
TEST(SingleInstance, AStartDuringTheQuitOpensOnceTheFirstHasEnded)
{
    Sandbox box;
    windowtest::storeResumableSession(box.data());
    // The first copy resumes that session on an iPhone; its mover's stop goes on until it has had three signals: the
    // app's interrupt and termination, and one of the test's.
    const QDir first(box.root.filePath(QStringLiteral("first")));
    windowtest::writeReadyIPhoneTool(
        first, QStringLiteral("UDID-1"),
        QJsonObject{{"address", "fd00::1"}, {"rsdPort", 58783}, {"userspaceTunPort", 61000}});
    const QString moverLog = first.filePath(QStringLiteral("move.log"));
    windowtest::writeJson(first.filePath(QStringLiteral("move.json")),
                          QJsonObject{{"log", moverLog}, {"stop", "ignore"}, {"stopAfterSignals", 3}, {"stopWait", 0}});
    const auto moverEvents = [&](const QString& event) {
        QList<QJsonObject> found;
        for (const QJsonObject& entry : logEntries(moverLog)) {
            if (entry.value(QStringLiteral("event")).toString() == event) {
                found << entry;
            }
        }
        return found;
    };

    QProcess running;
    box.start(running, QStringLiteral("first"));
    ASSERT_TRUE(running.waitForStarted(10'000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !moverEvents(QStringLiteral("line")).isEmpty(); }, 30'000))
        << "the first copy did not resume the session";
    running.terminate(); // the quit: the mover's input closes and it gets its first signal
    ASSERT_TRUE(QTest::qWaitFor([&] { return !moverEvents(QStringLiteral("signal")).isEmpty(); }, 30'000));

    QProcess next;
    box.start(next, QStringLiteral("second"));
    next.setReadChannel(QProcess::StandardError);
    QByteArray said;
    const bool waits = QTest::qWaitFor(
        [&] {
            said += next.readAllStandardError();
            return said.contains("waiting for it") || next.state() == QProcess::NotRunning;
        },
        20'000);
    EXPECT_TRUE(waits && next.state() == QProcess::Running)
        << "the start during the quit ended: " << said.toStdString();

    // The mover's stop ends; the first copy's quit goes on to its end.
    const auto mover =
        static_cast<pid_t>(moverEvents(QStringLiteral("signal")).first().value(QStringLiteral("pid")).toInt());
    ::kill(mover, SIGINT);
    ::kill(mover, SIGTERM);
    ASSERT_TRUE(running.waitForFinished(30'000));
    EXPECT_EQ(running.exitCode(), 0);

    EXPECT_TRUE(QTest::qWaitFor([&] { return polled(box, QStringLiteral("second")); }, 30'000))
        << "the start made during the quit never opened";
    EXPECT_EQ(next.state(), QProcess::Running);
    next.terminate();
    ASSERT_TRUE(next.waitForFinished(30'000));
    EXPECT_EQ(next.exitCode(), 0);
}
