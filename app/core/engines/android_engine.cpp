#include "app/core/engines/android_engine.h"

#include "app/core/engines/android_adb_commands.h"
#include "app/core/engines/android_adb_lookup.h"
#include "app/core/engines/android_adb_runner.h"
#include "app/core/engines/android_notifier.h"
#include "app/core/engines/android_tools_paths.h"
#include "app/core/engines/engine_error.h"

#include <QCoroSignal>
#include <QDir>
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <utility>

namespace quillo {

namespace {

struct Coordinate {
    double latitude;
    double longitude;
};

struct LiveUpdate {
    QString serial;
    Coordinate coordinate;
    QString label;
    quint64 generation;
};

} // namespace

struct AndroidEngine::State {
    AndroidEngineTiming timing;
    std::shared_ptr<EngineClock> clock;
    std::optional<QString> adbBinary;

    std::optional<QString> activeSerial;
    bool providerInitialized = false;
    std::optional<Coordinate> lastCoord;
    bool updateInFlight = false;
    std::optional<LiveUpdate> pendingUpdate;
    qint64 liveFailureCount = 0;
    std::shared_ptr<AndroidCancelToken> heartbeat;

    // Bumped by every stop; work begun in an older generation is dropped.
    quint64 generation = 0;
    // Set-up, update and heartbeat commands now running, by id, with their serial.
    quint64 nextCommandId = 1;
    QHash<quint64, QString> runningLiveCommands;
    AndroidNotifier liveCommandEnded;
    // A start waits for the stops in progress that concern it, so it never races their removal of the provider: every
    // stop of the phone the engine drives (which ends its live state), and the removals from its own phone.
    int drivenStopsRunning = 0;
    QHash<QString, int> removalsRunning;
    AndroidNotifier stopEnded;
};

namespace {

using State = AndroidEngine::State;

EngineError stoppedError()
{
    return EngineError::failed(
        QStringLiteral("Android location simulation was stopped before the phone took the position."));
}

QCoro::Task<QString> runCommand(std::shared_ptr<State> state, QStringList arguments, std::chrono::milliseconds timeout)
{
    // Read once: a reload never affects a command that is already running.
    const std::optional<QString> binary = state->adbBinary;
    if (!binary) {
        throw EngineError::missingBinary();
    }
    co_return co_await runAdb(*binary, arguments, timeout, state->timing.killGrace, state->clock);
}

// A command that moves or holds the provider: a stop waits for it before removing the provider.
QCoro::Task<QString> runLiveCommand(std::shared_ptr<State> state, QString serial, QString command,
                                    std::chrono::milliseconds timeout)
{
    const quint64 id = state->nextCommandId++;
    state->runningLiveCommands.insert(id, serial);
    const auto ended = qScopeGuard([&] {
        state->runningLiveCommands.remove(id);
        state->liveCommandEnded.notify();
    });
    co_return co_await runCommand(state, adb::shellArguments(serial, command), timeout);
}

void markStarted(State& state, const QString& serial, Coordinate coordinate)
{
    state.activeSerial = serial;
    state.providerInitialized = true;
    state.lastCoord = coordinate;
    state.liveFailureCount = 0;
}

QCoro::Task<> heartbeatLoop(std::weak_ptr<State> engine, std::shared_ptr<AndroidCancelToken> token, quint64 generation,
                            std::chrono::milliseconds interval, std::shared_ptr<EngineClock> clock)
{
    try {
        while (!token->cancelled) {
            co_await sleepUnlessCancelled(token, interval, clock);
            if (token->cancelled) {
                co_return;
            }
            const std::shared_ptr<State> state = engine.lock();
            if (!state || state->generation != generation || !state->providerInitialized || !state->activeSerial ||
                !state->lastCoord) {
                co_return;
            }
            const QString serial = *state->activeSerial;
            const Coordinate coordinate = *state->lastCoord;
            try {
                co_await runLiveCommand(state, serial, adb::updateCommand(coordinate.latitude, coordinate.longitude),
                                        state->timing.heartbeatTimeout);
            } catch (...) {
                // A missed beat is tried again at the next one.
            }
        }
    } catch (...) {
    }
}

void ensureHeartbeat(const std::shared_ptr<State>& state)
{
    auto token = std::make_shared<AndroidCancelToken>();
    if (state->heartbeat) {
        state->heartbeat->cancel();
    }
    state->heartbeat = token;
    heartbeatLoop(state, token, state->generation, state->timing.heartbeatInterval, state->clock);
}

QCoro::Task<> startOrUpdateIn(std::shared_ptr<State> state, QString serial, Coordinate coordinate, quint64 generation)
{
    const auto stale = [&] { return state->generation != generation; };
    while ((state->drivenStopsRunning > 0 || state->removalsRunning.value(serial) > 0) && !stale()) {
        co_await state->stopEnded.next();
    }
    if (stale()) {
        throw stoppedError();
    }
    if (state->providerInitialized && state->activeSerial == serial) {
        bool needsSetup = true;
        try {
            const QString output =
                co_await runLiveCommand(state, serial, adb::updateCommand(coordinate.latitude, coordinate.longitude),
                                        state->timing.updateTimeout);
            needsSetup = adb::updateNeedsSetup(output);
        } catch (const EngineError&) {
            // Repaired below by the full set-up.
        }
        if (stale()) {
            throw stoppedError();
        }
        if (!needsSetup) {
            markStarted(*state, serial, coordinate);
            co_return;
        }
    }
    const QString output = co_await runLiveCommand(
        state, serial, adb::setupCommand(coordinate.latitude, coordinate.longitude), state->timing.setupTimeout);
    if (stale()) {
        throw stoppedError();
    }
    if (const auto failure = adb::setupFailure(output)) {
        throw EngineError::failed(*failure);
    }
    markStarted(*state, serial, coordinate);
    ensureHeartbeat(state);
}

QCoro::Task<> queueWorker(std::weak_ptr<State> engine, LiveUpdate first)
{
    // Looked up once; kept until the queue is empty.
    const std::shared_ptr<State> state = engine.lock();
    if (!state) {
        co_return;
    }
    std::optional<LiveUpdate> current = std::move(first);
    while (current) {
        if (current->generation == state->generation) {
            bool failed = false;
            try {
                co_await startOrUpdateIn(state, current->serial, current->coordinate, current->generation);
            } catch (...) {
                failed = true;
            }
            // A failure that a stop overtook belongs to the stopped session and is not counted.
            if (failed && current->generation == state->generation) {
                state->liveFailureCount += 1;
                state->providerInitialized = false;
            }
        }
        current = std::exchange(state->pendingUpdate, std::nullopt);
    }
    state->updateInFlight = false;
}

QCoro::Task<QList<ListedAndroidDevice>> listIn(std::shared_ptr<State> state)
{
    QString listing;
    try {
        listing = co_await runCommand(state, adb::listArguments(), state->timing.listTimeout);
    } catch (...) {
        co_return {};
    }
    QList<ListedAndroidDevice> devices;
    for (const adb::ListingEntry& entry : adb::parseDeviceListing(listing)) {
        ListedAndroidDevice device;
        device.serial = entry.serial;
        device.state = entry.state;
        if (entry.state == QStringLiteral("device")) {
            try {
                const QString probe = co_await runCommand(state, adb::shellArguments(entry.serial, adb::probeCommand()),
                                                          state->timing.probeTimeout);
                adb::applyProbe(probe, device);
            } catch (const EngineError& error) {
                // The phone stays listed with the defaults.
                device.probeOutput = error.description();
            } catch (...) {
                // The phone stays listed with the defaults.
            }
        }
        devices.append(device);
    }
    co_return devices;
}

// Removes the phone's test provider; the phone's answer says whether it took the removal.
QCoro::Task<AndroidStopResult> removeProvider(std::shared_ptr<State> state, QString serial)
{
    try {
        co_await runCommand(state, adb::shellArguments(serial, adb::stopCommand()), state->timing.stopTimeout);
    } catch (const EngineError& failure) {
        co_return AndroidStopResult{false, failure.description(), serial};
    } catch (...) {
        co_return AndroidStopResult{false, QStringLiteral("Android USB command failed."), serial};
    }
    co_return AndroidStopResult{true, QString(), serial};
}

// Whether the engine drives the phone: it holds its live state, or a set-up or update for it is running.
bool drives(const State& state, const QString& serial)
{
    if (state.activeSerial == serial) {
        return true;
    }
    for (const QString& running : state.runningLiveCommands) {
        if (running == serial) {
            return true;
        }
    }
    return false;
}

// Another phone than the one this engine drives (one an earlier run left simulated): its provider goes, and that
// phone's answer says whether it took the removal. The live state, and a start or update of another phone under way,
// are left alone, so such stops may run beside them and beside each other.
QCoro::Task<AndroidStopResult> removeFromOtherPhone(std::shared_ptr<State> state, QString serial)
{
    state->removalsRunning[serial] += 1;
    const auto ended = qScopeGuard([&] {
        if (--state->removalsRunning[serial] == 0) {
            state->removalsRunning.remove(serial);
        }
        state->stopEnded.notify();
    });
    co_return co_await removeProvider(state, serial);
}

QCoro::Task<AndroidStopResult> stopIn(std::shared_ptr<State> state, std::optional<QString> explicitSerial)
{
    if (explicitSerial && !drives(*state, *explicitSerial)) {
        co_return co_await removeFromOtherPhone(state, *explicitSerial);
    }
    state->drivenStopsRunning += 1;
    const auto ended = qScopeGuard([&] {
        state->drivenStopsRunning -= 1;
        state->stopEnded.notify();
    });
    std::optional<QString> serial = explicitSerial ? explicitSerial : state->activeSerial;
    if (!serial && !state->runningLiveCommands.isEmpty()) {
        // A first set-up still in flight: its phone is the one to restore.
        serial = state->runningLiveCommands.constBegin().value();
    }
    const std::shared_ptr<AndroidCancelToken> heartbeat = std::exchange(state->heartbeat, nullptr);
    state->activeSerial.reset();
    state->providerInitialized = false;
    state->lastCoord.reset();
    state->pendingUpdate.reset();
    state->liveFailureCount = 0;
    state->generation += 1;
    if (heartbeat) {
        heartbeat->cancel();
    }

    // Let commands of the old generation end first, so none of them sets the provider up again afterwards.
    const QList<quint64> running = state->runningLiveCommands.keys();
    const QSet<quint64> waitFor(running.begin(), running.end());
    const auto stillRunning = [&] {
        for (quint64 id : waitFor) {
            if (state->runningLiveCommands.contains(id)) {
                return true;
            }
        }
        return false;
    };
    while (stillRunning()) {
        co_await state->liveCommandEnded.next();
    }

    if (!serial) {
        co_return AndroidStopResult{};
    }
    // The fields are cleared whatever happens; a removal the phone did not take leaves it on the mock location.
    co_return co_await removeProvider(state, *serial);
}

} // namespace

AndroidEngine::AndroidEngine()
    : AndroidEngine(&AndroidEngine::resolveADB, AndroidEngineTiming{})
{}

AndroidEngine::AndroidEngine(Locator locateAdb, AndroidEngineTiming timing, std::shared_ptr<EngineClock> clock)
    : m_locateAdb(std::move(locateAdb))
    , m_state(std::make_shared<State>())
{
    m_state->timing = timing;
    m_state->clock = std::move(clock);
    m_state->adbBinary = m_locateAdb();
}

AndroidEngine::~AndroidEngine()
{
    if (m_state->heartbeat) {
        m_state->heartbeat->cancel();
    }
}

std::optional<QString> AndroidEngine::resolveADB()
{
    return resolveAdb(AdbSearch::fromEnvironment(defaultAndroidToolsInstallDirectory()));
}

bool AndroidEngine::isAvailable() const
{
    return m_state->adbBinary.has_value();
}

std::optional<AdbInUse> AndroidEngine::adbInUse() const
{
    if (!m_state->adbBinary) {
        return std::nullopt;
    }
    const QString& adb = *m_state->adbBinary;
    return AdbInUse{adb, isGooglePlatformTools(adb, defaultAndroidToolsInstallDirectory(), QDir::homePath())};
}

void AndroidEngine::reloadBinary()
{
    m_state->adbBinary = m_locateAdb();
}

std::optional<QString> AndroidEngine::adbBinary() const
{
    return m_state->adbBinary;
}

QCoro::Task<QList<ListedAndroidDevice>> AndroidEngine::listDevices()
{
    return listIn(m_state);
}

QCoro::Task<> AndroidEngine::startOrUpdate(QString serial, double latitude, double longitude, QString /*label*/)
{
    return startOrUpdateIn(m_state, std::move(serial), {latitude, longitude}, m_state->generation);
}

bool AndroidEngine::enqueueLiveUpdate(const QString& serial, double latitude, double longitude, const QString& label)
{
    State& state = *m_state;
    if (state.liveFailureCount > 1) {
        return false;
    }
    LiveUpdate update{serial, {latitude, longitude}, label, state.generation};
    if (state.updateInFlight) {
        state.pendingUpdate = std::move(update);
        return true;
    }
    state.updateInFlight = true;
    queueWorker(m_state, std::move(update));
    return true;
}

qint64 AndroidEngine::liveFailureCount() const
{
    return m_state->liveFailureCount;
}

QCoro::Task<AndroidStopResult> AndroidEngine::stop(std::optional<QString> serial)
{
    return stopIn(m_state, std::move(serial));
}

bool AndroidEngine::heartbeatRunning() const
{
    return m_state->heartbeat != nullptr;
}

} // namespace quillo
