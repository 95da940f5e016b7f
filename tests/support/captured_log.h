#pragma once
// Collects what one logging category writes while the object lives (one at a time), for tests that check that
// a failure the app carries on from still left its line.
#include <QByteArray>
#include <QStringList>
#include <QtGlobal>

class CapturedLog {
public:
    explicit CapturedLog(QByteArray category)
        : category_(std::move(category))
    {
        current() = this;
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
            if (current() && context.category && current()->category_ == context.category) {
                current()->lines.append(text);
            }
        });
    }
    ~CapturedLog()
    {
        qInstallMessageHandler(previous_);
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

    QByteArray category_;
    QtMessageHandler previous_ = nullptr;
};
