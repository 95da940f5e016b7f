#include "fake_engines.h"

#include <QScopeGuard>

#include <algorithm>
#include <utility>

using namespace quillo;

namespace coretest {

QCoro::Task<void> FakeDeviceEngine::loadVersion()
{
    calls << QStringLiteral("version");
    loadedVersion = versionText;
    co_return;
}

QCoro::Task<QList<ListedDevice>> FakeDeviceEngine::listDevices()
{
    calls << QStringLiteral("list");
    co_await passGate(listGate);
    if (listError) {
        // listError is thrown only after the gate is passed, so a listing that is held fails only
        // once it goes on.
        throw *listError;
    }
    // A copy: QCoro moves from a named lvalue handed to co_return.
    co_return QList<ListedDevice>(devices);
}

QCoro::Task<QString> FakeDeviceEngine::deviceName(QString udid)
{
    calls << QStringLiteral("name ") + udid;
    if (nameError) {
        throw *nameError;
    }
    co_return QString(name);
}

QCoro::Task<bool> FakeDeviceEngine::developerMode(QString udid)
{
    calls << QStringLiteral("devmode ") + udid;
    // With no developer answer set, the stored developerFailure is thrown instead of a value.
    if (!developer) {
        throw developerFailure;
    }
    co_return *developer;
}

QCoro::Task<void> FakeDeviceEngine::pair(QString udid)
{
    calls << QStringLiteral("pair ") + udid;
    if (pairError) {
        throw *pairError;
    }
    co_return;
}

QCoro::Task<void> FakeDeviceEngine::revealDeveloperMode(QString udid)
{
    calls << QStringLiteral("reveal ") + udid;
    if (revealError) {
        throw *revealError;
    }
    co_return;
}

QCoro::Task<void> FakeDeviceEngine::enableDeveloperMode(QString udid)
{
    calls << QStringLiteral("enable ") + udid;
    if (enableError) {
        throw *enableError;
    }
    co_return;
}

namespace {

// Counts one start, stop or shutdown of the location for its whole run, and any other already running.
class LocationOperation {
public:
    // overlaps grows once for each operation that begins while another is counted in running; for
    // example, a stop begun during a held start makes running 2 and overlaps 1.
    LocationOperation(int& running, int& overlaps)
        : m_running(running)
    {
        if (m_running > 0) {
            ++overlaps;
        }
        ++m_running;
    }
    // The local is destroyed when the coroutine ends, whether it returns or throws, so running
    // always drops back.
    ~LocationOperation() { --m_running; }
    LocationOperation(const LocationOperation&) = delete;
    LocationOperation& operator=(const LocationOperation&) = delete;

private:
    int& m_running;
};

} // namespace

QCoro::Task<void> FakeDeviceEngine::startSimulation(QString udid, double latitude, double longitude)
{
    calls << QStringLiteral("start %1 %2 %3").arg(udid).arg(latitude).arg(longitude);
    const LocationOperation operation(locationOperations, overlaps);
    co_await passGate(startGate);
    // Each queued failure fails one start, front first; once the queue is empty, starts succeed
    // and open the channel.
    if (!startFailures.empty()) {
        const EngineError failure = startFailures.front();
        startFailures.pop_front();
        throw failure;
    }
    channelOpen = true;
    holdsLocation = true;
    currentHealth = EngineHealth{true, true, false, {}};
}

bool FakeDeviceEngine::writeLive(double latitude, double longitude)
{
    calls << QStringLiteral("write %1 %2").arg(latitude).arg(longitude);
    // A write is refused and not recorded while the channel is closed, as after dropChannel or a
    // stop, or while writeResult is false.
    if (!channelOpen || !writeResult) {
        return false;
    }
    writes.append({latitude, longitude});
    return true;
}

QCoro::Task<bool> FakeDeviceEngine::stopSimulation()
{
    calls << QStringLiteral("stop");
    const LocationOperation operation(locationOperations, overlaps);
    co_await passGate(stopGate);
    // Only a running channel's process can confirm a stop.
    const bool confirmed = currentHealth.alive && stopConfirms;
    // A live process that does not confirm leaves stopFailure as the technical text; confirmed or
    // not, every stop ends with the channel closed and not alive.
    if (currentHealth.alive && !confirmed) {
        currentHealth.technical = stopFailure;
    }
    channelOpen = false;
    holdsLocation = false;
    currentHealth.alive = false;
    currentHealth.droppedUnexpectedly = false;
    co_return confirmed;
}

QCoro::Task<void> FakeDeviceEngine::shutdown()
{
    calls << QStringLiteral("shutdown");
    const LocationOperation operation(locationOperations, overlaps);
    co_await passGate(shutdownGate);
    channelOpen = false;
    holdsLocation = false;
    currentHealth.alive = false;
}

void FakeDeviceEngine::dropChannel()
{
    // holdsLocation is left as it was: only the channel and the health change, as when the mover
    // process exits.
    channelOpen = false;
    currentHealth = EngineHealth{false, true, true, QStringLiteral("mover exited")};
}

void FakeAndroidEngine::reloadBinary()
{
    calls << QStringLiteral("reload");
    // available takes availableAfterReload only when reload is called.
    available = availableAfterReload;
}

QCoro::Task<QList<ListedAndroidDevice>> FakeAndroidEngine::listDevices()
{
    calls << QStringLiteral("list");
    co_return QList<ListedAndroidDevice>(phones);
}

QCoro::Task<> FakeAndroidEngine::startOrUpdate(QString serial, double latitude, double longitude, QString)
{
    calls << QStringLiteral("start %1 %2 %3").arg(serial).arg(latitude).arg(longitude);
    co_await passGate(startGate);
    if (!startFailures.empty()) {
        const EngineError failure = startFailures.front();
        startFailures.pop_front();
        throw failure;
    }
    holding.insert(serial);
    activeSerial = serial;
}

bool FakeAndroidEngine::enqueueLiveUpdate(const QString& serial, double latitude, double longitude, const QString&)
{
    calls << QStringLiteral("enqueue %1 %2 %3").arg(serial).arg(latitude).arg(longitude);
    if (!enqueueResult) {
        return false;
    }
    // While a stop of the driven phone runs, the update waits in m_updatesBehindStop; otherwise
    // the phone is held and made active at once.
    if (m_drivenStopsRunning > 0) {
        m_updatesBehindStop.append(serial);
    } else {
        applyUpdate(serial);
    }
    return true;
}

void FakeAndroidEngine::applyUpdate(const QString& serial)
{
    holding.insert(serial);
    activeSerial = serial;
}

QCoro::Task<AndroidStopResult> FakeAndroidEngine::stop(std::optional<QString> serial)
{
    calls << QStringLiteral("stop ") + serial.value_or(QStringLiteral("-"));
    stops.append(serial);
    // As the real engine, a stop of a phone it does not drive leaves the driven one's updates alone.
    const bool driven = !serial || serial == activeSerial;
    // The phone is the serial named, else the active one, else empty; stop(nullopt) with active
    // serial A counts against A and is driven.
    const QString phone = serial.value_or(activeSerial.value_or(QString()));
    m_drivenStopsRunning += driven ? 1 : 0;
    mostStopsAtOnce = std::max(mostStopsAtOnce, ++stopsRunning);
    // A stop that begins while another runs on the same non-empty phone counts once here.
    stopsOverlappingOnAPhone += !phone.isEmpty() && m_stopsRunningOn.value(phone) > 0 ? 1 : 0;
    m_stopsRunningOn[phone] += 1;
    co_await passGate(stopGate);
    // After the shared gate, the stop also passes the gate stopGateOf holds for its phone, or a
    // default one when none is set.
    co_await passGate(stopGateOf.value(phone));
    m_drivenStopsRunning -= driven ? 1 : 0;
    --stopsRunning;
    m_stopsRunningOn[phone] -= 1;
    // Updates taken while the stop ran reach the phone once it has ended, and set it up again.
    const auto applyQueued = qScopeGuard([this] {
        if (m_drivenStopsRunning == 0) {
            for (const QString& queued : std::exchange(m_updatesBehindStop, {})) {
                applyUpdate(queued);
            }
        }
    });
    const std::optional<QString> stopped = serial ? serial : activeSerial;
    // The active serial is cleared only when it is the phone stopped; a stop of another phone
    // leaves it.
    if (stopped == activeSerial) {
        activeSerial.reset();
    }
    // With no serial given and no active phone there is nothing to stop, and the default result
    // comes back.
    if (!stopped) {
        co_return AndroidStopResult{};
    }
    // A phone missing from phones, or listed in a state other than device, fails with adb's text
    // and stays held.
    if (const std::optional<QString> unreachable = adbRefusal(*stopped)) {
        co_return AndroidStopResult{false, *unreachable, stopped};
    }
    if (stopFailure) {
        co_return AndroidStopResult{false, *stopFailure, stopped};
    }
    // Only a stop that succeeds releases the hold.
    holding.remove(*stopped);
    co_return AndroidStopResult{true, QString(), stopped};
}

std::optional<QString> FakeAndroidEngine::adbRefusal(const QString& serial) const
{
    const auto listed = std::find_if(phones.cbegin(), phones.cend(),
                                     [&](const ListedAndroidDevice& phone) { return phone.serial == serial; });
    if (listed == phones.cend()) {
        return QStringLiteral("adb: device '%1' not found").arg(serial);
    }
    if (listed->state != QStringLiteral("device")) {
        return QStringLiteral("error: device %1").arg(listed->state);
    }
    return std::nullopt;
}

QCoro::Task<QString> FakeInstaller::downloadAndInstall(ProgressCallback onProgress)
{
    ++runs;
    // Progress texts are all reported before the gate, so a test can see them while the install is
    // still held there.
    for (const QString& text : progress) {
        onProgress(text);
    }
    co_await passGate(gate);
    if (failure) {
        throw *failure;
    }
    co_return QStringLiteral("/tmp/adb");
}

ListedDevice iPhone(const QString& udid, QStringList connections, const QString& version, const QString& productType)
{
    return ListedDevice{udid, productType, version, std::move(connections)};
}

ListedAndroidDevice androidPhone(const QString& serial, const QString& state, bool companion, bool mockAllowed)
{
    ListedAndroidDevice phone;
    phone.serial = serial;
    phone.state = state;
    phone.model = QStringLiteral("Pixel 8");
    phone.androidVersion = QStringLiteral("14");
    phone.companionInstalled = companion;
    phone.mockAllowed = mockAllowed;
    return phone;
}

void listAndroidPhoneOnce(FakeAndroidEngine& engine, const QString& serial)
{
    const bool listed = std::any_of(engine.phones.cbegin(), engine.phones.cend(),
                                    [&](const ListedAndroidDevice& phone) { return phone.serial == serial; });
    // Adds a default Pixel only when no listed phone has this serial, so repeated calls list it
    // once.
    if (!listed) {
        engine.phones.append(androidPhone(serial));
    }
}

} // namespace coretest
