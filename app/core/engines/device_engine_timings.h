#pragma once
// Every interval of the iPhone engine in one place; tests inject short ones.
#include "common/mover_deadlines.h"

#include <chrono>

namespace quillo {

struct DeviceEngineTimings {
    using ms = std::chrono::milliseconds;

    // One-shot device-tool commands.
    ms versionTimeout{8'000};
    ms listTimeout{12'000};
    ms pairTimeout{50'000};
    ms revealTimeout{20'000};
    ms enableTimeout{40'000};
    ms nameTimeout{15'000};
    ms developerModeTimeout{15'000};
    ms tunnelListTimeout{6'000};
    // A process that ignores SIGTERM gets SIGKILL this much later.
    ms killGrace{2'000};

    // Tunnel.
    ms tunnelReady{20'000};
    ms tunnelPoll{300};
    ms tunnelTerminateWait{2'000};
    ms tunnelShutdownWait{3'000};

    // Live session.
    ms confirmWait{25'000};
    ms sessionPoll{150};
    // After the interrupt: the mover's whole stop.
    ms stopInterruptWait{moverStopBound};
    ms stopTerminateWait{2'000};
    // A session process still running this long after it was asked to stop has hung (a stopping mover ends within
    // moverStopBound) and gets SIGKILL; the engine's own waits and a margin come first. Nothing else ever kills
    // it: a mover still stopping the phone is left to finish.
    ms hungSessionGuard{2 * moverStopBound};
};

} // namespace quillo
