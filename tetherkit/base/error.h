#pragma once
// Failures as values, the way every layer of tetherkit reports them.
//
// An `Error` is either nil (no failure; `if (err)` is false) or a failure with a text and the failures it wraps.
// Layers build failures with `errorf` (base/format.h): each %w argument prints the wrapped failure's text and
// stays attached as a cause, so callers can still recognise it with `is`:
//
//     const Error& errDialTimeout();                        // a sentinel: compare by identity, not by text
//     Error err = errorf("%w after %v: %w", errDialTimeout(), 15s, cause);
//     err.text();                                           // "dial timed out after 15s: <cause text>"
//     err.is(errDialTimeout());                             // true, found anywhere in the cause tree
//
// Errors are cheap immutable handles (one shared node), safe to copy between threads.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tetherkit::base {

class [[nodiscard]] Error {
public:
    Error() noexcept = default;

    // A new failure with its own identity (like a sentinel or a leaf failure).
    static Error make(std::string text);
    // A failure whose text is already formatted and which keeps `causes` attached (what errorf builds).
    static Error wrapping(std::string text, std::vector<Error> causes);
    // The failures joined one per line; nil entries are skipped and all nil gives nil.
    static Error join(const std::vector<Error>& errors);

    explicit operator bool() const noexcept { return m_node != nullptr; }
    bool isNil() const noexcept { return m_node == nullptr; }

    // The failure text; "<nil>" for no failure.
    const std::string& text() const noexcept;
    // The directly wrapped failures (empty for a leaf).
    const std::vector<Error>& causes() const noexcept;
    // True when this failure or any failure it wraps (at any depth) is `target` itself.
    bool is(const Error& target) const noexcept;
    // Identity comparison: two handles of the same failure.
    bool sameAs(const Error& other) const noexcept { return m_node == other.m_node; }

private:
    struct Node {
        std::string text;
        std::vector<Error> causes;
    };
    explicit Error(std::shared_ptr<const Node> node)
        : m_node(std::move(node))
    {}
    std::shared_ptr<const Node> m_node;
};

// A value or a failure, returned by operations that produce something.
template <class T>
struct [[nodiscard]] Result {
    T value{};
    Error err;

    bool ok() const noexcept { return !err; }
};

// Lets a failure go on purpose. Results and failures must not be dropped silently: each deliberate drop goes
// through here with a `why` that tells the reader why it cannot matter.
inline void ignoreFailure(const Error& /*failure*/, std::string_view /*why*/) noexcept {}
// The usual why: a clean-up on a path that has already failed, whose first failure is the one the caller gets.
inline constexpr std::string_view kEarlierFailureReported =
    "the set-up already failed, and that failure is the one reported";

// End of stream with nothing read ("EOF") and a stream that ended inside a record ("unexpected EOF").
const Error& errEOF();
const Error& errUnexpectedEOF();
// Operation on a stream that was closed on our side.
const Error& errClosed();
// An I/O deadline ran out.
const Error& errTimeout();

} // namespace tetherkit::base
