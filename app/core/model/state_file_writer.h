#pragma once
// Writes state.json atomically (a temporary file that then replaces it), either at once or on a thread of its own.
// Writes reach the disk in the order they were asked for, and the file ends as the last of them left it.
#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace quillo {

class StateFileWriter {
public:
    explicit StateFileWriter(QString path);
    // Makes the write still waiting or under way.
    ~StateFileWriter();
    StateFileWriter(const StateFileWriter&) = delete;
    StateFileWriter& operator=(const StateFileWriter&) = delete;

    // Writes now, on the calling thread, once a write handed over before has been made; one handed over but not begun
    // is dropped, as this one is newer.
    void write(const QByteArray& bytes);
    // Hands the bytes to the writing thread and returns without waiting for the disk. One handed over before and not
    // yet begun is replaced.
    void writeLater(QByteArray bytes);
    // Returns once every write handed over has been made.
    void finish();

private:
    void run();

    QString m_path;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<QByteArray> m_pending;
    bool m_writing = false;
    bool m_stopping = false;
    std::thread m_thread; // started with the first hand-over
};

// Replaces the file at `path` by `bytes` atomically; failures are logged and otherwise ignored.
void writeFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace quillo
