// The cut of a long history before a state file is parsed: only the top-level history array is cut, after the entries
// kept, wherever its values hold quotes, escapes or brackets; anything the scan does not expect leaves the document as
// it was, for the parse to judge.
#include "app/core/model/long_history.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace quillo;

namespace {

// A member that makes the document long enough to be scanned.
QByteArray padding()
{
    return "\"padding\": \"" + QByteArray(longHistoryScanFrom, 'x') + "\"";
}

QJsonObject parsed(const QByteArray& document)
{
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(document, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return parsed.object();
}

} // namespace

TEST(LongHistory, OnlyTheTopLevelHistoryIsCutAfterTheEntriesKept)
{
    const QByteArray entries =
        R"({"title": "a \"quoted\" [bracket] {brace}", "n": 1}, {"title": "back\\slash\\", "nested": [[1, 2], {"x": []}]},)"
        R"( "third", 4.5e3, true, null, {"history": [1, 2, 3]})";
    const QByteArray document = "{\n  \"favorites\": [{\"history\": [1, 2, 3, 4]}],\n  \"history\" : [ " + entries +
                                " ],\n  \"histories\": [1, 2, 3],\n  " + padding() +
                                ",\n  \"z\": {\"history\": [5, 6, 7]}\n}";
    const QJsonObject whole = parsed(document);
    ASSERT_EQ(whole["history"].toArray().size(), 7);

    for (const qsizetype keep : {1, 2, 3, 6}) {
        const QJsonObject cut = parsed(withHistoryCut(document, keep));
        QJsonObject expected = whole;
        QJsonArray kept;
        for (qsizetype i = 0; i < keep; ++i) {
            kept.append(whole["history"].toArray()[i]);
        }
        expected["history"] = kept;
        EXPECT_EQ(cut, expected) << keep;
    }
    // Nothing to cut.
    EXPECT_EQ(withHistoryCut(document, 7), document);
    EXPECT_EQ(withHistoryCut(document, 70), document);
}

TEST(LongHistory, WhatTheScanDoesNotExpectIsLeftToTheParse)
{
    const QByteArray history = "\"history\": [1, 2, 3, 4]";
    const struct {
        const char* name;
        QByteArray document;
    } cases[] = {
        {"too short to scan", "{" + history + "}"},
        {"cut off inside the history", "{" + history.chopped(4) + ", " + padding()},
        {"cut off inside a string", "{" + padding().chopped(1)},
        {"an array at the top", "[" + padding() + ", [" + history + "]]"},
        {"a history that is no array", "{\"history\": \"[1, 2, 3]\", " + padding() + "}"},
        {"no colon", "{\"history\" [1, 2, 3, 4], " + padding() + "}"},
        {"no comma between entries", "{\"history\": [1, 2 3, 4], " + padding() + "}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withHistoryCut(c.document, 2), c.document) << c.name;
    }
}
