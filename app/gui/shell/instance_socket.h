#pragma once
// The calls between a start and the copy that runs for its data folder, on a local socket. A start connects; the
// copy answers with one line, "forward" once it has come forward or "quitting" once its quit has begun, and closes.
// The connection alone proves nothing: the system accepts it for a copy that is stopped (SIGSTOP, a debugger) or
// hangs. A copy of an earlier version answers by closing without a word, which it does only once it has come forward.
//
// On Linux the copy also listens under a name in the system's abstract socket namespace made from the data folder
// and the user, which no file names: a start finds it whatever runtime folder either was started with and whatever
// files were deleted, and only one process can listen under it at a time. Both ends check that the other runs as the
// same user, since anyone may use such a name.
#include <QByteArray>
#include <QString>

#include <chrono>

namespace quillo {

inline constexpr char instanceCameForward[] = "forward\n";
inline constexpr char instanceQuitting[] = "quitting\n";

// Where a copy listens: a socket file's path, or a name in the abstract namespace.
struct InstanceSocket {
    QByteArray name;
    bool abstract = false;
};

struct InstanceAnswer {
    enum class Kind {
        nobody,      // nothing listens there, or it ended before it answered
        cameForward, // it came forward
        quitting,    // its quit has begun
        silent,      // it took the call but did not answer: stopped, hung, or too slow
        stranger,    // another user's process listens there
    };
    Kind kind = Kind::nobody;
    qint64 pid = 0; // the process that listens, where the system says (0 otherwise)
};

// Calls the copy that listens at `socket` and waits at most `patience` for its answer; one that is stopped is known
// at once.
InstanceAnswer callInstance(const InstanceSocket& socket, std::chrono::milliseconds patience);

// Listens under a name in the abstract namespace; the descriptor, or -1 with errno set (EADDRINUSE: another process
// listens under it). Always -1 where the system has no such namespace.
int listenAbstract(const QByteArray& name);

// Answers a call taken on `descriptor` with `reply` when it comes from a process of this user. True when it did.
bool answerCall(int descriptor, const char* reply);

// Whether the process is stopped (by a signal or a debugger), where the system says.
bool processStopped(qint64 pid);

} // namespace quillo
