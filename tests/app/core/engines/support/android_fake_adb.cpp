/*
 * Wraps a Python fake of adb in an executable shell script inside a temporary folder and exchanges
 * everything with it through files in that folder. The constructor writes the wrapper and an empty
 * rule set. setRules rewrites scenario.json, release creates a flag file, and calls rebuilds each
 * call from the JSON-lines log calls.jsonl. rule and held only build the JSON objects that
 * setRules takes.
 */
#include "support/android_fake_adb.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QTest>
#include <functional>

namespace quillo::testing {

FakeAdb::FakeAdb()
{
    // The wrapper passes the folder in FAKE_ADB_DIR and forwards every argument unchanged through
    // "$@", so the engine can run program() like a real adb.
    const QString script = QStringLiteral(QUILLO_FAKES_DIR "/adb/fake_adb.py");
    QFile wrapper(m_dir.filePath(QStringLiteral("adb")));
    wrapper.open(QIODevice::WriteOnly);
    wrapper.write(QStringLiteral("#!/bin/sh\nFAKE_ADB_DIR='%1' exec /usr/bin/python3 '%2' \"$@\"\n")
                      .arg(m_dir.path(), script)
                      .toUtf8());
    wrapper.close();
    // Owner execute permission is what lets the engine start the wrapper directly.
    wrapper.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Writes a scenario with no rules, so scenario.json exists before any call.
    setRules({});
}

QString FakeAdb::program() const
{
    return m_dir.filePath(QStringLiteral("adb"));
}

void FakeAdb::setRules(const QJsonArray& rules)
{
    QFile scenario(m_dir.filePath(QStringLiteral("scenario.json")));
    scenario.open(QIODevice::WriteOnly | QIODevice::Truncate);
    scenario.write(QJsonDocument(QJsonObject{{QStringLiteral("rules"), rules}}).toJson());
    // Any consumed.json left in the folder is deleted each time the rules change.
    QFile::remove(m_dir.filePath(QStringLiteral("consumed.json")));
}

QList<FakeAdbCall> FakeAdb::calls() const
{
    QFile log(m_dir.filePath(QStringLiteral("calls.jsonl")));
    QList<FakeAdbCall> calls;
    if (!log.open(QIODevice::ReadOnly)) {
        return calls;
    }
    // Maps a pid to its call's index, so events after a start update that call; for example, start
    // pid 7 followed by ready pid 7 at t=1.5 sets that call's readyAt to 1.5.
    QHash<int, qsizetype> byPid;
    for (const QByteArray& line : log.readAll().split('\n')) {
        const QJsonObject event = QJsonDocument::fromJson(line).object();
        // Blank or unparsable lines, such as the empty piece after a final newline, give an empty
        // object and are skipped.
        if (event.isEmpty()) {
            continue;
        }
        const int pid = event.value(QStringLiteral("pid")).toInt();
        const QString kind = event.value(QStringLiteral("event")).toString();
        if (kind == QStringLiteral("start")) {
            FakeAdbCall call;
            for (const auto& arg : event.value(QStringLiteral("args")).toArray()) {
                call.args.append(arg.toString());
            }
            call.startedAt = event.value(QStringLiteral("t")).toDouble();
            byPid.insert(pid, calls.size());
            calls.append(call);
        } else if (byPid.contains(pid)) {
            double& at =
                kind == QStringLiteral("ready") ? calls[byPid.value(pid)].readyAt : calls[byPid.value(pid)].endedAt;
            at = event.value(QStringLiteral("t")).toDouble();
        }
    }
    return calls;
}

QList<FakeAdbCall> FakeAdb::callsMatching(const QString& text) const
{
    QList<FakeAdbCall> matching;
    for (const FakeAdbCall& call : calls()) {
        if (call.args.join(QLatin1Char(' ')).contains(text)) {
            matching.append(call);
        }
    }
    return matching;
}

QJsonObject FakeAdb::rule(const QString& match, const QString& output, int exit, double delay)
{
    return {{QStringLiteral("match"), match},
            {QStringLiteral("output"), output},
            {QStringLiteral("exit"), exit},
            {QStringLiteral("delay"), delay}};
}

QJsonObject FakeAdb::held(QJsonObject rule, const QString& name)
{
    rule.insert(QStringLiteral("hold"), name);
    return rule;
}

void FakeAdb::release(const QString& name)
{
    // Creating the empty file is the whole signal; nothing is written to it.
    QFile flag(m_dir.filePath(QStringLiteral("release-") + name));
    flag.open(QIODevice::WriteOnly);
}

bool waitUntil(const std::function<bool()>& predicate, int timeoutMs)
{
    // The fake's log is a file, which signals nothing: look again whenever the loop has run.
    return QTest::qWaitFor(predicate, timeoutMs);
}

bool noChildProcess()
{
    // Each thread's children file lists the processes it started, so every thread of the test is
    // checked.
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task + QStringLiteral("/children")));
        // A children file that cannot be opened counts as having no children.
        if (children.open(QIODevice::ReadOnly) && !children.readAll().trimmed().isEmpty()) {
            return false;
        }
    }
    return true;
}

} // namespace quillo::testing
