#include "session_rig.h"

#include "app/core/appmodel/error_explanation.h"
#include "app/core/appmodel/pace_rules.h"
#include "app/core/model/place_list.h"

using namespace quillo;

namespace coretest {

// ---- the fake host ------------------------------------------------------------------------------------------------

FakeSessionHost::FakeSessionHost(Store& store, std::function<QDateTime()> clock)
    : m_store(store)
    , m_clock(std::move(clock))
    , m_now(m_clock())
{}

QString FakeSessionHost::explain(const std::exception_ptr& failure) const
{
    return explainFailureText(failureDescription(failure), m_phone);
}

QList<Coordinate> FakeSessionHost::activeRouteCoordinates() const
{
    return PlaceList::coordinates(m_routeStops);
}

double FakeSessionHost::paceSpeed() const
{
    return quillo::paceSpeed(m_pace, m_customKmh);
}

QString FakeSessionHost::paceKmhLabel() const
{
    return quillo::paceKmhLabel(m_pace, m_customKmh);
}

bool FakeSessionHost::canStartRoute() const
{
    return m_phase.is(DevicePhase::Kind::ready) && m_routeStops.size() >= 2 && m_busy == Busy::idle &&
           !(m_lifecycle && m_lifecycle->session());
}

void FakeSessionHost::storeSession(const std::optional<StoredSession>& stored)
{
    m_store.setSession(stored);
    m_store.save();
}

void FakeSessionHost::storeSessionInBackground(const StoredSession& stored)
{
    m_store.setSession(stored);
    m_store.saveInBackground();
}

// ---- the rig ------------------------------------------------------------------------------------------------------

SessionRig::SessionRig(const std::function<void(Store&)>& prepare, AppModelTiming t)
    : timing(t)
    , store(folder.path(), [this] { return now; })
    , host(store, [this] { return now; })
    , lifecycle(host, engine, android, timing)
{
    if (prepare) {
        prepare(store);
    }
    host.attach(lifecycle);
}

void SessionRig::showReadyPhone(DevicePlatform platform)
{
    host.showPhone(readyPhone(platform));
    host.setPhase(DevicePhase::ready());
}

void SessionRig::goLive(const Place& place, std::optional<QDateTime> expiresAt)
{
    const ConnectedPhone& phone = *host.phone();
    lifecycle.beginSession(LiveSession{place, now, expiresAt}, phone);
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
    host.renewNow();
    lifecycle.clockTick();
}

QCoro::Task<> SessionRig::pollFindingThePhone()
{
    lifecycle.resetMissedPolls();
    co_await lifecycle.maybeResume();
}

QCoro::Task<> SessionRig::pollFindingNoPhone()
{
    if (lifecycle.missedPollCounts()) {
        co_await lifecycle.countMissedPoll();
        co_return;
    }
    host.showPhone(std::nullopt);
    host.setPhase(DevicePhase::noDevice());
    lifecycle.resetMissedPolls();
}

} // namespace coretest
