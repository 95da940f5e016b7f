#pragma once
// What the app model uses of the Android engine. `AndroidEngine` implements it over `adb`; tests of the
// model substitute their own.
//
// Every operation is called on the main thread; the asynchronous ones resume their caller there.
#include "app/core/engines/android_listed_device.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace quillo {

// What a stop of the test provider achieved.
struct AndroidStopResult {
    // The phone took the stop, or there was no phone to stop.
    bool confirmed = true;
    // Why the stop is in doubt: the failed command's output or the runner's failure; empty when confirmed.
    QString failure;
    // The phone the removal was sent to; none when there was no phone to stop.
    std::optional<QString> serial;

    friend bool operator==(const AndroidStopResult&, const AndroidStopResult&) = default;
};

// The `adb` the engine uses.
struct AdbInUse {
    QString path;
    // Google's Platform-Tools as Google ships them (see isGooglePlatformTools()), not another build of adb.
    bool googlePlatformTools = false;

    friend bool operator==(const AdbInUse&, const AdbInUse&) = default;
};

class AndroidEngineInterface {
public:
    virtual ~AndroidEngineInterface() = default;

    // True while an `adb` executable is known.
    virtual bool isAvailable() const = 0;

    // The `adb` in use; none while none is known.
    virtual std::optional<AdbInUse> adbInUse() const = 0;

    // Looks for `adb` again (after the platform-tools have been installed).
    virtual void reloadBinary() = 0;

    // The phones `adb` lists, in its order, probed when authorised. Never fails: an empty list when `adb`
    // is missing or fails.
    virtual QCoro::Task<QList<ListedAndroidDevice>> listDevices() = 0;

    // Sets up the phone's test location provider when needed and moves it to the position; returns once the
    // phone has taken it and keeps it applied with a heartbeat. Throws `EngineError`
    // (app/core/engines/engine_error.h). The label is carried along but used by no command.
    virtual QCoro::Task<> startOrUpdate(QString serial, double latitude, double longitude, QString label) = 0;

    // Hands a position of a live session to the one-slot update queue without waiting for the phone. False
    // when refused: after more than one failed queued update, until a start succeeds or a stop is made.
    [[nodiscard]] virtual bool enqueueLiveUpdate(const QString& serial, double latitude, double longitude,
                                                 const QString& label) = 0;

    // Queued updates that failed since the last confirmed start or update, or since the last stop.
    virtual qint64 liveFailureCount() const = 0;

    // Forgets the live state, ends the heartbeat and, when a serial is given or a session runs, removes the
    // phone's test provider so it reports its real location again. Never fails; says whether the phone took the
    // removal. A removal that fails or times out leaves the phone's location in doubt; with no phone to stop, the
    // stop counts as confirmed. Stopping a phone given by its serial that this engine does not drive leaves the
    // running session alone.
    virtual QCoro::Task<AndroidStopResult> stop(std::optional<QString> serial) = 0;
};

} // namespace quillo
