#pragma once
// What every harness of the app's Qt code shares. Include it in the harness's one source file: it defines the
// harness's LLVMFuzzerInitialize.
//
// What a decoder logs about the input it refuses goes nowhere: a fuzzer feeds it little else, and the lines would
// drown the run's own report. A fatal message is still printed before Qt aborts, and crashes and sanitizer
// reports come from the runtime, not through Qt's log.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzzing {

inline void quietQtMessages()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "%s\n", qPrintable(text));
        }
    });
}

// The fuzzer's input without a copy.
inline QByteArray inputBytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// A broken promise of the code under test: says which, then ends the run as a crash the fuzzer keeps.
[[noreturn]] inline void fail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
    std::abort();
}

} // namespace fuzzing

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::quietQtMessages();
    return 0;
}
