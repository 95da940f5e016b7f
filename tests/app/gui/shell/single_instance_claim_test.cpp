// A start's claim on a data folder, decided in the process itself: what a lock file left there names, whether a copy
// holds it, whether a copy answers for the folder wherever its socket lies and whatever happened to the files beside
// the state file, and what the copy that runs does when its lock file is deleted. (Starts of the built program are in
// window/single_instance_test.cpp.)
#include "app/gui/shell/instance_address.h"
#include "app/gui/shell/single_instance.h"
#include "tests/support/event_drain.h"
#include "tests/support/scoped_env.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using namespace quillo;

namespace {

// One look only: where no copy answers for the folder, waiting longer would only wait.
const SingleInstance::Patience oneLook{std::chrono::milliseconds(0), std::chrono::milliseconds(0)};

// The claim made on a thread of its own while this one serves the running copy's calls, as two processes would.
SingleInstance::Claim claimBesideTheRunningCopy(SingleInstance& start,
                                                SingleInstance::Patience patience = SingleInstance::Patience())
{
    std::future<SingleInstance::Claim> claimed = std::async(std::launch::async, [&] { return start.claim(patience); });
    const bool decided =
        QTest::qWaitFor([&] { return claimed.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 60'000);
    EXPECT_TRUE(decided) << "the claim never ended";
    return claimed.get();
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A lock file left in the folder, and what still holds it.
struct LockInFolder {
    const char* name;
    // Leaves the lock at `path`; returns what must live while the claim is made.
    std::function<std::shared_ptr<void>(const QString& path)> leave;
    SingleInstance::Claim claim;
    QString otherComputer;
    bool lockStays;   // the lock file is left as it was
    bool namesHolder; // a refusal names the process the lock file names (this one)
};

void PrintTo(const LockInFolder& row, std::ostream* out)
{
    *out << row.name;
}

std::shared_ptr<void> writeLock(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
    return nullptr;
}

class LockLeftInTheFolder : public ::testing::TestWithParam<LockInFolder> {};

TEST_P(LockLeftInTheFolder, IsTakenOverWaitedForOrRefused)
{
    const LockInFolder& row = GetParam();
    QTemporaryDir folder;
    const QString lockPath = SingleInstance::lockPath(folder.path());
    const std::shared_ptr<void> holder = row.leave(lockPath);
    QFile before(lockPath);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray left = before.readAll();

    SingleInstance start(folder.path());
    EXPECT_EQ(start.claim(oneLook), row.claim);
    EXPECT_EQ(start.otherComputer(), row.otherComputer);
    if (row.claim == SingleInstance::Claim::unanswered) {
        const qint64 holder = row.namesHolder ? QCoreApplication::applicationPid() : 0;
        EXPECT_EQ(start.holder(), holder);
        const QString message = start.unansweredMessage();
        EXPECT_EQ(message.contains(QStringLiteral("\"kill -CONT %1\"").arg(holder)), row.namesHolder)
            << message.toStdString();
    }
    QFile after(lockPath);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll() == left, row.lockStays);
    if (!row.otherComputer.isEmpty()) {
        const QString message = start.otherComputerMessage();
        EXPECT_TRUE(message.contains(QStringLiteral("\"") + row.otherComputer + QStringLiteral("\"")))
            << message.toStdString();
        EXPECT_TRUE(message.contains(lockPath)) << message.toStdString();
    }
}

const LockInFolder locksInFolder[] = {
    // A power loss just after a start: the lock was made, its owner not yet written.
    {"empty",
     [](const QString& path) { return writeLock(path, QByteArray()); },
     SingleInstance::Claim::first,
     {},
     false,
     false},
    {"garbage",
     [](const QString& path) { return writeLock(path, QByteArray("\x7f\x01 not a lock\n\n", 15)); },
     SingleInstance::Claim::first,
     {},
     false,
     false},
    // A copy that ended on this computer: nobody has a lock on its file any more.
    {"leftByACopyThatEnded",
     [](const QString& path) {
         return writeLock(path, "2147483000\nQuillo\n" + QSysInfo::machineHostName().toUtf8() + "\n");
     },
     SingleInstance::Claim::first,
     {},
     false,
     false},
    // A home folder shared with another computer: whether Quillo runs there cannot be known from here.
    {"anotherComputer", [](const QString& path) { return writeLock(path, "4242\nQuillo\nother-host.example\n"); },
     SingleInstance::Claim::otherComputer, QStringLiteral("other-host.example"), true, false},
    // A copy on this computer holds it: the start waits for it, as for a copy that is starting or quitting.
    {"heldHere",
     [](const QString& path) {
         auto held = std::make_shared<QLockFile>(path);
         EXPECT_TRUE(held->tryLock(0));
         return std::shared_ptr<void>(held);
     },
     SingleInstance::Claim::unanswered,
     {},
     true,
     true},
    // A copy on this computer that has just made the lock and not yet written its name in it.
    {"emptyButHeldHere",
     [](const QString& path) {
         const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT, 0644);
         EXPECT_GE(descriptor, 0);
         EXPECT_EQ(::flock(descriptor, LOCK_EX | LOCK_NB), 0);
         return std::shared_ptr<void>(new int(descriptor), [](int* held) {
             ::close(*held);
             delete held;
         });
     },
     SingleInstance::Claim::unanswered,
     {},
     true,
     false},
};

INSTANTIATE_TEST_SUITE_P(SingleInstance, LockLeftInTheFolder, ::testing::ValuesIn(locksInFolder),
                         [](const ::testing::TestParamInfo<LockInFolder>& info) {
                             return std::string(info.param.name);
                         });

// The data folder reached through a symbolic link is the same folder: a second start through the link hands over
// to the copy that runs, rather than waiting for a socket nobody listens on.
TEST(SingleInstanceClaim, AStartThroughASymbolicLinkHandsOver)
{
    QTemporaryDir home;
    const QDir root(home.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("real/Quillo")));
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("real")), root.filePath(QStringLiteral("linked"))));

    SingleInstance running(root.filePath(QStringLiteral("real/Quillo")));
    ASSERT_EQ(running.claim(oneLook), SingleInstance::Claim::first);
    running.answer();
    SingleInstance second(root.filePath(QStringLiteral("linked/Quillo")));
    EXPECT_EQ(claimBesideTheRunningCopy(second), SingleInstance::Claim::handedOver);
}

