#pragma once
// The live session on the iPhone: the mover (or the device tool's fixed-location command) holding the phone's
// position, from its start through the phone's confirmation to its stop, and the session processes asked to stop
// that may still be stopping the phone. The device tool, the mover's lookup, the helper processes and the tunnel are
// the engine's (SessionNeeds).
#include "app/core/engines/device_engine_timings.h"
#include "app/core/engines/device_tunnel.h"
#include "app/core/engines/engine_clock.h"
#include "app/core/engines/engine_health.h"
#include "app/core/engines/engine_state.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace quillo {

// What the session needs of its engine.
class SessionNeeds {
public:
    // The device tool, when one was found.
    virtual const std::optional<QString>& deviceTool() const = 0;
    // The mover as a start finds it now.
    virtual std::optional<QString> lookUpMover() = 0;
    // A helper process of the engine in its working directory, not yet started.
    virtual QProcess* newHelperProcess() = 0;
    virtual DeviceTunnel& tunnel() = 0;

protected:
    ~SessionNeeds() = default;
};

class DeviceSession final : public QObject {
    Q_OBJECT

public:
    DeviceSession(SessionNeeds& engine, const DeviceEngineTimings& timings, std::shared_ptr<EngineClock> clock);

    EngineState& state() { return m_state; }
    const EngineState& state() const { return m_state; }
    EngineHealth health() const;

    // A start through the mover when there is one, else through the device tool; a failure that points at the
    // tunnel earns one retry on a fresh tunnel.
    QCoro::Task<void> start(QString udid, double latitude, double longitude);
    // The two paths of a start: the mover with a live input, or the device tool holding one location.
    QCoro::Task<void> startLive(QString udid, double latitude, double longitude);
    QCoro::Task<void> startFixed(QString udid, double latitude, double longitude);
    // True when the session's process confirmed the stop.
    QCoro::Task<bool> stop();
    // Waits until every session process asked to stop has ended: while one still stops the phone it needs the
    // tunnel. Bounded by the guard, which ends a hung one.
    QCoro::Task<void> awaitFinishing();

private:
    // The tunnel's endpoint, with any earlier session ended.
    QCoro::Task<TunnelEndpoint> prepare(QString udid);
    QProcess* newSessionProcess(const QString& program, const QStringList& arguments);
    // Starts a start's own session process: fails the start when it cannot be launched, or when a stop or a newer
    // start took the session over meanwhile (the process is then asked to stop).
    QCoro::Task<void> launch(QPointer<QProcess> own, QIODevice::OpenMode mode, quint64 request);
    QCoro::Task<void> awaitConfirmation(QPointer<QProcess> process, bool hasInput, quint64 request);
    // Ends the session's process; the stop of `stop()` and the first step of every start. True when the process
    // confirmed the stop.
    QCoro::Task<bool> end();
    // A stop or a newer start came after the start of this request number and took the session over.
    bool overtakenSince(quint64 request) const { return m_requests != request; }
    // Gives up a start's own process: the state forgets it only while it is still the session's.
    void releaseOwn(const QPointer<QProcess>& process);
    // After a failed start that followed a confirmed channel: the channel counts as dropped.
    void markChannelLost(const QString& reason);
    // A session process asked to stop (its input closed, and interrupted when `interrupt`) winds down on its own;
    // it stays a child of the engine until it ends, and only the guard against a hung one ever kills it.
    void letFinish(const QPointer<QProcess>& process, bool interrupt);

    SessionNeeds& m_engine;
    const DeviceEngineTimings& m_timings;
    std::shared_ptr<EngineClock> m_clock;
    EngineState m_state;
    // Counts the starts and stops asked for; a start that sees it move on has been overtaken by another
    // request, and its failure says nothing about the session that request left.
    quint64 m_requests = 0;
    // Session processes asked to stop that may still be stopping the phone.
    QList<QPointer<QProcess>> m_finishing;
};

} // namespace quillo
