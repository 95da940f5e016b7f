#pragma once
// Reaches what only a test of the live session may: the parts whose operations only the session itself calls (the
// gate's claims, the record's start and save, the recovery and the drop), which a test then drives through their
// own operations, and the counters and flags of the recovery and the handle of the motion loop, set before the test
// acts. Everything else of the session is reached through the session's and its parts' own operations.
#include "app/core/appmodel/session/session_lifecycle.h"

namespace quillo {

class SessionProbe {
public:
    static SessionGate& gate(SessionLifecycle& s) { return s.m_gate; }
    static SessionRecord& record(SessionLifecycle& s) { return s.m_record; }
    static SessionRecovery& recovery(SessionLifecycle& s) { return s.m_recovery; }

    static void setRecovering(SessionLifecycle& s, bool value) { s.m_recovery.m_recovering = value; }
    static void setFailedAttempts(SessionLifecycle& s, qint64 value) { s.m_recovery.m_failedAttempts = value; }
    static void setMissedPolls(SessionLifecycle& s, qint64 value) { s.m_recovery.m_missedPolls = value; }
    static void setMotionLoop(SessionLifecycle& s, CancelToken token) { s.m_motion.m_loop = token; }
};

} // namespace quillo
