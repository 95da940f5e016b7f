#include "app/core/appmodel/session/session_resume.h"

#include "app/core/appmodel/attempt.h"
#include "app/core/appmodel/detached_task.h"
#include "app/core/appmodel/error_explanation.h"
#include "app/core/appmodel/session/session_gate.h"
#include "app/core/appmodel/session/session_host.h"
#include "app/core/appmodel/session/session_motion.h"
#include "app/core/appmodel/session/session_record.h"
#include "app/core/appmodel/session/session_reports.h"
#include "app/core/model/place_list.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace quillo {

namespace {

// Whether the position lies on the reversed path rather than the forward one at that distance.
bool travelsBackwards(const QList<Coordinate>& path, double traveled, const Coordinate& position)
{
    QList<Coordinate> reversed(path.rbegin(), path.rend());
    const double forwardGap = Geo::distance(Geo::along(path, traveled).coordinate, position);
    const double backwardGap = Geo::distance(Geo::along(reversed, traveled).coordinate, position);
    return backwardGap < forwardGap;
}

} // namespace

SessionResume::SessionResume(SessionContext& session)
    : m_session(session)
{}

// ---- the stored session -------------------------------------------------------------------------------------------

QCoro::Task<> SessionResume::maybeResume()
{
    // A quit or update under way has stopped the phone for good; the offer waits for the next launch.
    if (!mayOffer()) {
        co_return;
    }
    // Offered once per run, whether or not a session was stored.
    m_resumeStarted = true;
    const std::optional<StoredSession> stored = m_session.store.session();
    if (!stored) {
        co_return;
    }
    if (storedSessionEnded(*stored)) {
        settleEndedStoredSession(*stored);
        co_return;
    }
    if (!m_session.host.phone()) {
        co_return;
    }
    const ConnectedPhone phone = *m_session.host.phone();
    // A phone owed a stop by another session takes that stop; this session never resumes on it.
    const bool storedOnThisPhone = stored->platform == phone.platform && stored->udid == phone.udid;
    if (phone.platform == DevicePlatform::android && strandedAndroid().contains(phone.udid) && !storedOnThisPhone) {
        co_return;
    }
    co_await resume(phone, *stored);
}

bool SessionResume::mayOffer() const
{
    return m_session.host.phase().is(DevicePhase::Kind::ready) && !m_session.record.session() &&
           m_session.host.busy() == Busy::idle && !m_resumeStarted && !m_session.gate.startsRefused();
}

void SessionResume::settleEndedStoredSession(const StoredSession& stored)
{
    // A file that records no phone: the Android phone shown is taken for the one that held the session.
    const std::optional<ConnectedPhone>& shown = m_session.host.phone();
    if (!stored.platform && strandedAndroid().isEmpty() && shown && shown->platform == DevicePlatform::android) {
        m_session.gate.oweStop(shown->udid);
    }
    // An Android phone keeps its test provider when Quillo ended without its quit: the session is over only
    // once that phone has taken its stop, which the poll gives it as soon as `adb` lists it.
    if (!heldByStrandedAndroid(stored)) {
        forgetEndedStoredSession(stored);
    }
}

QCoro::Task<> SessionResume::resume(ConnectedPhone phone, StoredSession stored)
{
    QPointer<SessionResume> self(this);
    m_session.reports.reportBusy(Busy::changing);
    m_session.reports.reportBanner(Banner::working(QStringLiteral("Resuming previous session…")));
    const Attempt resumed = co_await attempt(m_session.gate.start(phone, stored.place));
    if (!self) {
        co_return;
    }
    if (m_session.gate.startsRefused()) {
        abandonResume();
        co_return;
    }
    if (!resumed.succeeded()) {
        m_session.reports.reportBusy(Busy::idle);
        m_session.record.store(std::nullopt);
        const QString sentence = explainFailure(resumed.failure, m_session.host.phone());
        m_session.reports.reportTechnical(sentence);
        m_session.reports.reportBanner(
            Banner::failed(QStringLiteral("Could not resume previous session. ") + sentence));
        co_return;
    }
    takeUp(stored, phone);
    m_session.reports.reportSelected(stored.place);
    m_session.reports.askMapFocus();
    m_session.reports.reportBusy(Busy::idle);
    m_session.reports.reportBanner(Banner::info(QStringLiteral("Previous session resumed.")));
    m_session.reports.askBannerDismiss();
    m_session.reports.askResumedRoadLookup();
}

