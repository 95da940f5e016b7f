#pragma once
// Drives Android phones over `adb`: finds `adb`, lists phones with a short probe, sets and holds the mock
// location through the test provider "gps" with a one-slot update queue and a heartbeat, and removes the
// provider again on stop.
//
// Everything runs on the main thread. The live state sits in one shared object that the background loops
// (update worker, heartbeat) reach through weak or shared pointers, so they outlive nothing they touch.
// Each stop starts a new generation: a command of an older generation that is still running when a stop
// begins is waited for before the provider is removed, and its result is dropped, so a restore or quit
// always leaves the phone on its real location.
#include "app/core/engines/android_engine_interface.h"
#include "app/core/engines/android_engine_timing.h"
#include "app/core/engines/engine_clock.h"

#include <functional>
#include <memory>

namespace quillo {

class AndroidEngine final : public AndroidEngineInterface {
public:
    using Locator = std::function<std::optional<QString>()>;

    // Looks for `adb` in QUILLO_ADB_BINARY, the platform-tools install folder and the usual places.
    AndroidEngine();
    // The clock measures the time-outs, the kill grace and the heartbeat's pause.
    AndroidEngine(Locator locateAdb, AndroidEngineTiming timing, std::shared_ptr<EngineClock> clock = systemClock());
    ~AndroidEngine() override;

    AndroidEngine(const AndroidEngine&) = delete;
    AndroidEngine& operator=(const AndroidEngine&) = delete;

    // The first usable `adb` by the default search.
    static std::optional<QString> resolveADB();

    bool isAvailable() const override;
    std::optional<AdbInUse> adbInUse() const override;
    void reloadBinary() override;
    std::optional<QString> adbBinary() const;

    QCoro::Task<QList<ListedAndroidDevice>> listDevices() override;
    QCoro::Task<> startOrUpdate(QString serial, double latitude, double longitude, QString label) override;
    [[nodiscard]] bool enqueueLiveUpdate(const QString& serial, double latitude, double longitude,
                                         const QString& label) override;
    qint64 liveFailureCount() const override;
    QCoro::Task<AndroidStopResult> stop(std::optional<QString> serial) override;

    // Whether a heartbeat is stored, for diagnostics and tests.
    bool heartbeatRunning() const;

    struct State;

private:
    Locator m_locateAdb;
    std::shared_ptr<State> m_state;
};

} // namespace quillo
