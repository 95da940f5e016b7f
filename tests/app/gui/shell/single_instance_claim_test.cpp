// A start's claim on a data folder whose lock file is already there, decided in the process itself: what the lock
// names, whether a copy holds it and whether a copy answers for the folder. (Starts of the built program are in
// window/single_instance_test.cpp.)
#include "app/gui/shell/single_instance.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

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
    SingleInstance second(root.filePath(QStringLiteral("linked/Quillo")));
    EXPECT_EQ(second.claim(std::chrono::milliseconds(0)), SingleInstance::Claim::handedOver);
}

} // namespace
