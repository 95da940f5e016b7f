/*
 * Reads coordinate lines from a file descriptor on a detached thread and hands them to a consumer
 * through CoordinateQueue. readCoordinates cuts the input at line feeds, parses each line with
 * parseCoordinateLine and pushes each position it yields, blocking while the queue is full. The
 * consumer's wait takes only the newest queued position and drops the older ones, so a slow
 * consumer jumps straight to the latest. End of input, a stop request and a lost connection each
 * set a flag under the one mutex and wake every waiter.
 */
#include "helpers/quillo-move/coordinate_input.h"

#include "common/posix_number.h"
#include "tetherkit/base/format.h"

#include <cerrno>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace quillo::mover {
namespace {

// Splits at runs of white space, Unicode blanks included; bytes that are not UTF-8 belong to fields.
std::vector<std::string_view> fields(std::string_view line)
{
    std::vector<std::string_view> out;
    std::size_t start = std::string_view::npos;
    for (std::size_t i = 0; i < line.size();) {
        char32_t c = 0;
        std::size_t length = tetherkit::base::decodeUtf8(line.substr(i), c);
        // A byte that is not UTF-8 gives length 0: it is not blank and is stepped over alone, so
        // it joins the current field.
        const bool blank = length != 0 && tetherkit::base::isUnicodeSpace(c);
        if (length == 0) {
            length = 1;
        }
        if (blank && start != std::string_view::npos) {
            out.push_back(line.substr(start, i - start));
            start = std::string_view::npos;
        } else if (!blank && start == std::string_view::npos) {
            start = i;
        }
        i += length;
    }
    if (start != std::string_view::npos) {
        out.push_back(line.substr(start));
    }
    return out;
}

} // namespace

std::optional<Coordinate> parseCoordinateLine(std::string_view line)
{
    // One trailing carriage return is dropped so CRLF lines parse.
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    const auto parts = fields(line);
    // Exactly two fields: "48.5 2.3" passes, while "48.5,2.3" is one field and "1 2 3" is three,
    // both refused.
    if (parts.size() != 2) {
        return std::nullopt;
    }
    const auto latitude = parseFiniteDouble(parts[0]);
    const auto longitude = parseFiniteDouble(parts[1]);
    // Out-of-range values are refused, not clamped; 90 and -180 themselves pass.
    if (!latitude || !longitude || *latitude < -90 || *latitude > 90 || *longitude < -180 || *longitude > 180) {
        return std::nullopt;
    }
    return Coordinate{*latitude, *longitude};
}

bool CoordinateQueue::push(Coordinate pair)
{
    std::unique_lock lock(m_mutex);
    // Runs with the mutex held, only when this push is about to block and no stop was requested.
    if (onFullPush && m_pairs.size() >= kCapacity && !m_stop) {
        onFullPush();
    }
    // End of input does not release a blocked push; only free space or a stop does.
    m_changed.wait(lock, [&] { return m_pairs.size() < kCapacity || m_stop; });
    if (m_stop) {
        return false;
    }
    m_pairs.push_back(pair);
    m_changed.notify_all();
    return true;
}

void CoordinateQueue::endOfInput()
{
    bool first = false;
    {
        std::lock_guard lock(m_mutex);
        m_endOfInput = true;
        first = beginStopping();
        m_changed.notify_all();
    }
    // beginStopping makes onStopping run once across endOfInput and requestStop, and outside the
    // lock.
    if (first && onStopping) {
        onStopping();
    }
}

void CoordinateQueue::requestStop()
{
    bool first = false;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        first = beginStopping();
        m_changed.notify_all();
    }
    if (first && onStopping) {
        onStopping();
    }
}

bool CoordinateQueue::beginStopping()
{
    const bool first = !m_stopping;
    m_stopping = true;
    return first;
}

void CoordinateQueue::connectionLost()
{
    std::lock_guard lock(m_mutex);
    m_connectionLost = true;
    m_changed.notify_all();
}

CoordinateQueue::Event CoordinateQueue::wait(Coordinate& newest)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_stop || m_connectionLost || !m_pairs.empty() || m_endOfInput; });
    // A stop beats a lost connection, which beats a queued position, which beats end of input, so
    // a position queued before end of input is still delivered.
    if (m_stop) {
        return Event::stop;
    }
    if (m_connectionLost) {
        return Event::connectionLost;
    }
    if (!m_pairs.empty()) {
        newest = m_pairs.back();
        m_pairs.clear();
        // Wakes a reader blocked in push.
        m_changed.notify_all();
        return Event::coordinate;
    }
    return Event::endOfInput;
}

void readCoordinates(int fd, const std::shared_ptr<CoordinateQueue>& queue)
{
    std::string pending;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A last line without a line feed still counts.
            if (n == 0 && !pending.empty() && pending.size() <= kMaxLineBytes) {
                if (auto pair = parseCoordinateLine(pending)) {
                    queue->push(*pair);
                }
            }
            break;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t start = 0;
        bool tooLong = false;
        for (std::size_t newline; (newline = pending.find('\n', start)) != std::string::npos; start = newline + 1) {
            if (newline - start > kMaxLineBytes) {
                tooLong = true;
                break;
            }
            if (auto pair = parseCoordinateLine(std::string_view(pending).substr(start, newline - start))) {
                if (!queue->push(*pair)) {
                    // A refused push means a stop was requested: the reader returns without
                    // signalling end of input.
                    return;
                }
            }
        }
        pending.erase(0, start);
        // A too-long line ends reading; the lines before it were already pushed, and endOfInput
        // follows.
        if (tooLong || pending.size() > kMaxLineBytes) {
            break;
        }
    }
    queue->endOfInput();
}

void startCoordinateReader(int fd, std::shared_ptr<CoordinateQueue> queue)
{
    // The thread shares ownership of the queue, so the queue lives on after the caller drops its
    // pointer.
    std::thread([fd, queue = std::move(queue)] { readCoordinates(fd, queue); }).detach();
}

} // namespace quillo::mover
