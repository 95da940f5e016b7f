#pragma once
// Writes state.json atomically (a temporary file that then replaces it), either at once or on a thread of its own.
// Writes reach the disk in the order they were asked for, and the file ends as the last of them left it.
#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace quillo {

// Why a write did not reach the disk, in the system's words ("No space left on device"); none when it did.
using WriteFailure = std::optional<QString>;

class StateFileWriter {
public:
    explicit StateFileWriter(QString path);
    // Makes the write still waiting or under way.
    ~StateFileWriter();
    StateFileWriter(const StateFileWriter&) = delete;
    StateFileWriter& operator=(const StateFileWriter&) = delete;

    // Writes now, on the calling thread, once a write handed over before has been made; one handed over but not begun
    // is dropped, as this one is newer.
    [[nodiscard]] WriteFailure write(const QByteArray& bytes);
    // Hands the bytes to the writing thread and returns without waiting for the disk. One handed over before and not
    // yet begun is replaced, and its `written` is never called. `written` is called on the writing thread once the
    // write has been made, or has failed.
    void writeLater(QByteArray bytes, std::function<void(const WriteFailure&)> written = {});
    // Returns once every write handed over has been made.
    void finish();

private:
    struct Pending {
        QByteArray bytes;
        std::function<void(const WriteFailure&)> written;
    };
    void run();

    QString m_path;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<Pending> m_pending;
    bool m_writing = false;
    bool m_stopping = false;
    std::thread m_thread; // started with the first hand-over
};

// Replaces the file at `path` by `bytes` atomically; a failure is logged and returned.
WriteFailure writeFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace quillo
