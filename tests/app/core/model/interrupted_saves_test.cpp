// What a save cut short leaves beside the state file, and what is no such thing.
#include "app/core/model/interrupted_saves.h"
#include "app/core/model/state_file_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillo;

namespace {

void touch(const QDir& folder, const QString& name)
{
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{}");
}

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

QStringList pathsIn(const QDir& folder, const QStringList& names)
{
    QStringList paths;
    for (const QString& name : names) {
        paths.append(folder.filePath(name));
    }
    return paths;
}

} // namespace

// Only the names a save gives its temporary copy go; whatever a person or another program put beside the state file
// stays, whatever its name looks like.
TEST(InterruptedSaves, OnlyTheSavesOwnCopiesGo)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    const QString state = folder.filePath(QStringLiteral("state.json"));
    writeFileAtomically(state, "{}");
    const QStringList leftBySaves = {QStringLiteral(".state.json.quillo-save-aBcDeF"),
                                     QStringLiteral(".state.json.quillo-save-a1B2c3"),
                                     QStringLiteral(".state.json.quillo-save-000000")};
    const QStringList others = {
        QStringLiteral("state.json"),
        QStringLiteral("state.json.lock"),
        QStringLiteral("state.json.unreadable-20260301-090000"),
        QStringLiteral("state.json.Backup"), // copies a person made
        QStringLiteral("state.json.OldMac"),
        QStringLiteral("state.json.MyCopy"),
        QStringLiteral("state.json.aBcDeF"),
        QStringLiteral("state.json.bak"),
        QStringLiteral(".state.json.quillo-save-aBcDeFg"),
        QStringLiteral(".state.json.quillo-save-aBcDe"),
        QStringLiteral(".state.json.quillo-save-aBc eF"),
        QString::fromUtf8(".state.json.quillo-save-aBcDe\u00C9"),
        QStringLiteral(".state.json.quillo-save-aBc-eF"),
        QStringLiteral("state.json.quillo-save-aBcDeF"),
        QStringLiteral(".other.json.quillo-save-aBcDeF"),
    };
    for (const QString& name : leftBySaves + others) {
        touch(folder, name);
    }
    // A link under a save's name is no copy a save wrote.
    ASSERT_TRUE(QFile::link(state, folder.filePath(QStringLiteral(".state.json.quillo-save-link00"))));

    EXPECT_EQ(sorted(clearInterruptedSaves(state)), sorted(pathsIn(folder, leftBySaves)));
    EXPECT_EQ(sorted(folder.entryList(QDir::Files | QDir::Hidden)),
              sorted(others + QStringList{QStringLiteral(".state.json.quillo-save-link00")}));
    EXPECT_TRUE(clearInterruptedSaves(state).isEmpty());
}

// A state file that is a link is saved through to its target, and the save's copy is written beside the target: that
// is where a save cut short leaves it, and where the start clears it. Beside the link, copies of the saves made before
// it became one go too; what a person keeps in either folder stays, and no link is followed to remove its target.
TEST(InterruptedSaves, ALinkedStateFileHasItsCopiesClearedBesideItsTarget)
{
    QTemporaryDir dir;
    const QDir data(dir.filePath(QStringLiteral("data")));
    const QDir synced(dir.filePath(QStringLiteral("synced")));
    ASSERT_TRUE(data.mkpath(QStringLiteral(".")) && synced.mkpath(QStringLiteral(".")));
    const QString target = synced.filePath(QStringLiteral("quillo.json"));
    writeFileAtomically(target, "{}");
    const QString state = data.filePath(QStringLiteral("state.json"));
    ASSERT_TRUE(QFile::link(target, state));
    EXPECT_EQ(savedFile(state).absoluteFilePath(), QFileInfo(target).absoluteFilePath());

    const QStringList besideTarget = {QStringLiteral(".quillo.json.quillo-save-aB12cD")};
    const QStringList besideLink = {QStringLiteral(".state.json.quillo-save-x9Y8z7")};
    const QStringList kept = {QStringLiteral("quillo.json.bak"), QStringLiteral(".state.json.quillo-save-aB12cD")};
    for (const QString& name : besideTarget + kept) {
        touch(synced, name);
    }
    for (const QString& name : besideLink) {
        touch(data, name);
    }
    const QString person = synced.filePath(QStringLiteral("notes.txt"));
    touch(synced, QStringLiteral("notes.txt"));
    ASSERT_TRUE(QFile::link(person, synced.filePath(QStringLiteral(".quillo.json.quillo-save-link00"))));

    EXPECT_EQ(sorted(clearInterruptedSaves(state)), sorted(pathsIn(synced, besideTarget) + pathsIn(data, besideLink)));
    EXPECT_EQ(sorted(synced.entryList(QDir::Files | QDir::Hidden | QDir::System)),
              sorted(kept + QStringList{QStringLiteral("quillo.json"), QStringLiteral("notes.txt"),
                                        QStringLiteral(".quillo.json.quillo-save-link00")}));
    EXPECT_TRUE(QFile::exists(person));
    EXPECT_EQ(data.entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{QStringLiteral("state.json")});

    // A save through the link leaves nothing in either folder but the files.
    writeFileAtomically(state, "{\"a\":1}");
    EXPECT_TRUE(QFileInfo(state).isSymLink());
    EXPECT_EQ(synced.entryList({QStringLiteral(".quillo.json.quillo-save-??????")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral(".quillo.json.quillo-save-link00")});
}

// A save leaves nothing beside the file, also when it cannot replace it; it keeps the file's permissions and writes
// through a link to the file's target.
TEST(InterruptedSaves, ASaveLeavesOnlyTheFile)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    const QString state = folder.filePath(QStringLiteral("state.json"));
    writeFileAtomically(state, "{\"a\":1}");
    ASSERT_TRUE(QFile::setPermissions(state, QFile::ReadOwner | QFile::WriteOwner));
    writeFileAtomically(state, "{\"a\":2}");
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("state.json")});
    EXPECT_EQ(QFile::permissions(state) & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
    QFile written(state);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "{\"a\":2}");

    // A folder in the file's place cannot be replaced by a file: the save fails and takes its copy with it.
    const QString blocked = folder.filePath(QStringLiteral("blocked.json"));
    ASSERT_TRUE(folder.mkpath(QStringLiteral("blocked.json/inside")));
    writeFileAtomically(blocked, "{}");
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("state.json")});

    const QString link = folder.filePath(QStringLiteral("linked.json"));
    ASSERT_TRUE(QFile::link(state, link));
    writeFileAtomically(link, "{\"a\":3}");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    QFile target(state);
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), "{\"a\":3}");
}