void SessionResume::takeUp(const StoredSession& stored, const ConnectedPhone& phone)
{
    m_session.record.begin(LiveSession{stored.place, stored.startedAt, stored.expiresAt}, phone);
    // The phone that now holds it, which a file an older app wrote does not name: a launch after a crash gives that
    // phone its stop, or resumes the session on it.
    StoredSession held = stored;
    held.udid = phone.udid;
    held.platform = phone.platform;
    if (held != stored) {
        m_session.record.store(held);
    }
    m_session.reports.reportRouteStopsResumed(stored.stops.value_or(QList<Place>{}));
    m_session.motion.resumeDistance(stored.traveledMeters.value_or(0.0));
    if (stored.pace) {
        m_session.reports.reportPaceResumed(*stored.pace);
    }
    if (m_session.host.pace() == TravelPace::custom && stored.paceMetersPerSecond && *stored.paceMetersPerSecond > 0) {
        // std::round takes halves away from zero.
        m_session.reports.reportCustomKmhResumed(std::max(1.0, std::round(*stored.paceMetersPerSecond * 3.6)));
    }

    // A route goes on when distance is left on the straight segments between its stops. The road path is looked
    // up once the session runs, as after an edit, and the motion takes it up when it comes: a restore, an expiry
    // or a quit never waits for the lookup.
    m_session.reports.reportRoadPathCleared();
    const QList<Coordinate> straight = PlaceList::coordinates(m_session.host.routeStops());
    const double traveled = m_session.motion.traveledMeters();
    const bool continueRoute = stored.motion == QStringLiteral("route") && m_session.host.routeStops().size() >= 2 &&
                               traveled < Geo::length(straight);
    // The direction of travel from the stored place, so that the first step continues where the phone is.
    m_session.motion.resumeMotion(continueRoute,
                                  continueRoute && travelsBackwards(straight, traveled, stored.place.coordinate()));
}

void SessionResume::abandonResume()
{
    m_session.motion.cancelLoop();
    m_session.motion.hold();
    m_session.record.clear();
    m_session.reports.reportBusy(Busy::idle);
    m_session.reports.reportBanner(std::nullopt);
}

bool SessionResume::storedSessionEnded(const StoredSession& stored) const
{
    return stored.ending || (stored.expiresAt && *stored.expiresAt <= m_session.host.currentTime());
}

bool SessionResume::heldByStrandedAndroid(const StoredSession& stored) const
{
    const QStringList stranded = strandedAndroid();
    // A file without the phone is the one the stranded phone was taken for; every session of this run records it.
    if (!stored.platform) {
        return !stranded.isEmpty();
    }
    return *stored.platform == DevicePlatform::android && stored.udid && stranded.contains(*stored.udid);
}

void SessionResume::forgetEndedStoredSession(const StoredSession& stored)
{
    m_session.record.store(std::nullopt);
    if (stored.ending) {
        return; // the user quit: a quit leaves nothing to say at the next launch
    }
    m_session.reports.reportBanner(
        Banner::info(QStringLiteral("Previous timed session expired while Quillo was closed.")));
    m_session.reports.askBannerDismiss();
}

// ---- Android phones left on their test location -------------------------------------------------------------------

QStringList SessionResume::strandedAndroid() const
{
    QStringList stranded = m_session.gate.androidStopsOwed();
    // The live session's own phone is ended by that session's stops.
    if (const std::optional<QString> held =
            m_session.record.session() ? m_session.record.androidSerial() : std::nullopt) {
        stranded.removeAll(*held);
    }
    // A start on the phone is under way: it waits for any stop of that phone, and then holds the phone itself.
    if (const std::optional<QString>& starting = m_session.gate.androidStarting()) {
        stranded.removeAll(*starting);
    }
    return stranded;
}

bool SessionResume::strandedStopsDue() const
{
    const QDateTime now = m_session.host.currentTime();
    const QStringList stranded = strandedAndroid();
    return !m_session.gate.startsRefused() && m_strandedStops.runningCount() < StrandedStopSchedule::mostAtOnce &&
           std::any_of(stranded.cbegin(), stranded.cend(), [&](const QString& serial) {
               return m_strandedStops.due(serial, now) && !m_session.gate.androidStopRunning(serial);
           });
}

void SessionResume::stopStrandedAndroid(const QList<ListedAndroidDevice>& listed)
{
    if (m_session.gate.startsRefused()) {
        return; // the quit or the update's restore gives them their try
    }
    QStringList ready;
    for (const QString& serial : strandedAndroid()) {
        // A stop of the phone already under way (a session's, which a refusal may have left owing) is its try.
        if (listedReady(listed, serial) && !m_session.gate.androidStopRunning(serial)) {
            ready.append(serial);
        }
    }
    for (const QString& serial : m_strandedStops.begin(ready, m_session.host.currentTime())) {
        detach(stopStranded(serial), "the stop of an Android phone left on its test location");
    }
}

QCoro::Task<> SessionResume::stopStranded(QString serial)
{
    QPointer<SessionResume> self(this);
    const std::optional<StoredSession> stored = m_session.store.session();
    const bool heldEndedSession = stored && storedSessionEnded(*stored) && heldByStrandedAndroid(*stored);
    const AndroidStopResult stop = co_await m_session.gate.stopAndroid(serial);
    if (!self) {
        co_return;
    }
    m_strandedStops.end(serial, stop.confirmed, m_session.host.currentTime());
    if (!stop.confirmed) {
        // Still on its simulated location: tried again after a pause, at the quit or after the next launch.
        m_session.reports.reportTechnical(stop.failure);
        if (!m_strandedRefusalShown) {
            m_strandedRefusalShown = true;
            m_session.reports.reportBanner(Banner::unconfirmed());
        }
        co_return;
    }
    if (heldEndedSession && stored == m_session.store.session() && !heldByStrandedAndroid(*stored)) {
        forgetEndedStoredSession(*stored);
    }
}

} // namespace quillo
