#pragma once
// What the app model asks of the iPhone engine. `DeviceEngine` implements it; tests of the model use fakes.
// Every call happens on the main thread; the asynchronous ones resume there. Failures are thrown as EngineError.
#include "app/core/engines/engine_health.h"
#include "app/core/engines/listed_device.h"

#include <QCoroTask>
#include <QList>
#include <QString>

namespace quillo {

class DeviceEngineInterface {
public:
    virtual ~DeviceEngineInterface() = default;

    // True when a device tool was found when the engine was created.
    virtual bool isAvailable() const = 0;
    // The helper copies the latest lookups skipped because they failed the digest check (the device tool's when
    // the engine was created, the mover's at the latest start), one sentence a line naming the file and why; empty
    // when none was skipped.
    virtual QString helperRefusals() const = 0;
    // The device tool's version text, empty until loadVersion() has read it.
    virtual QString version() const = 0;
    // Reads the device tool's version once; never throws.
    virtual QCoro::Task<void> loadVersion() = 0;

    // The phones the device tool lists, USB ones first.
    virtual QCoro::Task<QList<ListedDevice>> listDevices() = 0;
    // The name the user gave the phone.
    virtual QCoro::Task<QString> deviceName(QString udid) = 0;
    // Whether Developer Mode is on.
    virtual QCoro::Task<bool> developerMode(QString udid) = 0;
    virtual QCoro::Task<void> pair(QString udid) = 0;
    virtual QCoro::Task<void> revealDeveloperMode(QString udid) = 0;
    virtual QCoro::Task<void> enableDeveloperMode(QString udid) = 0;

    // Opens the live channel at the position and returns once the phone has confirmed it.
    virtual QCoro::Task<void> startSimulation(QString udid, double latitude, double longitude) = 0;
    // True when the live mover's input is open and its process runs: a later position can go as one line.
    virtual bool liveChannelOpen() const = 0;
    // Writes one later position to the live mover; false when there is no open channel or the write failed.
    [[nodiscard]] virtual bool writeLive(double latitude, double longitude) = 0;
    // Ends the session's process; never throws. True only when that process confirmed the stop: it exited with
    // status 0 after its input was closed and the interrupt sent. No process, one that had already ended, any
    // other status and a process that had to be terminated all leave the phone's location in doubt: false.
    virtual QCoro::Task<bool> stopSimulation() = 0;
    // Ends the session's process and the tunnel; never throws.
    virtual QCoro::Task<void> shutdown() = 0;
    // A snapshot of the live channel.
    virtual EngineHealth health() const = 0;
};

} // namespace quillo