// The copy that holds the folder answers on a socket in the runtime folder of the environment it was started in;
// a start from a shell with another one, or none (su, ssh, a cron job), still finds it: through the path that copy
// recorded beside the lock, and when that record is gone, damaged or out of date, or the lock file itself is gone,
// through the data folder alone.
// The environment a start runs in, as far as its socket's place goes; folders are below the test's folder.
struct ShellFolders {
    std::optional<std::string> runtime; // nullopt: XDG_RUNTIME_DIR unset
    std::string temporary;              // TMPDIR
};

struct OtherShell {
    const char* name;
    ShellFolders first;
    ShellFolders second;
};

// What became of the files beside the state file before the second start.
struct FilesBeside {
    const char* name;
    // Changes the files of the folder; `root` is the test's folder.
    std::function<void(const QString& appFolder, const QDir& root)> change;
};

// XDG_RUNTIME_DIR and TMPDIR as a shell has them, for one scope.
class InShell {
public:
    InShell(const QDir& root, const ShellFolders& folders)
        : m_runtime("XDG_RUNTIME_DIR", folders.runtime ? std::optional(in(root, *folders.runtime)) : std::nullopt)
        , m_temporary("TMPDIR", in(root, folders.temporary))
    {}

private:
    static std::string in(const QDir& root, const std::string& folder)
    {
        return root.filePath(QString::fromStdString(folder)).toStdString();
    }

    testsupport::ScopedEnv m_runtime;
    testsupport::ScopedEnv m_temporary;
};

void replaceFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(contents);
}

class StartFromAnotherShell : public ::testing::TestWithParam<std::tuple<OtherShell, FilesBeside>> {};

