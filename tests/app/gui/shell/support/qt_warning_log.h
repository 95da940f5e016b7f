#pragma once
// Collects the warnings Qt logs while it lives. Qt reports a misused API (a header value of the wrong type, a
// bad connection) only as a warning, so a test that wants none of them asserts on this log.
#include <QStringList>
#include <QtGlobal>

namespace shelltest {

class QtWarningLog {
public:
    QtWarningLog();
    ~QtWarningLog();
    QtWarningLog(const QtWarningLog&) = delete;
    QtWarningLog& operator=(const QtWarningLog&) = delete;

    // Warnings and critical messages, without the offscreen platform's notices about window features it lacks.
    QStringList messages() const;

private:
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QtMessageHandler m_previous;
    QStringList m_messages;
};

} // namespace shelltest
