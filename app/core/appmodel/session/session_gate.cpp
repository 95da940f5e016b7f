#include "app/core/appmodel/session/session_gate.h"

#include "app/core/appmodel/attempt.h"
#include "app/core/appmodel/error_explanation.h"
#include "app/core/appmodel/scope_exit.h"
#include "app/core/appmodel/session/session_reports.h"
#include "app/core/appmodel/state_file_texts.h"
#include "app/core/engines/engine_error.h"
#include "app/core/model/android_stops_owed.h"

#include <QPointer>

#include <algorithm>
#include <utility>
#include <vector>

namespace quillo {

SessionGate::SessionGate(Store& store, DeviceEngineInterface& engine, AndroidEngineInterface& androidEngine)
    : m_store(store)
    , m_engine(engine)
    , m_androidEngine(androidEngine)
{
    // Read before this run can store a session of its own: a stored Android session means the last run ended
    // without its quit while that phone was simulated. A file an older app wrote records it only there.
    const std::optional<StoredSession> stored = m_store.session();
    if (stored && stored->platform == DevicePlatform::android && stored->udid && !stored->udid->isEmpty()) {
        addAndroidStopOwed(m_store.androidStopsOwed, *stored->udid);
    }
}

// ---- turns and claims ---------------------------------------------------------------------------------------------

SessionGate::StopClaim::StopClaim(SessionGate& gate)
    : m_claims(gate.m_claims)
{
    ++*gate.m_claims;
}

SessionGate::StopClaim::StopClaim(StopClaim&& other) noexcept
    : m_claims(std::exchange(other.m_claims, {}))
{}

void SessionGate::StopClaim::release()
{
    if (const std::shared_ptr<int> claims = std::exchange(m_claims, {}).lock()) {
        --*claims;
    }
}

void SessionGate::beginQuit()
{
    ++*m_claims;
    m_quitting = true;
}

// ---- starts -------------------------------------------------------------------------------------------------------

QCoro::Task<> SessionGate::start(ConnectedPhone phone, Place place, Holder holder)
{
    QPointer<SessionGate> self(this);
    const LocationGate::Turn turn = co_await m_turns.enter();
    if (!self) {
        co_return;
    }
    // A quit or update that came first has stopped the phone for good: starting it again would leave it on a
    // simulated location that nothing ends.
    if (startsRefused()) {
        throw EngineError::shuttingDown();
    }
    co_await startInTurn(phone, std::move(place), holder);
    if (!self) {
        co_return;
    }
    // A stop asked for while the phone was starting: the phone goes back before the turn passes on, so nothing
    // is left simulated whatever that stop decides.
    if (startsRefused()) {
        if (phone.platform == DevicePlatform::android) {
            (void)co_await stopAndroid(phone.udid);
        } else {
            co_await quietly(m_engine.stopSimulation(), "stopping the iPhone location");
        }
        throw EngineError::shuttingDown();
    }
}

QCoro::Task<> SessionGate::startInTurn(ConnectedPhone phone, Place place, Holder holder)
{
    if (phone.platform == DevicePlatform::android) {
        co_await startAndroid(std::move(phone), std::move(place), holder);
    } else {
        co_await m_engine.startSimulation(phone.udid, place.latitude, place.longitude);
    }
}

QCoro::Task<> SessionGate::startAndroid(ConnectedPhone phone, Place place, Holder holder)
{
    QPointer<SessionGate> self(this);
    m_androidStarting = phone.udid;
    const ScopeExit startEnded([self] {
        if (self) {
            self->m_androidStarting.reset();
        }
    });
    // A stop of this phone still under way (one an earlier run left it owing) goes first, so that it cannot take the
    // new location away again; and the record below is written after it, so that its end cannot settle the new debt.
    co_await androidStopsEnded(phone.udid);
    if (!self) {
        co_return;
    }
    // Written before the set-up is sent: one that fails half-way, answers after its time-out or dies with the app
    // may already have put the test provider in place, and the phone keeps it until it takes a stop. Until the file
    // records it, the phone is sent nothing: after a crash, a launch that does not know of the set-up would leave the
    // phone on the simulated location with nothing to end it.
    if (const std::optional<QString> unrecorded = m_store.oweAndroidStop(phone.udid)) {
        m_store.saveFailureShown();
        throw ExplainedFailure(unrecordedStopSentence(*unrecorded, stateFolder(m_store)));
    }
    std::exception_ptr failure;
    try {
        co_await m_androidEngine.startOrUpdate(phone.udid, place.latitude, place.longitude, place.title);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && self && holder == Holder::nobody) {
        // The failure is reported as it came; the stop's own outcome only settles what the phone is owed.
        (void)co_await stopAndroid(phone.udid);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// ---- stops --------------------------------------------------------------------------------------------------------

QCoro::Task<StopOutcome> SessionGate::stopPhone(std::optional<QString> androidSerial)
{
    QPointer<SessionGate> self(this);
    // After any start in flight, so that a start cannot finish after this stop and hold the phone again.
    const LocationGate::Turn turn = co_await m_turns.enter();
    if (!self) {
        co_return StopOutcome{};
    }
    const bool iPhoneConfirmed = co_await stopIPhone();
    if (!self) {
        co_return StopOutcome{};
    }
    const AndroidStopResult androidStop = co_await stopAndroid(androidSerial);
    if (!self) {
        co_return StopOutcome{};
    }
    co_return judgeStop(androidSerial.has_value(), iPhoneConfirmed, androidStop);
}

QCoro::Task<bool> SessionGate::stopIPhone()
{
    return quietly(m_engine.stopSimulation(), "stopping the iPhone location");
}

QCoro::Task<AndroidStopResult> SessionGate::stopAndroid(std::optional<QString> serial)
{
    QPointer<SessionGate> self(this);
    if (serial) {
        m_androidStopsRunning[*serial] += 1;
    }
    const ScopeExit stopEnded([self, serial] {
        if (self && serial && --self->m_androidStopsRunning[*serial] == 0) {
            self->m_androidStopsRunning.remove(*serial);
        }
        if (self && serial) {
            self->m_androidStopEnded.notify();
        }
    });
    const AndroidStopResult stop =
        co_await quietly(m_androidEngine.stop(std::move(serial)), "stopping the Android location");
    if (self && stop.confirmed && stop.serial) {
        settleStop(*stop.serial);
    }
    co_return stop;
}

QCoro::Task<> SessionGate::stopListedOwedPhones()
{
    QPointer<SessionGate> self(this);
    if (m_store.androidStopsOwed.isEmpty() || !m_androidEngine.isAvailable()) {
        co_return;
    }
    QList<ListedAndroidDevice> listed;
    try {
        listed = co_await m_androidEngine.listDevices();
    } catch (...) {
        logCaughtFailure("the listing of the Android phones owed a stop");
        co_return;
    }
    if (!self) {
        co_return;
    }
    std::vector<QCoro::Task<AndroidStopResult>> stops;
    std::vector<QCoro::Task<>> stopsUnderWay;
    for (const QString& serial : QStringList(m_store.androidStopsOwed)) {
        if (androidStopRunning(serial)) {
            stopsUnderWay.push_back(androidStopsEnded(serial));
        } else if (listedReady(listed, serial)) {
            stops.push_back(stopAndroid(serial));
        }
    }
    for (QCoro::Task<AndroidStopResult>& stop : stops) {
        (void)co_await stop;
    }
    for (QCoro::Task<>& stop : stopsUnderWay) {
        co_await stop;
    }
}

QCoro::Task<> SessionGate::androidStopsEnded(QString serial)
{
    QPointer<SessionGate> self(this);
    while (self && self->androidStopRunning(serial)) {
        co_await m_androidStopEnded.next();
    }
}

QCoro::Task<> SessionGate::shutDownIPhone()
{
    return quietly(m_engine.shutdown(), "shutting the iPhone engine down");
}

StopOutcome SessionGate::judgeStop(bool androidSession, bool iPhoneConfirmed,
                                   const AndroidStopResult& androidStop) const
{
    // The iPhone engine has nothing to say about an Android session; the Android stop of an iPhone session ends
    // only what that engine still ran, and counts when it ran something that did not go.
    if (!androidSession && !iPhoneConfirmed) {
        return StopOutcome{false, m_engine.health().technical};
    }
    return StopOutcome{androidStop.confirmed, androidStop.failure};
}

// ---- the Android phones owed a stop -------------------------------------------------------------------------------

void SessionGate::oweStop(const QString& serial)
{
    // A failure is told as that of any save.
    (void)m_store.oweAndroidStop(serial);
}

void SessionGate::settleStop(const QString& serial)
{
    m_store.settleAndroidStop(serial);
}

bool listedReady(const QList<ListedAndroidDevice>& listed, const QString& serial)
{
    return std::any_of(listed.cbegin(), listed.cend(), [&](const ListedAndroidDevice& phone) {
        return phone.serial == serial && phone.readyForCommands();
    });
}

void showStopEnd(SessionReports& reports, const StopOutcome& outcome, const Banner& confirmedBanner)
{
    if (outcome.confirmed) {
        reports.reportBanner(confirmedBanner);
        return;
    }
    if (!outcome.cause.isEmpty()) {
        reports.reportTechnical(outcome.cause);
    }
    reports.reportBanner(Banner::unconfirmed());
}

} // namespace quillo
