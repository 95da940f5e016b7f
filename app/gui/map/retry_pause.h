#pragma once
// How long a tile server that failed at the network level is left alone before one probe asks again: the first
// pause, then twice the last one with each further failure, up to the longest.
#include <algorithm>
#include <chrono>

namespace quillo {

struct RetryPauses {
    std::chrono::milliseconds first{2000};
    std::chrono::milliseconds longest{60000};
};

// The pause after a failure, given whether the server was already failing and the pause it last had.
constexpr std::chrono::milliseconds nextRetryPause(bool alreadyFailing, std::chrono::milliseconds last,
                                                   RetryPauses pauses)
{
    return alreadyFailing ? std::min(last * 2, pauses.longest) : pauses.first;
}

} // namespace quillo