TEST_P(StartFromAnotherShell, HandsOverToTheCopyThatRuns)
{
    const auto& [row, files] = GetParam();
    QTemporaryDir home;
    const QDir root(home.path());
    for (const char* folder : {"data/Quillo", "runtime", "elsewhere", "tmp", "tmp2"}) {
        ASSERT_TRUE(root.mkpath(QString::fromLatin1(folder)));
    }
    const QFileDevice::Permissions owners = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    for (const char* folder : {"runtime", "elsewhere", "tmp2"}) {
        // Everyone may enter tmp2: not a runtime folder Qt takes.
        ASSERT_TRUE(QFile::setPermissions(
            root.filePath(QString::fromLatin1(folder)),
            qstrcmp(folder, "tmp2") == 0 ? owners | QFileDevice::ReadOther | QFileDevice::ExeOther : owners));
    }
    const QString appFolder = root.filePath(QStringLiteral("data/Quillo"));

    std::optional<SingleInstance> running;
    QString runningSocket;
    {
        const InShell shell(root, row.first);
        running.emplace(appFolder);
        ASSERT_EQ(running->claim(oneLook), SingleInstance::Claim::first);
        running->answer();
        runningSocket = SingleInstance::serverName(appFolder);
    }
    QSignalSpy asked(&*running, &SingleInstance::activationRequested);
    files.change(appFolder, root);

    const InShell shell(root, row.second);
    ASSERT_NE(SingleInstance::serverName(appFolder), runningSocket) << "the other shell names the same socket";
    SingleInstance second(appFolder);
    EXPECT_EQ(claimBesideTheRunningCopy(second), SingleInstance::Claim::handedOver);
    EXPECT_TRUE(QTest::qWaitFor([&] { return asked.count() == 1; }, 10'000)) << "the running copy was not asked";
}

const ShellFolders desktop{"runtime", "tmp"};

INSTANTIATE_TEST_SUITE_P(SingleInstance, StartFromAnotherShell,
                         ::testing::Combine(
                             ::testing::Values(OtherShell{"withoutRuntimeFolder", desktop, {std::nullopt, "tmp"}},
                                               OtherShell{"withAnotherRuntimeFolder", desktop, {"elsewhere", "tmp"}},
                                               // One others may enter (as another user's would be): Qt takes one of its
                                               // own in the temporary folder instead.
                                               OtherShell{"withARuntimeFolderQtRefuses", desktop, {"tmp2", "tmp"}},
                                               // Neither has one: Qt's stand-ins lie in each one's temporary folder.
                                               OtherShell{"withAnotherTemporaryFolder",
                                                          {std::nullopt, "tmp"},
                                                          {std::nullopt, "tmp2"}},
                                               OtherShell{"fromADesktopAfterAShell", {std::nullopt, "tmp"}, desktop}),
                             ::
                                 testing::Values(FilesBeside{"asWritten", [](const QString&, const QDir&) {}},
                                                 FilesBeside{"recordDeleted",
                                                             [](const QString& appFolder, const QDir&) {
                                                                 ASSERT_TRUE(QFile::remove(
                                                                     InstanceAddress::recordPath(appFolder)));
                                                             }},
                                                 FilesBeside{"recordGarbage",
                                                             [](const QString& appFolder, const QDir&) {
                                                                 replaceFile(InstanceAddress::recordPath(appFolder),
                                                                             "\x7f\x01garbage");
                                                             }},
                                                 // Written by a copy started from a runtime folder that is gone.
                                                 FilesBeside{"recordStale",
                                                             [](const QString& appFolder, const QDir& root) {
                                                                 replaceFile(
                                                                     InstanceAddress::recordPath(appFolder),
                                                                     addressRecord(
                                                                         QDir(root.filePath(QStringLiteral("gone")))
                                                                             .filePath(
                                                                                 QFileInfo(SingleInstance::serverName(
                                                                                               appFolder))
                                                                                     .fileName())));
                                                             }},
                                                 // A clean-up tool or a person tidying the folder.
                                                 FilesBeside{"lockAndRecordDeleted",
                                                             [](const QString& appFolder, const QDir&) {
                                                                 ASSERT_TRUE(QFile::remove(
                                                                     SingleInstance::lockPath(appFolder)));
                                                                 ASSERT_TRUE(QFile::remove(
                                                                     InstanceAddress::recordPath(appFolder)));
                                                             }})),
                         [](const ::testing::TestParamInfo<std::tuple<OtherShell, FilesBeside>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// The lock file deleted under the copy that runs: a start reaches that copy before it takes the lock, so the copy
// keeps the folder and its socket; the copy makes its lock file again. Neither start nor copy removes a lock file
// another copy made meanwhile.
struct LockDeletion {
    const char* name;
    bool anotherTakesIt; // before the running copy looks, another copy makes the lock file and holds it
};

void PrintTo(const LockDeletion& row, std::ostream* out)
{
    *out << row.name;
}

class LockDeletedUnderTheRunningCopy : public ::testing::TestWithParam<LockDeletion> {};

TEST_P(LockDeletedUnderTheRunningCopy, KeepsTheFolderWithOneCopy)
{
    const LockDeletion& row = GetParam();
    QTemporaryDir home;
    const QString appFolder = QDir(home.path()).filePath(QStringLiteral("Quillo"));
    const QString lockPath = SingleInstance::lockPath(appFolder);
    std::optional<SingleInstance> running(std::in_place, appFolder);
    ASSERT_EQ(running->claim(oneLook), SingleInstance::Claim::first);
    running->answer();
    QSignalSpy asked(&*running, &SingleInstance::activationRequested);
    QSignalSpy lost(&*running, &SingleInstance::lockLost);

    ASSERT_TRUE(QFile::remove(lockPath));
    for (int start = 1; start <= 2; ++start) {
        SingleInstance next(appFolder);
        EXPECT_EQ(claimBesideTheRunningCopy(next), SingleInstance::Claim::handedOver) << "start " << start;
        EXPECT_EQ(asked.count(), start);
    }
    EXPECT_FALSE(QFile::exists(lockPath)) << "a start that handed over made a lock file";

    std::optional<QLockFile> another;
    if (row.anotherTakesIt) {
        another.emplace(lockPath);
        ASSERT_TRUE(another->tryLock(0));
    }
    const QByteArray anothers = contentsOf(lockPath);
    running->guardLock();
    if (row.anotherTakesIt) {
        ASSERT_EQ(lost.count(), 1);
        const QString message = lost.first().first().toString();
        EXPECT_TRUE(message.contains(QStringLiteral("as process %1").arg(QCoreApplication::applicationPid())))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("Quit one of the two copies"))) << message.toStdString();
        running.reset();
        EXPECT_EQ(contentsOf(lockPath), anothers) << "the copy that lost its lock removed another's";
        return;
    }
    // Made again at once, and again whenever it is deleted.
    for (int deletion = 0; deletion < 2; ++deletion) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(lockPath); }, 10'000)) << "deletion " << deletion;
        EXPECT_TRUE(contentsOf(lockPath).startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'));
        ASSERT_TRUE(QFile::remove(lockPath));
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(lockPath); }, 10'000));
    EXPECT_EQ(lost.count(), 0);
    // Held: another start finds it so, and the copy gives it up at its end.
    QLockFile other(lockPath);
    EXPECT_FALSE(other.tryLock(0));
    running.reset();
    EXPECT_FALSE(QFile::exists(lockPath));
}

INSTANTIATE_TEST_SUITE_P(SingleInstance, LockDeletedUnderTheRunningCopy,
                         ::testing::Values(LockDeletion{"madeAgain", false}, LockDeletion{"takenByAnother", true}),
                         [](const ::testing::TestParamInfo<LockDeletion>& info) {
                             return std::string(info.param.name);
                         });

// A copy that holds the folder but does not answer (stopped, hung, or another program at its socket) keeps a start
// waiting for a few seconds at most, and is named.
TEST(SingleInstanceClaim, ACopyThatDoesNotAnswerIsNamed)
{
    QTemporaryDir home;
    const QString appFolder = QDir(home.path()).filePath(QStringLiteral("Quillo"));
    ASSERT_TRUE(QDir().mkpath(appFolder));
    QLockFile held(SingleInstance::lockPath(appFolder));
    ASSERT_TRUE(held.tryLock(0));
    // Listens and never answers: the system takes the call all the same.
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(SingleInstance::serverName(appFolder)));

    SingleInstance start(appFolder);
    // Nothing there will ever answer: a short patience is as good as a long one.
    EXPECT_EQ(start.claim(SingleInstance::Patience{std::chrono::milliseconds(200), std::chrono::seconds(60)}),
              SingleInstance::Claim::unanswered);
    EXPECT_EQ(start.holder(), QCoreApplication::applicationPid());
    EXPECT_TRUE(start.unansweredMessage().contains(
        QStringLiteral("as process %1, but does not answer").arg(QCoreApplication::applicationPid())))
        << start.unansweredMessage().toStdString();
}

