#pragma once
// The Android engine's intervals; tests inject short ones.
#include <chrono>

namespace quillo {

struct AndroidEngineTiming {
    using ms = std::chrono::milliseconds;
    ms listTimeout{5000};
    ms probeTimeout{5000};
    ms setupTimeout{10000};
    ms updateTimeout{6000};
    ms heartbeatTimeout{5000};
    ms stopTimeout{8000};
    // Pause after the set-up and after each re-send of the heartbeat.
    ms heartbeatInterval{2500};
    // A command that ignores termination at its time-out is killed after this.
    ms killGrace{2000};
};

} // namespace quillo
