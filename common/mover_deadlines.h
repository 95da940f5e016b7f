#pragma once
// How long the location mover waits for the phone. The mover runs on these, and the iPhone engine derives its waits
// for a stopping mover from them, so the two cannot drift apart.
#include <chrono>

namespace quillo {

// The mover's wait for the phone's answer to one call: a position, or the stop.
inline constexpr std::chrono::milliseconds moverReplyDeadline{5'000};

// Asked to stop (its input ends, SIGINT or SIGTERM), the mover gives up waiting for a position's answer and sends the
// stop at once: its whole stop, closing its connections included, ends within one reply deadline and this margin.
inline constexpr std::chrono::milliseconds moverStopMargin{1'000};
inline constexpr std::chrono::milliseconds moverStopBound = moverReplyDeadline + moverStopMargin;

} // namespace quillo
