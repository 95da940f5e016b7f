#pragma once
// The device poll: which phone is in use and what it needs next. Every poll interval, and when asked, it lists the
// iPhones through the device tool, chooses one, names it, asks for its Developer Mode and works out its phase; it
// adopts an Android phone when no iPhone is on USB, tells the live session what the listing means for it (a missed
// poll, the phone found again, the stored session to offer), and gives a stranded Android phone its stop. It asks the
// session only what PolledSession holds, never through its parts.
#include "app/core/appmodel/app_model_timing.h"
#include "app/core/appmodel/cancel_token.h"
#include "app/core/appmodel/phase_rules.h"
#include "app/core/appmodel/polled_session.h"
#include "app/core/appmodel/published.h"
#include "app/core/engines/android_engine_interface.h"
#include "app/core/engines/device_engine_interface.h"
#include "app/core/engines/listed_device.h"
#include "app/core/model/phone.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace quillo {

class DevicePoll final : public QObject {
    Q_OBJECT
    Q_PROPERTY(DevicePhase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(std::optional<ConnectedPhone> phone READ phone NOTIFY phoneChanged)
    Q_PROPERTY(QList<ListedDevice> availableDevices READ availableDevices NOTIFY availableDevicesChanged)
    Q_PROPERTY(std::optional<QString> selectedUDID READ selectedUDID NOTIFY selectedUDIDChanged)
    Q_PROPERTY(QString engineVersion READ engineVersion NOTIFY engineVersionChanged)

public:
    // `showTechnical` keeps a failure's text for the troubleshooting sheet.
    DevicePoll(DeviceEngineInterface& engine, AndroidEngineInterface& androidEngine, PolledSession& session,
               const AppModelTiming& timing, std::function<void(const QString&)> showTechnical);
    ~DevicePoll() override;

    // What the phone in use needs next, or why there is none.
    const DevicePhase& phase() const { return m_phase(); }
    // The phone in use, once one is known.
    const std::optional<ConnectedPhone>& phone() const { return m_phone(); }
    // The iPhones the last listing found.
    const QList<ListedDevice>& availableDevices() const { return m_availableDevices(); }
    // The iPhone chosen, by the user or by the poll.
    const std::optional<QString>& selectedUDID() const { return m_selectedUDID(); }
    // The device tool's version.
    const QString& engineVersion() const { return m_engineVersion(); }

    // ---- the loop -------------------------------------------------------------------------------------------------
    // Asks the device tool for its version once, then polls every poll interval, measured from the end of a poll.
    void start();
    void stop();
    bool running() const { return m_loop.has_value(); }

    // ---- one poll -----------------------------------------------------------------------------------------------
    // At most one runs at a time: a call while another runs returns at once.
    QCoro::Task<> refresh();
    bool refreshing() const { return m_refreshing; }
    // One poll, not awaited.
    void retryDeviceCheck();
    // The iPhone the user chose, identified by the next poll; refused during a session.
    void selectDevice(const QString& udid);
    // The phase the live session reports: a missed poll, or no phone left after a drop.
    void showPhase(const DevicePhase& phase) { m_phase.set(phase); }

Q_SIGNALS:
    void phaseChanged();
    void phoneChanged();
    void availableDevicesChanged();
    void selectedUDIDChanged();
    void engineVersionChanged();

private:
    friend class AppModelProbe; // tests force a published value to the state a view shows

    QCoro::Task<> runLoop(CancelToken token);
    QCoro::Task<> refreshStep();
    // The device tool's listing; none when it failed (the phase says why when no phone is shown).
    QCoro::Task<std::optional<QList<ListedDevice>>> listIPhones();
    // The chosen iPhone on USB, named and asked for its Developer Mode, and the stored session offered.
    QCoro::Task<> showIPhoneOnUsb(ListedDevice device);
    // No iPhone on USB: an Android phone adopted, a missed poll of the session, or the iPhone only on the network.
    QCoro::Task<> showWithoutUsbIPhone(std::optional<ListedDevice> chosen);
    QCoro::Task<> loadIdentity(ListedDevice device);
    QCoro::Task<> refreshDeveloperMode(ConnectedPhone phone);
    // The phone's Developer Mode state, or the failure of the question. Touches nothing of the poll.
    QCoro::Task<DeveloperModeAnswer> askDeveloperMode(QString udid);
    // Shows a newly read iPhone and the phase its record calls for; once its Developer Mode could not be read
    // `developerModeFailuresShown` times in a row, the phase the failure calls for instead.
    void showReadPhone(const ConnectedPhone& phone, const std::exception_ptr& developerModeFailure);
    // Names the helper copies the engine skipped for failing their digest check, when they changed.
    void showHelperRefusals();
    QCoro::Task<bool> adoptUSBAndroidIfPresent();
    // What `adb` lists (none without it, or when the listing fails), kept as this poll's listing.
    QCoro::Task<QList<ListedAndroidDevice>> listAndroidPhones();
    // Whatever phone the poll chose: an Android phone left simulated gets its stop once `adb` lists it, beside the
    // poll, which lists the phones only when such a stop may begin.
    QCoro::Task<> stopStrandedAndroid();
    QCoro::Task<> runRetryDeviceCheck();
    // The user sentence for a failure; reads `phone` for the Wi-Fi advice.
    QString explain(const std::exception_ptr& failure) const;

    DeviceEngineInterface& m_engine;
    AndroidEngineInterface& m_androidEngine;
    PolledSession& m_session;
    const AppModelTiming& m_timing;
    std::function<void(const QString&)> m_showTechnical;

    Published<DevicePhase, DevicePoll> m_phase{this, &DevicePoll::phaseChanged, DevicePhase::scanning()};
    Published<std::optional<ConnectedPhone>, DevicePoll> m_phone{this, &DevicePoll::phoneChanged, std::nullopt};
    Published<QList<ListedDevice>, DevicePoll> m_availableDevices{this, &DevicePoll::availableDevicesChanged};
    Published<std::optional<QString>, DevicePoll> m_selectedUDID{this, &DevicePoll::selectedUDIDChanged, std::nullopt};
    Published<QString, DevicePoll> m_engineVersion{this, &DevicePoll::engineVersionChanged};
    bool m_refreshing = false;
    DeveloperModeFailures m_developerModeFailures;
    QString m_shownHelperRefusals;
    // The Android phones the running poll has listed, once it has.
    std::optional<QList<ListedAndroidDevice>> m_androidListedThisPoll;
    std::optional<CancelToken> m_loop;
};

} // namespace quillo
