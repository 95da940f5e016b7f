#include "app/core/engines/device_session.h"

#include "app/core/engines/device_output.h"
#include "app/core/engines/engine_error.h"
#include "app/core/engines/process_runner.h"
#include "common/posix_number.h"

#include <utility>

namespace quillo {

namespace {

// A start whose session a stop or a newer start took over before the phone confirmed it.
EngineError overtaken()
{
    return EngineError::failed(QStringLiteral("The location change was interrupted by a newer request."));
}

QString coordinate(double degrees)
{
    return QString::fromStdString(formatFixed(degrees, 7));
}

// Failures that point at the tunnel or the developer connection earn one retry on a fresh tunnel.
bool pointsAtTunnel(const QString& description)
{
    const QString lower = description.toLower();
    for (const char* word : {"http2", "rsd", "connection refused", "tunnel"}) {
        if (lower.contains(QLatin1String(word))) {
            return true;
        }
    }
    return false;
}

} // namespace

DeviceSession::DeviceSession(SessionNeeds& engine, const DeviceEngineTimings& timings,
                             std::shared_ptr<EngineClock> clock)
    : m_engine(engine)
    , m_timings(timings)
    , m_clock(std::move(clock))
{}

QCoro::Task<void> DeviceSession::start(QString udid, double latitude, double longitude)
{
    QPointer<DeviceSession> self(this);
    // A start that follows a confirmed channel the caller did not stop is a replacement or a recovery.
    const bool followsLiveChannel = m_state.confirmed && !m_state.intentional;
    const quint64 request = ++m_requests;
    std::optional<EngineError> failure;
    try {
        if (!m_engine.lookUpMover()) {
            co_await startFixed(udid, latitude, longitude);
            co_return;
        }
        try {
            co_await startLive(udid, latitude, longitude);
            co_return;
        } catch (const EngineError& first) {
            if (!pointsAtTunnel(first.description())) {
                throw;
            }
        }
        if (!self) {
            throw EngineError::shuttingDown();
        }
        co_await m_engine.tunnel().recycle();
        if (!self) {
            throw EngineError::shuttingDown();
        }
        if (overtakenSince(request)) {
            throw overtaken(); // a stop came while the tunnel was renewed: no second attempt
        }
        co_await startLive(udid, latitude, longitude);
        co_return;
    } catch (const EngineError& error) {
        failure = error;
    }
    // Only while no stop or newer start came since: theirs is the session now.
    if (self && followsLiveChannel && request == m_requests) {
        markChannelLost(failure->description());
    }
    throw *failure;
}

void DeviceSession::markChannelLost(const QString& reason)
{
    // Without this a failed restart would leave the channel neither alive nor dropped, and the model's clock
    // would never retry or give the session up.
    m_state.confirmed = true;
    m_state.ended = true;
    m_state.intentional = false;
    if (m_state.failure.isEmpty()) {
        m_state.failure = reason;
    }
}

QCoro::Task<void> DeviceSession::launch(QPointer<QProcess> own, QIODevice::OpenMode mode, quint64 request)
{
    QPointer<DeviceSession> self(this);
    const std::optional<QString> launchError = co_await launchProcess(own, mode);
    if (!self) {
        throw EngineError::shuttingDown(); // the process went with the engine
    }
    if (launchError) {
        releaseOwn(own);
        discardProcess(own);
        throw EngineError::failed(*launchError);
    }
    if (overtakenSince(request)) {
        letFinish(own, true); // stopped while launching: nobody else will ask it to stop
        throw overtaken();
    }
}

QProcess* DeviceSession::newSessionProcess(const QString& program, const QStringList& arguments)
{
    QProcess* process = m_engine.newHelperProcess();
    process->setProgram(program);
    process->setArguments(arguments);
    process->setProcessChannelMode(QProcess::MergedChannels);
    // Output and the end reach the session only while this process is its holder; a stopped process that
    // ends later can never mark the session that replaced it.
    const auto readSession = [this, process] {
        const QByteArray bytes = process->readAll();
        if (m_state.holder != process) {
            return;
        }
        if (auto text = decodeUtf8(bytes)) {
            m_state.append(*text);
        }
    };
    connect(process, &QProcess::readyReadStandardOutput, this, readSession);
    connect(process, &QProcess::finished, this, [this, readSession, process] {
        readSession();
        if (m_state.holder == process) {
            if (m_state.input == process) {
                m_state.closeLiveInput();
            }
            m_state.ended = true;
        }
        process->deleteLater();
    });
    return process;
}

QCoro::Task<TunnelEndpoint> DeviceSession::prepare(QString udid)
{
    QPointer<DeviceSession> self(this);
    const TunnelEndpoint endpoint = co_await m_engine.tunnel().ensure(udid);
    if (!self) {
        throw EngineError::shuttingDown();
    }
    co_await end(); // any earlier session ends before the new one starts
    if (!self) {
        throw EngineError::shuttingDown();
    }
    // So does a mover still stopping the phone: its stop must not land on the new session.
    co_await awaitFinishing();
    if (!self) {
        throw EngineError::shuttingDown();
    }
    co_return endpoint;
}

QCoro::Task<void> DeviceSession::startLive(QString udid, double latitude, double longitude)
{
    const quint64 request = m_requests;
    const TunnelEndpoint endpoint = co_await prepare(udid);
    if (overtakenSince(request)) {
        throw overtaken(); // a stop or a newer start came while the tunnel was made ready
    }
    const auto mover = m_engine.lookUpMover();
    if (!mover) {
        throw EngineError::missingBinary();
    }
    if (endpoint.address.isEmpty() || endpoint.rsdPort <= 0 || endpoint.userspacePort <= 0) {
        throw EngineError::failed(QStringLiteral("The developer connection did not include a tunnel address."));
    }
    QProcess* process =
        newSessionProcess(*mover, {QStringLiteral("--udid=") + udid, QStringLiteral("--address=") + endpoint.address,
                                   QStringLiteral("--rsd-port=") + QString::number(endpoint.rsdPort),
                                   QStringLiteral("--userspace-port=") + QString::number(endpoint.userspacePort),
                                   QStringLiteral("--userspace-host=127.0.0.1")});
    // No parent-death signal: the mover learns that the app is gone from the end of its input, which comes only
    // once the whole app has ended, and then stops the phone.
    m_state.resetSession();
    m_state.holder = process;
    m_state.input = process;

    QPointer<QProcess> own = process;
    co_await launch(own, QIODevice::ReadWrite, request);
    if (!m_state.writeLive(latitude, longitude)) {
        if (own) {
            own->terminate();
        }
        letFinish(own, false);
        releaseOwn(own); // no longer the holder, so its end will not close the input for us
        throw EngineError::failed(QStringLiteral("Quillo could not send the location to the iPhone."));
    }
    co_await awaitConfirmation(own, true, request);
}

QCoro::Task<void> DeviceSession::startFixed(QString udid, double latitude, double longitude)
{
    const quint64 request = m_requests;
    const TunnelEndpoint endpoint = co_await prepare(udid);
    if (overtakenSince(request)) {
        throw overtaken(); // a stop or a newer start came while the tunnel was made ready
    }
    if (!m_engine.deviceTool()) {
        throw EngineError::missingBinary();
    }
    QStringList arguments{QStringLiteral("-v"),
                          QStringLiteral("setlocation"),
                          QStringLiteral("--lat=") + coordinate(latitude),
                          QStringLiteral("--lon=") + coordinate(longitude),
                          QStringLiteral("--udid=") + udid,
                          QStringLiteral("--tunnel-info-port=") + QString::number(endpoint.infoPort)};
    if (!endpoint.address.isEmpty()) {
        arguments << QStringLiteral("--address=") + endpoint.address
                  << QStringLiteral("--rsd-port=") + QString::number(endpoint.rsdPort);
    }
    if (endpoint.userspacePort >= 1) {
        arguments << QStringLiteral("--userspace-port=") + QString::number(endpoint.userspacePort);
    }
    QProcess* process = newSessionProcess(*m_engine.deviceTool(), arguments);
    endWithTheApp(*process); // it has no input to learn from
    m_state.resetSession();
    m_state.holder = process;

    QPointer<QProcess> own = process;
    co_await launch(own, QIODevice::ReadOnly, request);
    co_await awaitConfirmation(own, false, request);
}

QCoro::Task<void> DeviceSession::awaitConfirmation(QPointer<QProcess> process, bool hasInput, quint64 request)
{
    QPointer<DeviceSession> self(this);
    const auto& timings = m_timings;
    ClockDeadline deadline(m_clock, timings.confirmWait);
    while (!deadline.expired()) {
        if (overtakenSince(request)) {
            // A stop or a newer start took the session over and ends this process itself; the state, its
            // `confirmed` flag included, now speaks of that session and is not ours to read or clear.
            throw overtaken();
        }
        const bool running = isRunning(process);
        if (m_state.confirmed && running) {
            co_return; // live: holder and input stay in place
        }
        if (running && (m_state.failure.isEmpty() || m_state.confirmed)) {
            co_await deadline.pause(timings.sessionPoll);
            if (!self) {
                throw EngineError::shuttingDown();
            }
            continue;
        }
        // Ended, or a failure line came before the confirmation. The closed input tells the mover to stop; the
        // fixed-location command has none, so it is asked to stop so it cannot hold the phone.
        const QString text = m_state.technical();
        releaseOwn(process);
        letFinish(process, !hasInput);
        throw EngineError::failed(text);
    }
    if (overtakenSince(request)) {
        throw overtaken();
    }
    // A mover that is still waiting for the phone now stops it by itself, within its own bounded stop: it is
    // left to finish, never killed for being slow.
    const QString text = m_state.technical();
    m_state.intentional = true;
    interruptProcess(process);
    if (isRunning(process)) {
        process->terminate();
    }
    letFinish(process, false);
    releaseOwn(process);
    throw EngineError::failed(text);
}

void DeviceSession::releaseOwn(const QPointer<QProcess>& process)
{
    if (!process) {
        return;
    }
    if (m_state.holder == process) {
        m_state.holder.clear();
    }
    if (m_state.input == process) {
        m_state.closeLiveInput();
    }
}

QCoro::Task<bool> DeviceSession::stop()
{
    QPointer<DeviceSession> self(this);
    ++m_requests;
    const bool hadProcess = isRunning(m_state.holder);
    const bool confirmed = co_await end();
    // A stop that ended without the helper's own failure line still needs a word for the troubleshooting text:
    // the phone may keep the simulated position.
    if (self && hadProcess && !confirmed && m_state.failure.isEmpty()) {
        m_state.failure = QStringLiteral("The iPhone did not confirm that the simulated location was stopped.");
    }
    co_return confirmed;
}

QCoro::Task<bool> DeviceSession::end()
{
    QPointer<DeviceSession> self(this);
    QPointer<QProcess> holder = m_state.holder;
    // The exit status is caught as the process ends: it deletes itself soon after, maybe before the wait looks.
    auto exitedCleanly = std::make_shared<bool>(false);
    const bool running = isRunning(holder);
    if (running) {
        connect(holder, &QProcess::finished, this, [exitedCleanly](int code, QProcess::ExitStatus status) {
            *exitedCleanly = status == QProcess::NormalExit && code == 0;
        });
    }
    m_state.intentional = true;
    m_state.closeLiveInput();
    if (!holder) {
        co_return false;
    }
    const auto timings = m_timings;
    const auto clock = m_clock;
    bool confirmed = false;
    if (running) {
        letFinish(holder, true);
        co_await waitUntilExit(holder, timings.stopInterruptWait, timings.sessionPoll, clock);
        if (isRunning(holder)) {
            holder->terminate();
            // One still running after this is left to finish its stop; only the guard ends a hung one.
            co_await waitUntilExit(holder, timings.stopTerminateWait, timings.sessionPoll, clock);
        } else {
            confirmed = *exitedCleanly;
        }
    }
    if (!self) {
        co_return confirmed;
    }
    if (m_state.holder == holder || !m_state.holder) {
        m_state.holder.clear();
        m_state.ended = true;
    }
    co_return confirmed;
}

EngineHealth DeviceSession::health() const
{
    EngineHealth report;
    report.alive = isRunning(m_state.holder) && m_state.confirmed && !m_state.ended;
    report.confirmed = m_state.confirmed;
    report.droppedUnexpectedly = m_state.ended && m_state.confirmed && !m_state.intentional;
    report.technical = m_state.technical();
    return report;
}

void DeviceSession::letFinish(const QPointer<QProcess>& process, bool interrupt)
{
    if (!isRunning(process)) {
        return;
    }
    process->closeWriteChannel(); // the mover's own stop
    if (interrupt) {
        interruptProcess(process);
    }
    m_finishing.removeAll(nullptr);
    if (m_finishing.contains(process)) {
        return; // already asked, and guarded since
    }
    m_finishing.append(process);
    // The guard lives as long as the process: it is called off when the process ends first.
    QObject* guard = m_clock
                         ->after(m_timings.hungSessionGuard, process.data(),
                                 [process] {
                                     if (isRunning(process)) {
                                         process->kill(); // hung: a stopping mover has long ended by now
                                     }
                                 })
                         .release();
    guard->setParent(process.data());
}

QCoro::Task<void> DeviceSession::awaitFinishing()
{
    m_finishing.removeAll(nullptr);
    const QList<QPointer<QProcess>> finishing = m_finishing;
    const auto timings = m_timings;
    const auto clock = m_clock;
    for (const QPointer<QProcess>& process : finishing) {
        co_await waitUntilExit(process, timings.hungSessionGuard, timings.sessionPoll, clock);
    }
}

} // namespace quillo
