#pragma once
// Collects what one logging category writes while the object lives (one at a time), for tests that check that
// a failure the app carries on from still left its line.
#include <QByteArray>
#include <QStringList>
#include <QtGlobal>

class CapturedLog {
public:
    explicit CapturedLog(QByteArray category)
        : m_category(std::move(category))
    {
        current() = this;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
            if (current() && context.category && current()->m_category == context.category) {
                current()->lines.append(text);
            }
        });
    }
    ~CapturedLog()
    {
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    QStringList lines;

private:
    // The message handler is a plain function: it finds the capture here.
    static CapturedLog*& current()
    {
        static CapturedLog* instance = nullptr;
        return instance;
    }

    QByteArray m_category;
    QtMessageHandler m_previous = nullptr;
};