// A copy that holds a data folder of its own and has begun to quit.
struct QuittingCopy {
    QuittingCopy()
    {
        EXPECT_EQ(running->claim(oneLook), SingleInstance::Claim::first);
        running->answer();
        running->quitBegun();
    }

    QTemporaryDir home;
    QString appFolder = QDir(home.path()).filePath(QStringLiteral("Quillo"));
    std::optional<SingleInstance> running{std::in_place, appFolder};
};

// A copy that quits says so: a start waits for it rather than hand over to a copy that is going, and names it when
// the quit outlasts the start's patience.
TEST(SingleInstanceClaim, ACopyThatQuitsIsWaitedFor)
{
    QuittingCopy copy;
    const QString& appFolder = copy.appFolder;
    std::optional<SingleInstance>& running = copy.running;
    QSignalSpy asked(&*running, &SingleInstance::activationRequested);

    SingleInstance impatient(appFolder);
    EXPECT_EQ(claimBesideTheRunningCopy(impatient, SingleInstance::Patience{std::chrono::seconds(10), {}}),
              SingleInstance::Claim::unanswered);
    EXPECT_TRUE(impatient.unansweredMessage().startsWith(QStringLiteral("Quillo is still quitting")))
        << impatient.unansweredMessage().toStdString();

    EXPECT_EQ(asked.count(), 0) << "a copy that quits came forward";

    // Once it has ended, the folder is free. (A start that waits meanwhile: window/single_instance_test.cpp.)
    running.reset();
    SingleInstance next(appFolder);
    EXPECT_EQ(next.claim(oneLook), SingleInstance::Claim::first);
}

