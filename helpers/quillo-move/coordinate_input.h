#pragma once
// Standard input of the mover: one "latitude longitude" line per position into a queue of 8 pairs that the apply
// loop drains, newest first wins.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

namespace quillo::mover {

struct Coordinate {
    double latitude = 0;
    double longitude = 0;
};

// Two numbers separated by white space (any Unicode blank), latitude in [-90, 90], longitude in [-180, 180];
// anything else is no position. A trailing carriage return is dropped.
std::optional<Coordinate> parseCoordinateLine(std::string_view line);

// The queue between the input reader and the apply loop, with the end-of-input, stop and lost-connection signals
// the loop waits on alongside it.
class CoordinateQueue {
public:
    static constexpr std::size_t kCapacity = 8;

    // Waits while full; returns false once the queue was shut down.
    bool push(Coordinate pair);
    // Raised once by the reader when it stops; stays raised.
    void endOfInput();
    // A stop request (interrupt or termination); further ones while one is pending are dropped.
    void requestStop();
    // The phone ended the connection positions are applied on; stays raised.
    void connectionLost();

    enum class Event { coordinate, endOfInput, stop, connectionLost };
    // Waits until a pair, the end of input, a stop request or the loss of the connection is ready. A stop request
    // comes first, then the lost connection (no queued pair could reach the phone any more), then pairs (the
    // newest queued pair wins and the others are dropped), then the end of input.
    Event wait(Coordinate& newest);

    // Called with the queue locked when a push finds it full and is about to wait for room; none by default. A
    // test learns through it that the push really waits. Set before the first push.
    std::function<void()> onFullPush;
    // Called once, outside the lock, when the end of input or a stop request comes first; none by default. The
    // mover cancels a position's pending wait through it, so its stop follows at once. Set before the reader and
    // the signal watcher start.
    std::function<void()> onStopping;

private:
    // Marks the queue as stopping; true only for the first call.
    bool beginStopping();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Coordinate> m_pairs;
    bool m_endOfInput = false;
    bool m_stop = false;
    bool m_connectionLost = false;
    bool m_stopping = false;
};

// Reads standard input (descriptor fd) line by line into the queue until the end of input, a read error or a line
// of 65,536 bytes or more; then raises the end-of-input signal.
void readCoordinates(int fd, const std::shared_ptr<CoordinateQueue>& queue);
// Runs readCoordinates on a detached thread that shares ownership of the queue: the process may leave while the
// thread is still blocked on its input, and the queue must outlive every thread that can still touch it.
void startCoordinateReader(int fd, std::shared_ptr<CoordinateQueue> queue);

inline constexpr std::size_t kMaxLineBytes = 65535;

} // namespace quillo::mover
