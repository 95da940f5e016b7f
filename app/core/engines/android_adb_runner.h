#pragma once
// Runs one `adb` command and reads its merged output whole once it has ended.
#include "app/core/engines/engine_clock.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <chrono>

namespace quillo {

// The output text on exit status 0. Throws EngineError::failed with the output, or "Android USB command
// failed." when there is none, on any other status and when the command outlived its time-out; with the
// platform's description when it could not be started; and with "The Android USB command's answer was too
// long." when its output passed childOutputLimit (the command is then ended at once).
[[nodiscard]] QCoro::Task<QString> runAdb(QString binary, QStringList arguments, std::chrono::milliseconds timeout,
                                          std::chrono::milliseconds killGrace, std::shared_ptr<EngineClock> clock);

} // namespace quillo
