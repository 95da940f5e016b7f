#include "app/core/appmodel/device_poll.h"

#include "app/core/appmodel/attempt.h"
#include "app/core/appmodel/detached_task.h"
#include "app/core/appmodel/error_explanation.h"
#include "app/core/appmodel/failure_log.h"
#include "app/core/appmodel/scope_exit.h"

#include <QPointer>

namespace quillo {

DevicePoll::DevicePoll(DeviceEngineInterface& engine, AndroidEngineInterface& androidEngine, PolledSession& session,
                       const AppModelTiming& timing, std::function<void(const QString&)> showTechnical)
    : m_engine(engine)
    , m_androidEngine(androidEngine)
    , m_session(session)
    , m_timing(timing)
    , m_showTechnical(std::move(showTechnical))
{}

DevicePoll::~DevicePoll()
{
    // A loop left asleep would keep its frame, its timer and its sleep for the rest of the run; woken, it finds the
    // poll gone and ends.
    if (m_loop) {
        m_loop->cancel();
    }
}

// ---- the loop -------------------------------------------------------------------------------------------------------

void DevicePoll::start()
{
    CancelToken token;
    m_loop = token;
    detach(runLoop(token), "the device poll");
}

void DevicePoll::stop()
{
    if (m_loop) {
        m_loop->cancel();
        m_loop.reset();
    }
}

QCoro::Task<> DevicePoll::runLoop(CancelToken token)
{
    QPointer<DevicePoll> self(this);
    // The version is shown when known; a failure leaves it empty.
    co_await quietly(m_engine.loadVersion(), "the device tool's version query");
    if (!self) {
        co_return;
    }
    const QString version = m_engine.version();
    if (!version.isEmpty()) {
        m_engineVersion.set(version);
    }
    while (!token.isCancelled()) {
        co_await refresh();
        if (!self || token.isCancelled()) {
            co_return;
        }
        // Measured from the end of a poll step, so a slow listing stretches the period.
        co_await cancellableSleep(token, self->m_timing.pollInterval);
        if (!self) {
            co_return;
        }
    }
}

// ---- one poll -------------------------------------------------------------------------------------------------------

void DevicePoll::retryDeviceCheck()
{
    detach(runRetryDeviceCheck(), "the device check");
}

QCoro::Task<> DevicePoll::runRetryDeviceCheck()
{
    co_await refresh();
}

void DevicePoll::selectDevice(const QString& udid)
{
    if (selectedUDID() == udid) {
        return;
    }
    if (m_session.sessionLive()) {
        return; // the phone cannot be switched during a session
    }
    m_selectedUDID.set(udid);
    m_phone.set(std::nullopt);
    m_phase.set(DevicePhase::connecting());
    detach(runRetryDeviceCheck(), "the device check");
}

QCoro::Task<> DevicePoll::refresh()
{
    if (m_refreshing) {
        co_return;
    }
    m_refreshing = true;
    QPointer<DevicePoll> self(this);
    ScopeExit clearRefreshing([self] {
        if (self) {
            self->m_refreshing = false;
        }
    });
    m_androidListedThisPoll.reset();
    try {
        co_await refreshStep();
        if (!self) {
            co_return;
        }
        co_await stopStrandedAndroid();
    } catch (...) {
        // Every step handles its own failures; nothing may escape a poll.
        logCaughtFailure("a device poll step");
    }
}

QCoro::Task<> DevicePoll::stopStrandedAndroid()
{
    QPointer<DevicePoll> self(this);
    if (!m_session.owesStrandedStops()) {
        co_return;
    }
    if (!m_androidListedThisPoll) {
        m_androidListedThisPoll = co_await listAndroidPhones();
        if (!self) {
            co_return;
        }
    }
    // The stops run on beside the poll: a phone that leaves them unanswered holds up no later poll.
    m_session.stopStrandedAndroid(*m_androidListedThisPoll);
}

QCoro::Task<> DevicePoll::refreshStep()
{
    QPointer<DevicePoll> self(this);
    showHelperRefusals();
    if (!m_engine.isAvailable()) {
        m_phase.set(DevicePhase::engineMissing());
        m_phone.set(std::nullopt);
        co_return;
    }
    if (engineVersion().isEmpty()) {
        m_engineVersion.set(m_engine.version());
    }
    const std::optional<QList<ListedDevice>> listing = co_await listIPhones();
    if (!self || !listing) {
        co_return;
    }
    m_availableDevices.set(*listing);

    // The selection as it is when the listing returns.
    std::optional<ListedDevice> chosen = chooseListedDevice(*listing, selectedUDID());
    if (chosen && !m_session.showsListedIPhone(chosen->udid)) {
        chosen.reset();
    }
    if (chosen && hasUsb(chosen->connections)) {
        co_await showIPhoneOnUsb(*chosen);
    } else {
        co_await showWithoutUsbIPhone(chosen);
    }
}

QCoro::Task<std::optional<QList<ListedDevice>>> DevicePoll::listIPhones()
{
    QPointer<DevicePoll> self(this);
    QList<ListedDevice> listing;
    std::exception_ptr failure;
    try {
        listing = co_await m_engine.listDevices();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return std::nullopt;
    }
    if (failure) {
        // A shown phone stays as it was; without one the reason becomes the phase.
        if (!phone() && !phase().is(DevicePhase::Kind::engineMissing)) {
            const QString text = explain(failure);
            m_phase.set(DevicePhase::unavailable(text));
            m_showTechnical(text);
        }
        co_return std::nullopt;
    }
    co_return listing;
}

QCoro::Task<> DevicePoll::showIPhoneOnUsb(ListedDevice device)
{
    QPointer<DevicePoll> self(this);
    m_selectedUDID.set(device.udid);
    m_session.phoneFound();
    if (phone() && phone()->udid == device.udid && phone()->developerMode.has_value()) {
        const ConnectedPhone updated = updatedFromListing(*phone(), device);
        m_phone.set(updated);
        if (phase().is(DevicePhase::Kind::needsDeveloperMode) || phase().is(DevicePhase::Kind::usbRequired) ||
            !*updated.developerMode) {
            co_await refreshDeveloperMode(updated);
        } else {
            m_phase.set(resolvePhase(updated));
        }
    } else {
        co_await loadIdentity(device);
    }
    if (!self) {
        co_return;
    }
    co_await m_session.maybeResume();
}

QCoro::Task<> DevicePoll::showWithoutUsbIPhone(std::optional<ListedDevice> chosen)
{
    QPointer<DevicePoll> self(this);
    m_developerModeFailures.reset(); // no iPhone on USB is asked for its Developer Mode
    const bool adopted = co_await adoptUSBAndroidIfPresent();
    if (!self) {
        co_return;
    }
    if (adopted) {
        // An Android phone's stored session is offered as an iPhone's is: a crash may have left the phone on
        // its simulated location, and only the resume or its stop ends that.
        co_await m_session.maybeResume();
        co_return;
    }
    if (co_await m_session.missPoll()) {
        co_return;
    }
    if (!chosen) {
        m_phone.set(std::nullopt);
        m_selectedUDID.set(std::nullopt);
        m_phase.set(DevicePhase::noDevice());
        co_return;
    }
    // The chosen iPhone is listed only on the network.
    if (phone() && phone()->udid == chosen->udid) {
        ConnectedPhone shown = *phone();
        shown.connections = chosen->connections;
        m_phone.set(shown);
        m_phase.set(DevicePhase::usbRequired());
        co_return;
    }
    QString name = QStringLiteral("iPhone");
    try {
        name = co_await m_engine.deviceName(chosen->udid);
    } catch (...) {
        logCaughtFailure("the phone's name query");
        name = QStringLiteral("iPhone");
    }
    if (!self) {
        co_return;
    }
    m_phone.set(phoneFromListing(*chosen, name, std::nullopt));
    m_phase.set(DevicePhase::usbRequired());
}

// ---- the phone's identity -------------------------------------------------------------------------------------------

QCoro::Task<> DevicePoll::loadIdentity(ListedDevice device)
{
    QPointer<DevicePoll> self(this);
    if (!phone()) {
        m_phase.set(DevicePhase::connecting());
    }
    QString name;
    std::exception_ptr failure;
    try {
        name = co_await m_engine.deviceName(device.udid);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        const QString sentence = explain(failure);
        m_showTechnical(sentence);
        m_phone.set(phoneFromListing(device, QStringLiteral("iPhone"), std::nullopt));
        m_phase.set(classifyFailure(sentence));
        co_return;
    }
    const DeveloperModeAnswer developerMode = co_await askDeveloperMode(device.udid);
    if (!self) {
        co_return;
    }
    showReadPhone(phoneFromListing(device, name, developerMode.enabled), developerMode.failure);
}

QCoro::Task<DeveloperModeAnswer> DevicePoll::askDeveloperMode(QString udid)
{
    try {
        co_return DeveloperModeAnswer{co_await m_engine.developerMode(udid), nullptr};
    } catch (...) {
        logCaughtFailure("the Developer Mode query");
        co_return DeveloperModeAnswer{std::nullopt, std::current_exception()};
    }
}

QCoro::Task<> DevicePoll::refreshDeveloperMode(ConnectedPhone phone)
{
    QPointer<DevicePoll> self(this);
    const DeveloperModeAnswer developerMode = co_await askDeveloperMode(phone.udid);
    if (!self) {
        co_return;
    }
    phone.developerMode = developerMode.enabled;
    showReadPhone(phone, developerMode.failure);
}

void DevicePoll::showReadPhone(const ConnectedPhone& phone, const std::exception_ptr& developerModeFailure)
{
    m_phone.set(phone);
    const DevicePhase phase = resolvePhase(phone);
    const bool unreadable = m_developerModeFailures.count(phone.udid, developerModeFailure != nullptr);
    // Only a phone that would wait for its unknown state is held up by it; USB and its iOS version decide first.
    if (!unreadable || !phase.is(DevicePhase::Kind::connecting)) {
        m_phase.set(phase);
        return;
    }
    // The failure keeps repeating: the phone is one whose status cannot be read, as when its name cannot be.
    const QString sentence = explain(developerModeFailure);
    m_showTechnical(failureDetail(sentence, failureDescription(developerModeFailure)));
    m_phase.set(classifyFailure(sentence));
}

void DevicePoll::showHelperRefusals()
{
    const QString refusals = m_engine.helperRefusals();
    if (refusals == m_shownHelperRefusals) {
        return;
    }
    m_shownHelperRefusals = refusals;
    if (!refusals.isEmpty()) {
        m_showTechnical(refusals);
    }
}

QString DevicePoll::explain(const std::exception_ptr& failure) const
{
    return explainFailure(failure, phone());
}

// ---- Android phones -------------------------------------------------------------------------------------------------

QCoro::Task<bool> DevicePoll::adoptUSBAndroidIfPresent()
{
    QPointer<DevicePoll> self(this);
    if (!m_androidEngine.isAvailable()) {
        co_return false;
    }
    const QList<ListedAndroidDevice> phones = co_await listAndroidPhones();
    if (!self) {
        co_return false;
    }
    // Without the session's own phone the poll counts a miss.
    const std::optional<qsizetype> index = m_session.adoptableAndroid(phones);
    if (!index) {
        co_return false;
    }
    const ListedAndroidDevice& adopted = phones[*index];
    m_session.phoneFound();
    m_phone.set(phoneFromAndroid(adopted));
    const DevicePhase phase = androidPhase(adopted);
    if (phase.is(DevicePhase::Kind::needsAndroidCompanion)) {
        m_showTechnical(missingTestProviderDetail(adopted));
    }
    m_phase.set(phase);
    co_return true;
}

QCoro::Task<QList<ListedAndroidDevice>> DevicePoll::listAndroidPhones()
{
    QPointer<DevicePoll> self(this);
    QList<ListedAndroidDevice> phones;
    if (!m_androidEngine.isAvailable()) {
        co_return phones;
    }
    try {
        phones = co_await m_androidEngine.listDevices();
    } catch (...) {
        logCaughtFailure("the Android phone listing");
        phones.clear();
    }
    if (self) {
        m_androidListedThisPoll = phones;
    }
    co_return phones;
}

} // namespace quillo
