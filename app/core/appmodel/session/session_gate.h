#pragma once
// The start-and-stop gate of the phone's location: every start and stop on either engine takes its turn here, one
// at a time (see location_gate.h); a stop holds a claim while it runs, and no start may begin while any claim is
// held or once the quit has begun. The gate also keeps the state file's record of the Android phones still owed a
// stop: a phone that took a start is owed one from then on, until a stop it confirmed.
#include "app/core/appmodel/session/location_gate.h"
#include "app/core/engines/android_engine_interface.h"
#include "app/core/engines/android_notifier.h"
#include "app/core/engines/device_engine_interface.h"
#include "app/core/model/phone.h"
#include "app/core/model/place.h"
#include "app/core/model/store.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace quillo {

class SessionReports;

// Whether the phone that held a session took its stop, and if not, why (for the troubleshooting text).
struct StopOutcome {
    bool confirmed = true;
    QString cause;
};

class SessionGate final : public QObject {
    Q_OBJECT

public:
    SessionGate(Store& store, DeviceEngineInterface& engine, AndroidEngineInterface& androidEngine);

    // ---- turns and claims -------------------------------------------------------------------------------------
    // One stop's hold on `stopping`. Each stop holds a claim of its own, so the end of one never lifts another's.
    class StopClaim {
    public:
        explicit StopClaim(SessionGate& gate);
        StopClaim(StopClaim&& other) noexcept;
        StopClaim(const StopClaim&) = delete;
        StopClaim& operator=(const StopClaim&) = delete;
        StopClaim& operator=(StopClaim&&) = delete;
        ~StopClaim() { release(); }
        void release();

    private:
        std::weak_ptr<int> m_claims;
    };
    StopClaim claimStop() { return StopClaim(*this); }
    // `co_await gate.enter()` resumes once the caller's turn has come.
    LocationGate::Awaiter enter() { return m_turns.enter(); }
    // The quit's claim, never given back: the application is about to terminate, and no start may follow it.
    void beginQuit();
    // A stop holds its claim: the clock and the poll leave the session alone.
    bool stopping() const { return *m_claims > 0; }
    bool quitting() const { return m_quitting; }
    // A restore, the update's restore or the quit is ending the phone's location: no start may begin, and one
    // that was on its way is abandoned.
    bool startsRefused() const { return stopping() || m_quitting; }

    // ---- starts -------------------------------------------------------------------------------------------------
    // Who holds the phone a start is for. An Android phone is owed a stop from the moment its set-up is sent, and is
    // sent nothing until the state file records that (the start fails with an ExplainedFailure that says why); when
    // the set-up fails, a phone nobody holds gets that stop at once, and one a live session holds gets it from that
    // session's own stop (its restore, its drop or the quit).
    enum class Holder { nobody, liveSession };
    // The start on the phone's own engine, in its turn. A quit or update that came first refuses it; a stop asked
    // for while it ran gives the phone back before the turn passes on, and refuses it too.
    QCoro::Task<> start(ConnectedPhone phone, Place place, Holder holder = Holder::nobody);
    // The start on the phone's own engine, without waiting for a turn (the caller holds one).
    QCoro::Task<> startInTurn(ConnectedPhone phone, Place place, Holder holder);

    // ---- stops --------------------------------------------------------------------------------------------------
    // In its turn: stops the iPhone's live channel, then the Android provider of the serial (none: whatever the
    // Android engine runs), and judges how that went.
    QCoro::Task<StopOutcome> stopPhone(std::optional<QString> androidSerial);
    // The iPhone engine's stop, true when the mover confirmed it; without a turn.
    QCoro::Task<bool> stopIPhone();
    // Every stop of an Android test provider: of the serial, or without one of whatever the engine runs; without a
    // turn. A phone that took it is owed no stop any more.
    QCoro::Task<AndroidStopResult> stopAndroid(std::optional<QString> serial);
    // The quit's last try for the phones still owed a stop: those `adb` lists ready for commands, side by side, so
    // that the quit waits for one stop at most however many are owed; without a turn. A phone whose stop is under way
    // already has that one for its try. The others keep their debt.
    QCoro::Task<> stopListedOwedPhones();
    // Ends the iPhone engine's mover and tunnel for good; without a turn.
    QCoro::Task<> shutDownIPhone();
    // Judges the two engines' stops for a session on an Android phone or (androidSession false) an iPhone.
    StopOutcome judgeStop(bool androidSession, bool iPhoneConfirmed, const AndroidStopResult& androidStop) const;

    // ---- the Android phones owed a stop ---------------------------------------------------------------------------
    const QStringList& androidStopsOwed() const { return m_store.androidStopsOwed; }
    // Recorded in the state file, written at once; a write that fails is told as any failed save.
    void oweStop(const QString& serial);
    // A stop of the phone's test provider is under way (any of them: a session's, a stranded phone's, the quit's).
    bool androidStopRunning(const QString& serial) const { return m_androidStopsRunning.contains(serial); }
    bool anyAndroidStopRunning() const { return !m_androidStopsRunning.isEmpty(); }
    // The phone an Android start in its turn is for, until that start has ended: no stop of a phone left behind by
    // an earlier run may begin on it meanwhile.
    const std::optional<QString>& androidStarting() const { return m_androidStarting; }

private:
    // Resumes once no stop of the phone's test provider is under way.
    QCoro::Task<> androidStopsEnded(QString serial);
    void settleStop(const QString& serial);
    // The Android set-up, owed its stop before it is sent; a failed one on a phone nobody holds is stopped at once.
    QCoro::Task<> startAndroid(ConnectedPhone phone, Place place, Holder holder);

    Store& m_store;
    DeviceEngineInterface& m_engine;
    AndroidEngineInterface& m_androidEngine;
    LocationGate m_turns;
    std::shared_ptr<int> m_claims = std::make_shared<int>(0);
    bool m_quitting = false;
    QHash<QString, int> m_androidStopsRunning;
    // Notified as each stop of an Android phone's test provider ends.
    AndroidNotifier m_androidStopEnded;
    std::optional<QString> m_androidStarting;
};

// Whether `adb` listed the phone ready for commands.
bool listedReady(const QList<ListedAndroidDevice>& listed, const QString& serial);

// The end banner of a stop: the given one when the phone confirmed it, else the unconfirmed one with the cause
// kept for the troubleshooting text.
void showStopEnd(SessionReports& reports, const StopOutcome& outcome, const Banner& confirmedBanner);

} // namespace quillo
