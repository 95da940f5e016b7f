// The device poll: which phone is in use and what it needs next.
#include "app/appmodel/app_model.h"
#include "app/appmodel/detached_task.h"
#include "app/appmodel/failure_log.h"

#include "app/appmodel/attempt.h"
#include "app/appmodel/error_explanation.h"
#include "app/appmodel/phase_rules.h"
#include "app/appmodel/scope_exit.h"

#include <QPointer>
#include <QThread>

#include <stdexcept>

namespace quillo {

// Forwards the phone to resolvePhase, which picks the phase it needs next; the result is used
// wherever a phone has just been built or updated.
DevicePhase AppModel::resolve(const ConnectedPhone& phone)
{
    return resolvePhase(phone);
}

// Maps an explained failure sentence to a phase through classifyFailure; loadIdentity uses it when
// the phone's name query fails.
DevicePhase AppModel::classify(const QString& text)
{
    return classifyFailure(text);
}

void AppModel::retryDeviceCheck()
{
    // The check runs detached: the caller returns at once and the refresh reports its own outcome
    // through the model's properties.
    detach(runRetryDeviceCheck(), "the device check");
}

QCoro::Task<> AppModel::runRetryDeviceCheck()
{
    co_await refresh();
}

void AppModel::selectDevice(const QString& udid)
{
    // Picking the phone already selected does nothing, so no needless poll is started.
    if (m_selectedUDID == udid) {
        return;
    }
    if (m_session) {
        return; // the phone cannot be switched during a session
    }
    // Setting the selection before the detached poll means the poll's chooseListedDevice looks for
    // the new UDID. Clearing the phone keeps the old phone's identity from being reused by the
    // same-UDID branches of refreshStep.
    setSelectedUDID(udid);
    setPhone(std::nullopt);
    setPhase(DevicePhase::connecting());
    detach(runRetryDeviceCheck(), "the device check");
}

QCoro::Task<> AppModel::refresh()
{
    // Overlapping refreshes are not queued: a second call made while one runs returns at once, and
    // the running poll stands for both.
    if (m_refreshing) {
        co_return;
    }
    m_refreshing = true;
    QPointer<AppModel> self(this);
    // Runs on every exit, including after a caught failure. The weak pointer keeps it from
    // touching a model destroyed while the poll was suspended.
    ScopeExit clearRefreshing([self] {
        if (self) {
            self->m_refreshing = false;
        }
    });
    try {
        co_await refreshStep();
    } catch (...) {
        // Every step handles its own failures; nothing may escape a poll.
        logCaughtFailure("a device poll step");
    }
}

QCoro::Task<> AppModel::refreshStep()
{
    QPointer<AppModel> self(this);
    // Without an engine there is nothing to list, so the phone is cleared and the poll ends here.
    if (!m_engine->isAvailable()) {
        setPhase(DevicePhase::engineMissing());
        setPhone(std::nullopt);
        co_return;
    }
    // The version is read only while still unknown, so after it is known each poll skips the call.
    if (m_engineVersion.isEmpty()) {
        setEngineVersion(m_engine->version());
    }

    QList<ListedDevice> listing;
    std::exception_ptr failure;
    try {
        // The failure is captured rather than handled inside the catch, so the self check below
        // can run before any member is touched.
        listing = co_await m_engine->listDevices();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        // A shown phone stays as it was; without one the reason becomes the phase.
        if (!m_phone && !m_phase.is(DevicePhase::Kind::engineMissing)) {
            const QString text = explain(failure);
            setPhase(DevicePhase::unavailable(text));
            setTechnical(text);
        }
        co_return;
    }
    // The full listing is published before the choice is narrowed, so the UI shows every listed
    // device even when the session's phone is missing.
    setAvailableDevices(listing);

    // The selection as it is when the listing returns.
    std::optional<ListedDevice> chosen = chooseListedDevice(listing, m_selectedUDID);
    // During a session only its own phone is shown: another one listed in its place counts as a missed poll,
    // as choosing a phone refuses a switch during a session.
    const std::optional<SessionPhone> held = m_session ? sessionPhone() : std::nullopt;
    // Example: a session held on an Android phone has a platform other than ios, so any chosen
    // iPhone is dropped here and only the Android adoption below can find the session's phone.
    if (held && chosen && (held->platform != DevicePlatform::ios || chosen->udid != held->udid)) {
        chosen.reset();
    }
    const bool onUsb = chosen && hasUsb(chosen->connections);
    if (!onUsb) {
        // Without a USB iPhone the Android listing gets a turn; when it adopts a phone the poll
        // ends, even if a network-only iPhone was also listed.
        const bool adopted = co_await adoptUSBAndroidIfPresent();
        if (!self || adopted) {
            co_return;
        }
    }
    // A missing phone counts against the session only while it is idle and not stopping; during a
    // change or a stop the counter is left alone.
    const bool missingCounts = m_session && !stopping() && m_busy == Busy::idle;

    if (!chosen) {
        if (missingCounts) {
            co_await countMissedPoll();
            co_return;
        }
        setPhone(std::nullopt);
        setSelectedUDID(std::nullopt);
        setPhase(DevicePhase::noDevice());
        m_absentPolls = 0;
        co_return;
    }

    const ListedDevice device = *chosen;
    if (!onUsb) {
        if (missingCounts) {
            co_await countMissedPoll();
            co_return;
        }
        m_absentPolls = 0;
        // The phone already shown keeps its name and developer mode; only its connections change,
        // and no name query is made.
        if (m_phone && m_phone->udid == device.udid) {
            ConnectedPhone phone = *m_phone;
            phone.connections = device.connections;
            setPhone(phone);
            setPhase(DevicePhase::usbRequired());
            co_return;
        }
        // The default name stands if the query fails, so the phone is still shown.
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
        setPhone(phoneFromListing(device, name, std::nullopt));
        setPhase(DevicePhase::usbRequired());
        co_return;
    }

    setSelectedUDID(device.udid);
    m_absentPolls = 0;
    // A known phone with a known developer mode is updated from the listing without a name query.
    // Developer mode is asked again only when the phase was waiting on it or on USB, or when the
    // mode was off.
    if (m_phone && m_phone->udid == device.udid && m_phone->developerMode.has_value()) {
        const ConnectedPhone updated = updatedFromListing(*m_phone, device);
        setPhone(updated);
        if (m_phase.is(DevicePhase::Kind::needsDeveloperMode) || m_phase.is(DevicePhase::Kind::usbRequired) ||
            !*updated.developerMode) {
            co_await refreshDeveloperMode(updated);
        } else {
            setPhase(resolve(updated));
        }
    } else {
        // A new phone, or one whose developer mode is still unknown, goes through the full
        // identity load.
        co_await loadIdentity(device);
    }
    if (!self) {
        co_return;
    }
    // Reached only after a USB phone has been settled, so a resume always has a phone to act on.
    co_await maybeResume();
}

QCoro::Task<> AppModel::countMissedPoll()
{
    ++m_absentPolls;
    setPhase(DevicePhase::reconnecting());
    // The session survives two missed polls in a row and is dropped on the third.
    if (m_absentPolls > 2) {
        co_await dropSession();
    }
}

QCoro::Task<> AppModel::loadIdentity(ListedDevice device)
{
    QPointer<AppModel> self(this);
    if (!m_phone) {
        // An already shown phone stays on screen during the queries instead of a connecting phase.
        setPhase(DevicePhase::connecting());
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
        setTechnical(sentence);
        // On a failed name query the phone is still shown, with the default name and an unknown
        // developer mode, and the phase comes from the classified failure.
        setPhone(phoneFromListing(device, QStringLiteral("iPhone"), std::nullopt));
        setPhase(classify(sentence));
        co_return;
    }
    const std::optional<bool> developerMode = co_await askDeveloperMode(device.udid);
    if (!self) {
        co_return;
    }
    const ConnectedPhone phone = phoneFromListing(device, name, developerMode);
    setPhone(phone);
    setPhase(resolve(phone));
}

QCoro::Task<std::optional<bool>> AppModel::askDeveloperMode(QString udid)
{
    // A failed question leaves the answer unknown; it is not worth a sentence of its own.
    try {
        // A thrown query is logged and answered as unknown, so callers never see an exception from
        // here.
        co_return co_await m_engine->developerMode(udid);
    } catch (...) {
        logCaughtFailure("the Developer Mode query");
        co_return std::nullopt;
    }
}

QCoro::Task<> AppModel::refreshDeveloperMode(ConnectedPhone phone)
{
    QPointer<AppModel> self(this);
    const std::optional<bool> developerMode = co_await askDeveloperMode(phone.udid);
    if (!self) {
        co_return;
    }
    // The phone arrives as a copy, so only the developer mode is replaced before it is published.
    phone.developerMode = developerMode;
    setPhone(phone);
    setPhase(resolve(phone));
}

QCoro::Task<bool> AppModel::adoptUSBAndroidIfPresent()
{
    QPointer<AppModel> self(this);
    // Returns true only when an Android phone was adopted; every other path returns false so
    // refreshStep carries on.
    if (!m_androidEngine->isAvailable()) {
        co_return false;
    }
    QList<ListedAndroidDevice> phones;
    try {
        phones = co_await m_androidEngine->listDevices();
    } catch (...) {
        logCaughtFailure("the Android phone listing");
        // A failed listing is treated as an empty one.
        phones.clear();
    }
    if (!self || phones.isEmpty()) {
        co_return false;
    }
    // During a session only its own phone is adopted; without it the poll counts a miss.
    qsizetype index = 0;
    if (m_session) {
        const std::optional<SessionPhone> held = sessionPhone();
        index = -1;
        // The search runs only when the session's phone is an Android phone; otherwise index stays
        // -1 and nothing is adopted. Without a session the first listed phone is taken.
        for (qsizetype i = 0; held && held->platform == DevicePlatform::android && i < phones.size(); ++i) {
            if (phones[i].serial == held->udid) {
                index = i;
                break;
            }
        }
        if (index < 0) {
            co_return false;
        }
    }
    const ListedAndroidDevice& adopted = phones[index];
    m_absentPolls = 0;
    setPhone(phoneFromAndroid(adopted));
    setPhase(androidPhase(adopted));
    co_return true;
}

void AppModel::installAndroidTools()
{
    // A second request during an install is ignored.
    if (m_androidToolsInstalling) {
        return;
    }
    setAndroidToolsInstalling(true);
    setAndroidToolsError(QString());
    // The status and the cleared error are set before the task starts, so the UI shows progress at
    // once.
    setAndroidToolsStatus(QStringLiteral("Starting download from Google…"));
    detach(runAndroidToolsInstall(), "the Android tools installation");
}

QCoro::Task<> AppModel::runAndroidToolsInstall()
{
    QPointer<AppModel> self(this);
    ScopeExit clearInstalling([self] {
        if (self) {
            self->setAndroidToolsInstalling(false);
        }
    });
    // Progress holds the model weakly; reports from another thread are applied in order on the main thread.
    auto onProgress = [self](const QString& text) {
        if (!self) {
            return;
        }
        // On the model's own thread the status is set directly; from another thread it is queued,
        // and the weak pointer is checked again when the queued call runs.
        if (QThread::currentThread() == self->thread()) {
            self->setAndroidToolsStatus(text);
            return;
        }
        QMetaObject::invokeMethod(
            self.data(),
            [self, text] {
                if (self) {
                    self->setAndroidToolsStatus(text);
                }
            },
            Qt::QueuedConnection);
    };
    std::exception_ptr failure;
    try {
        if (!m_androidToolsInstaller) {
            // A missing installer is thrown so it takes the same path as an install failure and
            // shows as the error text.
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
        setAndroidToolsError(failureDescription(failure));
        co_return;
    }
    // The binary is reloaded first, so readiness reflects the newly installed tools. The refresh
    // that follows lets a connected Android phone be adopted without waiting for the next poll.
    m_androidEngine->reloadBinary();
    setAndroidToolsReady(m_androidEngine->isAvailable());
    setAndroidToolsStatus(QStringLiteral("Installed and verified."));
    co_await refresh();
}

} // namespace quillo
