#pragma once
// Engines that take every position at once, so a benchmark measures the model and nothing behind it.
#include "app/core/engines/android_engine_interface.h"
#include "app/core/engines/device_engine_interface.h"

class NullDeviceEngine final : public quillo::DeviceEngineInterface {
public:
    bool isAvailable() const override { return true; }
    QString helperRefusals() const override { return {}; }
    QString version() const override { return {}; }
    QCoro::Task<void> loadVersion() override { co_return; }
    QCoro::Task<QList<quillo::ListedDevice>> listDevices() override
    {
        // A copy: the task's result would otherwise take the member's contents.
        co_return QList<quillo::ListedDevice>(devices);
    }
    QCoro::Task<QString> deviceName(QString) override { co_return QString(); }
    QCoro::Task<bool> developerMode(QString) override { co_return true; }
    QCoro::Task<void> pair(QString) override { co_return; }
    QCoro::Task<void> revealDeveloperMode(QString) override { co_return; }
    QCoro::Task<void> enableDeveloperMode(QString) override { co_return; }
    QCoro::Task<void> startSimulation(QString, double, double) override { co_return; }
    bool liveChannelOpen() const override { return true; }
    bool writeLive(double, double) override { return true; }
    QCoro::Task<bool> stopSimulation() override { co_return true; }
    QCoro::Task<void> shutdown() override { co_return; }
    quillo::EngineHealth health() const override { return {true, true, false, {}}; }

    // What every listing finds: none by default, or a phone that stays ready for a whole session.
    QList<quillo::ListedDevice> devices;
};

class NullAndroidEngine final : public quillo::AndroidEngineInterface {
public:
    bool isAvailable() const override { return false; }
    std::optional<quillo::AdbInUse> adbInUse() const override { return std::nullopt; }
    void reloadBinary() override {}
    QCoro::Task<QList<quillo::ListedAndroidDevice>> listDevices() override
    {
        co_return QList<quillo::ListedAndroidDevice>{};
    }
    QCoro::Task<> startOrUpdate(QString, double, double, QString) override { co_return; }
    bool enqueueLiveUpdate(const QString&, double, double, const QString&) override { return true; }
    qint64 liveFailureCount() const override { return 0; }
    QCoro::Task<quillo::AndroidStopResult> stop(std::optional<QString>) override
    {
        co_return quillo::AndroidStopResult{};
    }
};
