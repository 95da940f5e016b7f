#include "app/core/model/state_file_writer.h"

#include "app/core/model/store_log.h"

#include <QSaveFile>

namespace quillo {

void writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(storeLog).noquote() << "State not saved:" << file.errorString();
        return;
    }
    if (file.write(bytes) != bytes.size()) {
        qCWarning(storeLog).noquote() << "State not saved:" << file.errorString();
        file.cancelWriting();
        return;
    }
    if (!file.commit()) {
        qCWarning(storeLog).noquote() << "State not saved:" << file.errorString();
    }
}

StateFileWriter::StateFileWriter(QString path)
    : m_path(std::move(path))
{}

StateFileWriter::~StateFileWriter()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void StateFileWriter::write(const QByteArray& bytes)
{
    {
        std::unique_lock lock(m_mutex);
        m_pending.reset();
        m_changed.wait(lock, [this] { return !m_writing; });
    }
    writeFileAtomically(m_path, bytes);
}

void StateFileWriter::writeLater(QByteArray bytes)
{
    {
        const std::lock_guard lock(m_mutex);
        m_pending = std::move(bytes);
        if (!m_thread.joinable()) {
            m_thread = std::thread([this] { run(); });
        }
    }
    m_changed.notify_all();
}

void StateFileWriter::finish()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_pending && !m_writing; });
}

void StateFileWriter::run()
{
    std::unique_lock lock(m_mutex);
    while (true) {
        m_changed.wait(lock, [this] { return m_pending || m_stopping; });
        if (!m_pending) {
            return; // stopping, with nothing left to write
        }
        const QByteArray bytes = std::move(*m_pending);
        m_pending.reset();
        m_writing = true;
        lock.unlock();
        writeFileAtomically(m_path, bytes);
        lock.lock();
        m_writing = false;
        m_changed.notify_all();
    }
}

} // namespace quillo
