// A start's claim on a data folder whose lock file is already there, decided in the process itself: what the lock
// names, whether a copy holds it and whether a copy answers for the folder, wherever its socket lies. (Starts of the
// built program are in window/single_instance_test.cpp.)
#include "app/gui/shell/instance_address.h"
#include "app/gui/shell/single_instance.h"
#include "tests/support/event_drain.h"
#include "tests/support/scoped_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

using namespace quillo;

namespace {

// A lock file left in the folder, and what still holds it.
struct LockInFolder {
    const char* name;
    // Leaves the lock at `path`; returns what must live while the claim is made.
    std::function<std::shared_ptr<void>(const QString& path)> leave;
    SingleInstance::Claim claim;
    QString otherComputer;
    bool lockStays; // the lock file is left as it was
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
    // One look only: no copy answers for this folder, so waiting longer would only wait.
    EXPECT_EQ(start.claim(std::chrono::milliseconds(0)), row.claim);
    EXPECT_EQ(start.otherComputer(), row.otherComputer);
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
     false},
    {"garbage",
     [](const QString& path) { return writeLock(path, QByteArray("\x7f\x01 not a lock\n\n", 15)); },
     SingleInstance::Claim::first,
     {},
     false},
    // A home folder shared with another computer: whether Quillo runs there cannot be known from here.
    {"anotherComputer", [](const QString& path) { return writeLock(path, "4242\nQuillo\nother-host.example\n"); },
     SingleInstance::Claim::otherComputer, QStringLiteral("other-host.example"), true},
    // A copy on this computer holds it: the start waits for it, as for a copy that is starting or quitting.
    {"heldHere",
     [](const QString& path) {
         auto held = std::make_shared<QLockFile>(path);
         EXPECT_TRUE(held->tryLock(0));
         return std::shared_ptr<void>(held);
     },
     SingleInstance::Claim::unanswered,
     {},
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
     true},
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
    ASSERT_EQ(running.claim(std::chrono::milliseconds(0)), SingleInstance::Claim::first);
    running.answer();
    SingleInstance second(root.filePath(QStringLiteral("linked/Quillo")));
    EXPECT_EQ(second.claim(std::chrono::milliseconds(0)), SingleInstance::Claim::handedOver);
}

// The copy that holds the folder answers on a socket in the runtime folder of the environment it was started in;
// a start from a shell with another one, or none (su, ssh, a cron job), still finds it, through the path that copy
// recorded beside the lock.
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

void PrintTo(const OtherShell& row, std::ostream* out)
{
    *out << row.name;
}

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

class StartFromAnotherShell : public ::testing::TestWithParam<OtherShell> {};

TEST_P(StartFromAnotherShell, HandsOverToTheCopyThatRuns)
{
    const OtherShell& row = GetParam();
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
        ASSERT_EQ(running->claim(std::chrono::milliseconds(0)), SingleInstance::Claim::first);
        running->answer();
        runningSocket = SingleInstance::serverName(appFolder);
    }
    QSignalSpy asked(&*running, &SingleInstance::activationRequested);

    const InShell shell(root, row.second);
    ASSERT_NE(SingleInstance::serverName(appFolder), runningSocket) << "the other shell names the same socket";
    SingleInstance second(appFolder);
    EXPECT_EQ(second.claim(std::chrono::milliseconds(0)), SingleInstance::Claim::handedOver);
    EXPECT_TRUE(QTest::qWaitFor([&] { return asked.count() == 1; }, 10'000)) << "the running copy was not asked";
}

const ShellFolders desktop{"runtime", "tmp"};

INSTANTIATE_TEST_SUITE_P(
    SingleInstance, StartFromAnotherShell,
    ::testing::Values(OtherShell{"withoutRuntimeFolder", desktop, {std::nullopt, "tmp"}},
                      OtherShell{"withAnotherRuntimeFolder", desktop, {"elsewhere", "tmp"}},
                      // One others may enter (as another user's would be): Qt takes one of its own in the temporary
                      // folder instead.
                      OtherShell{"withARuntimeFolderQtRefuses", desktop, {"tmp2", "tmp"}},
                      // Neither has one: Qt's stand-ins lie in each one's temporary folder.
                      OtherShell{"withAnotherTemporaryFolder", {std::nullopt, "tmp"}, {std::nullopt, "tmp2"}},
                      OtherShell{"fromADesktopAfterAShell", {std::nullopt, "tmp"}, desktop}),
    [](const ::testing::TestParamInfo<OtherShell>& info) { return std::string(info.param.name); });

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
        ASSERT_EQ(running.claim(std::chrono::milliseconds(0)), SingleInstance::Claim::first);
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
    EXPECT_EQ(start.claim(std::chrono::milliseconds(0)), SingleInstance::Claim::unanswered);
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_EQ(asked.count(), 0);
}

} // namespace