// Anyone may bind the data folder's name on this computer and take no call until its queue is full; only the app's
// own copies answer there, and which user listens cannot be asked of a full queue. The start goes on with the lock
// file alone, as with a name another user holds.
TEST(SingleInstanceClaim, ANameWhoseQueueIsFullIsPassedBy)
{
    QTemporaryDir home;
    const QString appFolder = QDir(home.path()).filePath(QStringLiteral("Quillo"));
    const QByteArray name = SingleInstance::abstractName(appFolder);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.constData(), name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    std::vector<int> descriptors;
    const auto openSocket = [&] {
        descriptors.push_back(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        return descriptors.back();
    };
    const int squatter = openSocket();
    ASSERT_EQ(::bind(squatter, reinterpret_cast<const sockaddr*>(&address), length), 0);
    ASSERT_EQ(::listen(squatter, 0), 0);
    for (int call = 0; call < 8 && ::connect(openSocket(), reinterpret_cast<const sockaddr*>(&address), length) == 0;
         ++call) {
    }
    ASSERT_EQ(errno, EAGAIN) << "the queue never filled";

    SingleInstance start(appFolder);
    EXPECT_EQ(start.claim(SingleInstance::Patience{std::chrono::milliseconds(200), std::chrono::seconds(60)}),
              SingleInstance::Claim::first)
        << start.unansweredMessage().toStdString();
    for (const int descriptor : descriptors) {
        ::close(descriptor);
    }
}

// A quit that lasts longer than a copy gets to answer: the start goes on calling the quitting copy, which takes each
// call between the steps of its quit, and takes the folder once the copy has ended.
TEST(SingleInstanceClaim, AQuitLongerThanTheTimeToAnswerIsWaitedFor)
{
    QuittingCopy copy;
    const QString& appFolder = copy.appFolder;
    std::optional<SingleInstance>& running = copy.running;

    const std::chrono::milliseconds answerPatience(200);
    SingleInstance start(appFolder);
    std::atomic<bool> begun = false;
    std::future<SingleInstance::Claim> claimed = std::async(std::launch::async, [&] {
        begun = true;
        return start.claim(SingleInstance::Patience{answerPatience, std::chrono::seconds(60)});
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return begun.load(); }, 10'000));
    // The copy answers that it quits until the start has waited well past the time a copy gets to answer.
    QElapsedTimer quitting;
    quitting.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return quitting.elapsed() > 3 * answerPatience.count(); }, 10'000));
    ASSERT_NE(claimed.wait_for(std::chrono::seconds(0)), std::future_status::ready)
        << "the start gave up on a copy that quits: " << start.unansweredMessage().toStdString();
    running.reset();

    ASSERT_TRUE(QTest::qWaitFor([&] { return claimed.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                60'000));
    EXPECT_EQ(claimed.get(), SingleInstance::Claim::first);
}

// An earlier version of the app answers by closing the call once it has come forward, and listens only at the socket
// path it recorded.
TEST(SingleInstanceClaim, AnEarlierVersionRunningHandsOver)
{
    QTemporaryDir home;
    const QDir root(home.path());
    const QString appFolder = root.filePath(QStringLiteral("Quillo"));
    ASSERT_TRUE(QDir().mkpath(appFolder));
    QLockFile held(SingleInstance::lockPath(appFolder));
    ASSERT_TRUE(held.tryLock(0));
    QLocalServer earlier;
    ASSERT_TRUE(earlier.listen(root.filePath(QFileInfo(SingleInstance::serverName(appFolder)).fileName())));
    QObject::connect(&earlier, &QLocalServer::newConnection, [&] {
        while (QLocalSocket* socket = earlier.nextPendingConnection()) {
            socket->disconnectFromServer();
            socket->deleteLater();
        }
    });
    replaceFile(InstanceAddress::recordPath(appFolder), addressRecord(earlier.fullServerName()));

    SingleInstance start(appFolder);
    EXPECT_EQ(claimBesideTheRunningCopy(start), SingleInstance::Claim::handedOver);
}

// What a start reads from the record beside the lock: only a whole line naming this folder's socket.
struct RecordContents {
    const char* name;
    QByteArray contents;
    std::optional<QString> socket; // what the start asks
    bool apps;                     // a record the app writes (for some folder): the app may rewrite it
};

void PrintTo(const RecordContents& row, std::ostream* out)
{
    *out << row.name;
}

class AddressRecord : public ::testing::TestWithParam<RecordContents> {};

const QString thisFoldersSocket = instanceSocketPrefix + QStringLiteral("0123456789abcdef");

TEST_P(AddressRecord, NamesOnlyThisFoldersSocket)
{
    const RecordContents& row = GetParam();
    EXPECT_EQ(recordedSocket(row.contents, thisFoldersSocket), row.socket);
    EXPECT_EQ(isAddressRecord(row.contents), row.apps);
}

INSTANTIATE_TEST_SUITE_P(
    SingleInstance, AddressRecord,
    ::testing::Values(
        RecordContents{"whole", "/run/user/1000/app.quillo.Quillo-0123456789abcdef\n",
                       QStringLiteral("/run/user/1000/app.quillo.Quillo-0123456789abcdef"), true},
        RecordContents{"temporaryFolder", "/tmp/runtime-ann/app.quillo.Quillo-0123456789abcdef\n",
                       QStringLiteral("/tmp/runtime-ann/app.quillo.Quillo-0123456789abcdef"), true},
        // Being written: the line is not ended yet.
        RecordContents{"cutShort", "/run/user/1000/app.quillo.Quillo-0123456789abcdef", std::nullopt, false},
        RecordContents{"empty", "", std::nullopt, false},
        RecordContents{"anotherFolder", "/run/user/1000/app.quillo.Quillo-fedcba9876543210\n", std::nullopt, true},
        RecordContents{"anotherSocket", "/run/user/1000/bus\n", std::nullopt, false},
        RecordContents{"relative", "app.quillo.Quillo-0123456789abcdef\n", std::nullopt, false},
        RecordContents{"twoLines", "/run/user/1000/app.quillo.Quillo-0123456789abcdef\n/tmp/x\n", std::nullopt, false},
        RecordContents{"aUsersNotes", "Backup of my state file, 3 May\n", std::nullopt, false},
        RecordContents{"upperCaseDigest", "/run/user/1000/app.quillo.Quillo-0123456789ABCDEF\n", std::nullopt, false}),
    [](const ::testing::TestParamInfo<RecordContents>& info) { return std::string(info.param.name); });

// A file under the record's name that a copy left when it died is replaced by the next copy's record, which goes
// again when that copy ends; anyone else's file there is neither rewritten nor removed.
struct FileAtTheRecord {
    const char* name;
    QByteArray contents;
    bool replaced;
};

void PrintTo(const FileAtTheRecord& row, std::ostream* out)
{
    *out << row.name;
}

class FileWhereTheRecordGoes : public ::testing::TestWithParam<FileAtTheRecord> {};

TEST_P(FileWhereTheRecordGoes, IsReplacedOnlyWhenTheAppWroteIt)
{
    const FileAtTheRecord& row = GetParam();
    QTemporaryDir home;
    const QString appFolder = QDir(home.path()).filePath(QStringLiteral("Quillo"));
    ASSERT_TRUE(QDir().mkpath(appFolder));
    const QString recordPath = InstanceAddress::recordPath(appFolder);
    {
        QFile file(recordPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(row.contents);
    }
    const auto contents = [&] {
        QFile file(recordPath);
        return file.open(QIODevice::ReadOnly) ? std::optional(file.readAll()) : std::nullopt;
    };
    {
        SingleInstance running(appFolder);
        ASSERT_EQ(running.claim(oneLook), SingleInstance::Claim::first);
        running.answer();
        EXPECT_EQ(contents(), row.replaced ? addressRecord(SingleInstance::serverName(appFolder)) : row.contents);
    }
    EXPECT_EQ(contents(), row.replaced ? std::nullopt : std::optional(row.contents));
}

INSTANTIATE_TEST_SUITE_P(
    SingleInstance, FileWhereTheRecordGoes,
    ::testing::Values(FileAtTheRecord{"leftByACopyThatDied", "/run/user/1000/app.quillo.Quillo-0123456789abcdef\n",
                                      true},
                      // A power loss just after the record was made, before its line reached the disk.
                      FileAtTheRecord{"empty", "", true},
                      FileAtTheRecord{"aUsersNotes", "Backup of my state file, 3 May\n", false},
                      FileAtTheRecord{"cutShort", "/run/user/1000/app.quillo.Quillo-0123", false}),
    [](const ::testing::TestParamInfo<FileAtTheRecord>& info) { return std::string(info.param.name); });

// While a copy holds the lock, a record naming a socket that answers but is not this folder's is not trusted: the
// start waits for the copy that holds the folder rather than hand over to a stranger.
TEST(SingleInstanceClaim, AsksNoSocketOfAnotherFolder)
{
    QTemporaryDir home;
    const QDir root(home.path());
    const QString appFolder = root.filePath(QStringLiteral("Quillo"));
    ASSERT_TRUE(QDir().mkpath(appFolder));
    QLockFile held(SingleInstance::lockPath(appFolder));
    ASSERT_TRUE(held.tryLock(0));
    QLocalServer stranger;
    ASSERT_TRUE(stranger.listen(root.filePath(instanceSocketPrefix + QStringLiteral("fedcba9876543210"))));
    {
        QFile file(InstanceAddress::recordPath(appFolder));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(addressRecord(stranger.fullServerName()));
    }
    QSignalSpy asked(&stranger, &QLocalServer::newConnection);
    SingleInstance start(appFolder);
    EXPECT_EQ(start.claim(oneLook), SingleInstance::Claim::unanswered);
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_EQ(asked.count(), 0);
}

} // namespace
