/*
 * Implements the fake host and the rig that wires it to the session class. The store, the host and
 * the session all read the rig's `now` field through lambdas, so a test that moves `now` moves
 * every clock they see, while the host's `now()` changes only when `renewNow` copies it. The rig
 * builds the session, lets `prepare` edit the store, then has the host follow the session's
 * signals. `showReadyPhone` must come before `goLive`, which reads the shown phone and sets the
 * fake engines as a confirmed start leaves them.
 */
#include "session_rig.h"

using namespace quillo;

namespace coretest {

// ---- the fake host ------------------------------------------------------------------------------------------------

FakeSessionHost::FakeSessionHost(Store& store, std::function<QDateTime()> clock)
    : m_store(store)
    , m_clock(std::move(clock))
    , m_now(m_clock())
{}

// Each signal the session reports on writes the matching host field, so a test reading the host
// sees the latest value reported.
void FakeSessionHost::follow(const SessionLifecycle& lifecycle)
{
    QObject::connect(&lifecycle, &SessionLifecycle::phaseReported,
                     [this](const DevicePhase& value) { m_phase = value; });
    QObject::connect(&lifecycle, &SessionLifecycle::busyReported, [this](Busy value) { m_busy = value; });
    QObject::connect(&lifecycle, &SessionLifecycle::bannerReported,
                     [this](const std::optional<Banner>& value) { m_banner = value; });
    QObject::connect(&lifecycle, &SessionLifecycle::technicalReported,
                     [this](const QString& value) { m_technical = value; });
    QObject::connect(&lifecycle, &SessionLifecycle::selectedReported,
                     [this](const Place& value) { m_selected = value; });
    QObject::connect(&lifecycle, &SessionLifecycle::mapRegionReported,
                     [this](const MapRegion& value) { m_mapRegion = value; });
    QObject::connect(&lifecycle, &SessionLifecycle::routeStopsResumed,
                     [this](const QList<Place>& value) { m_routeStops = value; });
    QObject::connect(&lifecycle, &SessionLifecycle::paceResumed, [this](TravelPace value) { m_pace = value; });
    QObject::connect(&lifecycle, &SessionLifecycle::customKmhResumed, [this](double value) { m_customKmh = value; });
}

// ---- the rig ------------------------------------------------------------------------------------------------------

SessionRig::SessionRig(const std::function<void(Store&)>& prepare, AppModelTiming t)
    : timing(t)
    , store(folder.path(), [this] { return now; })
    , host(store, [this] { return now; })
    , lifecycle(host, store, engine, android, timing)
{
    // `prepare` defaults to empty and is skipped then; when given, it edits the store after the
    // session has been constructed.
    if (prepare) {
        prepare(store);
    }
    host.follow(lifecycle);
}

void SessionRig::showReadyPhone(DevicePlatform platform)
{
    // The phone is shown before the phase turns ready, so a reader of the ready phase always finds
    // a phone.
    const ConnectedPhone phone = readyPhone(platform);
    if (platform == DevicePlatform::android) {
        listAndroidPhoneOnce(android, phone.udid); // as a phone shown ready is listed by adb
    }
    host.showPhone(phone);
    host.setPhase(DevicePhase::ready());
}

void SessionRig::goLive(const Place& place, std::optional<QDateTime> expiresAt)
{
    // Dereferences the shown phone, so a phone must already be shown, as `showReadyPhone` leaves
    // it; the session starts at the rig's current `now`.
    const ConnectedPhone& phone = *host.phone();
    SessionProbe::beginSession(lifecycle, LiveSession{place, now, expiresAt}, phone);
    // An Android phone is also marked as held and as the active serial on the fake adb engine.
    if (phone.platform == DevicePlatform::android) {
        android.holding.insert(phone.udid);
        android.activeSerial = phone.udid;
    }
    engine.channelOpen = true;
    engine.holdsLocation = true;
    engine.currentHealth = EngineHealth{true, true, false, {}};
}

Place SessionRig::place(const QString& title, double latitude, double longitude) const
{
    return testPlace(title, latitude, longitude);
}

void SessionRig::tick()
{
    // `now` is renewed first so the session's tick reads this tick's time, not the previous one.
    host.renewNow();
    lifecycle.clockTick();
}

QCoro::Task<> SessionRig::pollFindingThePhone()
{
    // Misses are counted afresh before the stored session is offered.
    lifecycle.resetMissedPolls();
    co_await lifecycle.maybeResume();
}

QCoro::Task<> SessionRig::pollFindingNoPhone()
{
    // `true` means the miss still counts, and the phone stays shown; only `false` clears the phone
    // and sets the no-device phase.
    const bool missed = co_await lifecycle.missPoll();
    if (missed) {
        co_return;
    }
    host.showPhone(std::nullopt);
    host.setPhase(DevicePhase::noDevice());
}

} // namespace coretest
