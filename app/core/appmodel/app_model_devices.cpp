// The device poll: which phone is in use and what it needs next.
#include "app/core/appmodel/app_model.h"
#include "app/core/appmodel/detached_task.h"
#include "app/core/appmodel/failure_log.h"

#include "app/core/appmodel/attempt.h"
#include "app/core/appmodel/error_explanation.h"
#include "app/core/appmodel/phase_rules.h"
#include "app/core/appmodel/scope_exit.h"

#include <QPointer>
#include <QThread>

#include <stdexcept>

namespace quillo {

DevicePhase AppModel::resolve(const ConnectedPhone& phone)
{
    return resolvePhase(phone);
}

DevicePhase AppModel::classify(const QString& text)
{
    return classifyFailure(text);
}

void AppModel::retryDeviceCheck()
{
    detach(runRetryDeviceCheck(), "the device check");
}

QCoro::Task<> AppModel::runRetryDeviceCheck()
{
    co_await refresh();
}

void AppModel::selectDevice(const QString& udid)
{
    if (selectedUDID() == udid) {
        return;
    }
    if (session()) {
        return; // the phone cannot be switched during a session
    }
    m_selectedUDID.set(udid);
    m_phone.set(std::nullopt);
    m_phase.set(DevicePhase::connecting());
    detach(runRetryDeviceCheck(), "the device check");
}

QCoro::Task<> AppModel::refresh()
{
    if (m_refreshing) {
        co_return;
    }
    m_refreshing = true;
    QPointer<AppModel> self(this);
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
        // Whatever phone the poll chose: an Android phone left simulated gets its stop once `adb` lists it.
        if (!m_sessions.strandedAndroid().isEmpty()) {
            if (!m_androidListedThisPoll) {
                m_androidListedThisPoll = co_await listAndroidPhones();
                if (!self) {
                    co_return;
                }
            }
            co_await m_sessions.stopStrandedAndroid(*m_androidListedThisPoll);
        }
    } catch (...) {
        // Every step handles its own failures; nothing may escape a poll.
        logCaughtFailure("a device poll step");
    }
}

void AppModel::showHelperRefusals()
{
    const QString refusals = m_engine->helperRefusals();
    if (refusals == m_shownHelperRefusals) {
        return;
    }
    m_shownHelperRefusals = refusals;
    if (!refusals.isEmpty()) {
        m_technical.set(refusals);
    }
}

QCoro::Task<QList<ListedAndroidDevice>> AppModel::listAndroidPhones()
{
    QPointer<AppModel> self(this);
    QList<ListedAndroidDevice> phones;
    if (!m_androidEngine->isAvailable()) {
        co_return phones;
    }
    try {
        phones = co_await m_androidEngine->listDevices();
    } catch (...) {
        logCaughtFailure("the Android phone listing");
        phones.clear();
    }
    if (self) {
        m_androidListedThisPoll = phones;
    }
    co_return phones;
}

QCoro::Task<> AppModel::refreshStep()
{
    QPointer<AppModel> self(this);
    showHelperRefusals();
    if (!m_engine->isAvailable()) {
        m_phase.set(DevicePhase::engineMissing());
        m_phone.set(std::nullopt);
        co_return;
    }
    if (engineVersion().isEmpty()) {
        m_engineVersion.set(m_engine->version());
    }

    QList<ListedDevice> listing;
    std::exception_ptr failure;
    try {
        listing = co_await m_engine->listDevices();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        // A shown phone stays as it was; without one the reason becomes the phase.
        if (!phone() && !phase().is(DevicePhase::Kind::engineMissing)) {
            const QString text = explain(failure);
            m_phase.set(DevicePhase::unavailable(text));
            m_technical.set(text);
        }
        co_return;
    }
    m_availableDevices.set(listing);

    // The selection as it is when the listing returns.
    std::optional<ListedDevice> chosen = chooseListedDevice(listing, selectedUDID());
    if (chosen && !m_sessions.showsListedIPhone(chosen->udid)) {
        chosen.reset();
    }
    const bool onUsb = chosen && hasUsb(chosen->connections);
    if (!onUsb) {
        m_developerModeFailures.reset(); // no iPhone on USB is asked for its Developer Mode
        const bool adopted = co_await adoptUSBAndroidIfPresent();
        if (!self) {
            co_return;
        }
        if (adopted) {
            // An Android phone's stored session is offered as an iPhone's is: a crash may have left the phone on
            // its simulated location, and only the resume or its stop ends that.
            co_await m_sessions.maybeResume();
            co_return;
        }
    }
    if (!onUsb) {
        const bool missed = co_await m_sessions.missPoll();
        if (missed) {
            co_return;
        }
    }
    if (!chosen) {
        m_phone.set(std::nullopt);
        m_selectedUDID.set(std::nullopt);
        m_phase.set(DevicePhase::noDevice());
        co_return;
    }

    const ListedDevice device = *chosen;
    if (!onUsb) {
        if (phone() && phone()->udid == device.udid) {
            ConnectedPhone shown = *phone();
            shown.connections = device.connections;
            m_phone.set(shown);
            m_phase.set(DevicePhase::usbRequired());
            co_return;
        }
        QString name = QStringLiteral("iPhone");
        try {
            name = co_await m_engine->deviceName(device.udid);
        } catch (...) {
            logCaughtFailure("the phone's name query");
            name = QStringLiteral("iPhone");
        }
        if (!self) {
            co_return;
        }
        m_phone.set(phoneFromListing(device, name, std::nullopt));
        m_phase.set(DevicePhase::usbRequired());
        co_return;
    }

    m_selectedUDID.set(device.udid);
    m_sessions.resetMissedPolls();
    if (phone() && phone()->udid == device.udid && phone()->developerMode.has_value()) {
        const ConnectedPhone updated = updatedFromListing(*phone(), device);
        m_phone.set(updated);
        if (phase().is(DevicePhase::Kind::needsDeveloperMode) || phase().is(DevicePhase::Kind::usbRequired) ||
            !*updated.developerMode) {
            co_await refreshDeveloperMode(updated);
        } else {
            m_phase.set(resolve(updated));
        }
    } else {
        co_await loadIdentity(device);
    }
    if (!self) {
        co_return;
    }
    co_await m_sessions.maybeResume();
}

