#pragma once
// What the device poll asks of the live session, and all it may ask: whether a session runs and which listed phones
// it lets the poll show, that the poll found or missed the session's phone, the stored session to offer, and the
// stops owed to stranded Android phones. The session (SessionLifecycle) implements it; the poll holds nothing else of
// the session.
#include "app/core/engines/android_listed_device.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace quillo {

class PolledSession {
public:
    // A session is live: the phone cannot be switched.
    virtual bool sessionLive() const = 0;
    // During a session only its own phone is shown: whether the poll may show the listed iPhone it chose.
    virtual bool showsListedIPhone(const QString& udid) const = 0;
    // The Android phone the poll may adopt among those listed: the first, or during a session only its own.
    virtual std::optional<qsizetype> adoptableAndroid(const QList<ListedAndroidDevice>& phones) const = 0;
    // The poll shows the phone it found, which during a session is the session's own: the missed polls start over.
    virtual void phoneFound() = 0;
    // The poll did not find the session's phone. During a session it counts as a missed poll (the third in a row
    // drops the session), and true says the poll ends there; otherwise the poll goes on to show that no phone is
    // there.
    virtual QCoro::Task<bool> missPoll() = 0;
    // Offers the stored session once per run, once the phone is ready.
    virtual QCoro::Task<> maybeResume() = 0;
    // Some Android phone is still owed a stop that no session of this run holds, and that stop may begin now.
    virtual bool owesStrandedStops() const = 0;
    // Begins the stop of each of those that `adb` lists ready for commands, beside the poll: the poll never waits for
    // one.
    virtual void stopStrandedAndroid(const QList<ListedAndroidDevice>& listed) = 0;

protected:
    ~PolledSession() = default;
};

} // namespace quillo
