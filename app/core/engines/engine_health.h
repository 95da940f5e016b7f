#pragma once
// The iPhone engine's report on the live channel, read by the app model's clock and restore.
#include <QString>

namespace quillo {

struct EngineHealth {
    bool alive = false;               // the session's process runs, has confirmed and has not ended
    bool confirmed = false;           // the phone confirmed a position in this session
    bool droppedUnexpectedly = false; // ended after the confirmation without a requested stop
    QString technical;                // the first failure line, or the condensed session log

    friend bool operator==(const EngineHealth&, const EngineHealth&) = default;
};

} // namespace quillo
