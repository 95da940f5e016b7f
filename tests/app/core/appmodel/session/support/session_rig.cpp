/*
 * Sets up the live session with the fake host and scripted engines, and plays the model's steps
 * around it. The store and the host both read the rig's `now` through lambdas, but the host's
 * `now()` only changes when `renewNow` runs, which `tick` does before the session's turn. `goLive`
 * reads the shown phone, so `showReadyPhone` (or `host.showPhone`) must come first. It then starts
 * the record directly and sets both fake engines to the state a confirmed start leaves.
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

// ---- the rig ------------------------------------------------------------------------------------------------------

SessionRig::SessionRig(const std::function<void(Store&)>& prepare, AppModelTiming t)
    : timing(t)
    , store(folder.path(), [this] { return now; })
    , host(store, [this] { return now; })
    , lifecycle(host, host, store, engine, android, timing)
{
    // The prepare step edits the store only after every member is built. The host reads length,
    // custom hours and minutes and drift from the store each time it is asked, so these edits are
    // seen.
    if (prepare) {
        prepare(store);
    }
}

void SessionRig::showReadyPhone(DevicePlatform platform)
{
    const ConnectedPhone phone = readyPhone(platform);
    if (platform == DevicePlatform::android) {
        listAndroidPhoneOnce(android, phone.udid); // as a phone shown ready is listed by adb
    }
    host.showPhone(phone);
    host.setPhase(DevicePhase::ready());
}

void SessionRig::goLive(const Place& place, std::optional<QDateTime> expiresAt)
{
    // Dereferenced without a check: a phone must already be shown.
    const ConnectedPhone& phone = *host.phone();
    SessionProbe::record(lifecycle).begin(LiveSession{place, now, expiresAt}, phone);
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
    // The renewal comes first so that the session's tick reads the moved clock rather than the
    // previous `now`.
    host.renewNow();
    lifecycle.clockTick();
}

QCoro::Task<> SessionRig::pollFindingThePhone()
{
    lifecycle.phoneFound();
    co_await lifecycle.maybeResume();
}

QCoro::Task<> SessionRig::pollFindingNoPhone()
{
    // True means the session counted the poll as missed; the phone and phase then stay as they
    // were.
    const bool missed = co_await lifecycle.missPoll();
    if (missed) {
        co_return;
    }
    host.showPhone(std::nullopt);
    host.setPhase(DevicePhase::noDevice());
}

} // namespace coretest
