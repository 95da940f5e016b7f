#pragma once
// Forces what only a test of the live session may: the counters and flags of its recovery and the handle of its
// motion loop, set before the test acts. Everything else of the session is reached through its parts' own
// operations.
#include "app/core/appmodel/session/session_lifecycle.h"

namespace quillo {

class SessionProbe {
public:
    static void setRecovering(SessionLifecycle& s, bool value) { s.recovery().m_recovering = value; }
    static void setFailedAttempts(SessionLifecycle& s, qint64 value) { s.recovery().m_failedAttempts = value; }
    static void setMissedPolls(SessionLifecycle& s, qint64 value) { s.recovery().m_missedPolls = value; }
    static void setMotionLoop(SessionLifecycle& s, CancelToken token) { s.motion().m_loop = token; }
};

} // namespace quillo
