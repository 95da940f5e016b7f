#pragma once
// What a decoder logs about the input it refuses goes nowhere: a fuzzer feeds it little else, and the lines would
// drown the run's own report. A fatal message is still printed before Qt aborts, and crashes and sanitizer
// reports come from the runtime, not through Qt's log.
#include <QtGlobal>

#include <cstdio>

namespace fuzzing {

inline void quietQtMessages()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "%s\n", qPrintable(text));
        }
    });
}

} // namespace fuzzing
