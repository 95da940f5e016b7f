/*
 * Installs a static message handler for as long as one log lives and restores the previous handler
 * when the log is destroyed. Warnings and critical messages go into the log through one shared
 * slot, and every message is also passed on to the previous handler.
 */
#include "support/qt_warning_log.h"

namespace shelltest {
namespace {

// Qt's handler is a plain function: it reaches the one log alive through this slot.
QtWarningLog*& activeLog()
{
    static QtWarningLog* log = nullptr;
    return log;
}

} // namespace

QtWarningLog::QtWarningLog()
    : m_previous(qInstallMessageHandler(&QtWarningLog::record))
{
    activeLog() = this;
}

QtWarningLog::~QtWarningLog()
{
    qInstallMessageHandler(m_previous);
    activeLog() = nullptr;
}

QStringList QtWarningLog::messages() const
{
    QStringList shown;
    for (const QString& message : m_messages) {
        // These notices are dropped only from what messages() returns; m_messages keeps them.
        if (!message.contains(QLatin1String("does not support propagateSizeHints"))) {
            shown.append(message);
        }
    }
    return shown;
}

void QtWarningLog::record(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    QtWarningLog* log = activeLog();
    if (log && (type == QtWarningMsg || type == QtCriticalMsg)) {
        log->m_messages.append(message);
    }
    // Passing each message on keeps Qt's usual output while the log records.
    if (log && log->m_previous) {
        log->m_previous(type, context, message);
    }
}

} // namespace shelltest
