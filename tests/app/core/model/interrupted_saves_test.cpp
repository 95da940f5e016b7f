// What a save cut short leaves beside the state file, and what is no such thing.
#include "app/core/model/interrupted_saves.h"
#include "app/core/model/state_file_writer.h"

#include <QDir>
#include <QFile>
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

} // namespace

TEST(InterruptedSaves, TheTemporaryCopiesGoAndEverythingElseStays)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    const QString state = folder.filePath(QStringLiteral("state.json"));
    writeFileAtomically(state, "{}");
    const QStringList leftBySaves = {QStringLiteral("state.json.aBcDeF"), QStringLiteral("state.json.QwErTy"),
                                     QStringLiteral("state.json.abcdeF"), QStringLiteral("state.json.Zzzzzz")};
    const QStringList others = {
        QStringLiteral("state.json"),
        QStringLiteral("state.json.lock"),
        QStringLiteral("state.json.unreadable-20260301-090000"),
        QStringLiteral("state.json.backup"), // a copy a person made
        QStringLiteral("state.json.BACKUP"),
        QStringLiteral("state.json.aBcDeFg"),
        QStringLiteral("state.json.aBcDe"),
        QStringLiteral("state.json.aBc1eF"),
        QStringLiteral("state.json.aBc eF"),
        QString::fromUtf8("state.json.aBcDe\u00C9"),
        QString::fromUtf8("state.json.\u00E9BcDeF"),
        QStringLiteral("state.json-aBcDeF"),
        QStringLiteral("state.jsonaaBcDeF"),
        QStringLiteral("State.json.aBcDeF"),
        QStringLiteral("xstate.json.aBcDeF"),
        QStringLiteral("other.json.aBcDeF"),
    };
    for (const QString& name : leftBySaves + others) {
        touch(folder, name);
    }

    QStringList removed = clearInterruptedSaves(state);
    removed.sort();
    QStringList expected = leftBySaves;
    expected.sort();
    EXPECT_EQ(removed, expected);
    QStringList remaining = folder.entryList(QDir::Files);
    QStringList kept = others;
    remaining.sort();
    kept.sort();
    EXPECT_EQ(remaining, kept);
    EXPECT_TRUE(clearInterruptedSaves(state).isEmpty());
}
