#pragma once
// The model's intervals. Defaults are the product's values; tests inject short ones.
#include <chrono>

namespace quillo {

struct AppModelTiming {
    using ms = std::chrono::milliseconds;
    ms clockInterval{1000}; // the clock that renews `now`, ends expired sessions and starts recovery
    ms pollInterval{2500};  // pause between the end of one device poll and the start of the next
    ms motionInterval{350}; // pause between two motion steps
    ms bannerDismiss{4000}; // life of a short-lived banner
    // The time one motion step stands for, whatever the real spacing of steps.
    double motionStepSeconds = 0.35;
    // Executed motion steps are at least this far apart.
    double motionMinimumGapSeconds = 0.18;
};

} // namespace quillo