QCoro::Task<> AppModel::loadIdentity(ListedDevice device)
{
    QPointer<AppModel> self(this);
    if (!phone()) {
        m_phase.set(DevicePhase::connecting());
    }
    QString name;
    std::exception_ptr failure;
    try {
        name = co_await m_engine->deviceName(device.udid);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        const QString sentence = explain(failure);
        m_technical.set(sentence);
        m_phone.set(phoneFromListing(device, QStringLiteral("iPhone"), std::nullopt));
        m_phase.set(classify(sentence));
        co_return;
    }
    const DeveloperModeAnswer developerMode = co_await askDeveloperMode(device.udid);
    if (!self) {
        co_return;
    }
    showReadPhone(phoneFromListing(device, name, developerMode.enabled), developerMode.failure);
}

QCoro::Task<DeveloperModeAnswer> AppModel::askDeveloperMode(QString udid)
{
    try {
        co_return DeveloperModeAnswer{co_await m_engine->developerMode(udid), nullptr};
    } catch (...) {
        logCaughtFailure("the Developer Mode query");
        co_return DeveloperModeAnswer{std::nullopt, std::current_exception()};
    }
}

QCoro::Task<> AppModel::refreshDeveloperMode(ConnectedPhone phone)
{
    QPointer<AppModel> self(this);
    const DeveloperModeAnswer developerMode = co_await askDeveloperMode(phone.udid);
    if (!self) {
        co_return;
    }
    phone.developerMode = developerMode.enabled;
    showReadPhone(phone, developerMode.failure);
}

void AppModel::showReadPhone(const ConnectedPhone& phone, const std::exception_ptr& developerModeFailure)
{
    m_phone.set(phone);
    const DevicePhase phase = resolve(phone);
    const bool unreadable = m_developerModeFailures.count(phone.udid, developerModeFailure != nullptr);
    // Only a phone that would wait for its unknown state is held up by it; USB and its iOS version decide first.
    if (!unreadable || !phase.is(DevicePhase::Kind::connecting)) {
        m_phase.set(phase);
        return;
    }
    // The failure keeps repeating: the phone is one whose status cannot be read, as when its name cannot be.
    const QString sentence = explain(developerModeFailure);
    m_technical.set(failureDetail(sentence, failureDescription(developerModeFailure)));
    m_phase.set(classify(sentence));
}

QCoro::Task<bool> AppModel::adoptUSBAndroidIfPresent()
{
    QPointer<AppModel> self(this);
    if (!m_androidEngine->isAvailable()) {
        co_return false;
    }
    const QList<ListedAndroidDevice> phones = co_await listAndroidPhones();
    if (!self) {
        co_return false;
    }
    // Without the session's own phone the poll counts a miss.
    const std::optional<qsizetype> index = m_sessions.adoptableAndroid(phones);
    if (!index) {
        co_return false;
    }
    const ListedAndroidDevice& adopted = phones[*index];
    m_sessions.resetMissedPolls();
    m_phone.set(phoneFromAndroid(adopted));
    const DevicePhase phase = androidPhase(adopted);
    if (phase.is(DevicePhase::Kind::needsAndroidCompanion)) {
        m_technical.set(missingTestProviderDetail(adopted));
    }
    m_phase.set(phase);
    co_return true;
}

void AppModel::installAndroidTools()
{
    if (androidToolsInstalling()) {
        return;
    }
    m_androidToolsInstalling.set(true);
    m_androidToolsError.set(QString());
    m_androidToolsStatus.set(QStringLiteral("Starting download from Google…"));
    detach(runAndroidToolsInstall(), "the Android tools installation");
}

QCoro::Task<> AppModel::runAndroidToolsInstall()
{
    QPointer<AppModel> self(this);
    ScopeExit clearInstalling([self] {
        if (self) {
            self->m_androidToolsInstalling.set(false);
        }
    });
    // Progress holds the model weakly; reports from another thread are applied in order on the main thread.
    auto onProgress = [self](const QString& text) {
        if (!self) {
            return;
        }
        if (QThread::currentThread() == self->thread()) {
            self->m_androidToolsStatus.set(text);
            return;
        }
        QMetaObject::invokeMethod(
            self.data(),
            [self, text] {
                if (self) {
                    self->m_androidToolsStatus.set(text);
                }
            },
            Qt::QueuedConnection);
    };
    std::exception_ptr failure;
    try {
        if (!m_androidToolsInstaller) {
            throw std::runtime_error("The Android tools installer is not available.");
        }
        co_await m_androidToolsInstaller->downloadAndInstall(onProgress);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        // The installer's own text, not advice: it already says what went wrong.
        m_androidToolsError.set(failureDescription(failure));
        co_return;
    }
    m_androidEngine->reloadBinary();
    m_androidToolsReady.set(m_androidEngine->isAvailable());
    m_androidToolsStatus.set(QStringLiteral("Installed and verified."));
    co_await refresh();
}

} // namespace quillo
