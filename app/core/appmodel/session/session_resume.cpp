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

SessionResume::SessionResume(const SessionHost& host, SessionReports& reports, const Store& store,
                             SessionRecord& record, SessionGate& gate, SessionMotion& motion)
    : m_host(host)
    , m_reports(reports)
    , m_store(store)
    , m_record(record)
    , m_gate(gate)
    , m_motion(motion)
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
    const std::optional<StoredSession> stored = m_store.session();
    if (!stored) {
        co_return;
    }
    if (storedSessionEnded(*stored)) {
        settleEndedStoredSession(*stored);
        co_return;
    }
    if (!m_host.phone()) {
        co_return;
    }
    const ConnectedPhone phone = *m_host.phone();
    // A phone owed a stop by another session takes that stop; this session never resumes on it.
    const bool storedOnThisPhone = stored->platform == phone.platform && stored->udid == phone.udid;
    if (phone.platform == DevicePlatform::android && strandedAndroid().contains(phone.udid) && !storedOnThisPhone) {
        co_return;
    }
    co_await resume(phone, *stored);
}

bool SessionResume::mayOffer() const
{
    return m_host.phase().is(DevicePhase::Kind::ready) && !m_record.session() && m_host.busy() == Busy::idle &&
           !m_resumeStarted && !m_gate.startsRefused();
}

void SessionResume::settleEndedStoredSession(const StoredSession& stored)
{
    // A file that records no phone: the Android phone shown is taken for the one that held the session.
    const std::optional<ConnectedPhone>& shown = m_host.phone();
    if (!stored.platform && strandedAndroid().isEmpty() && shown && shown->platform == DevicePlatform::android) {
        m_gate.oweStop(shown->udid);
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
    m_reports.reportBusy(Busy::changing);
    m_reports.reportBanner(Banner::working(QStringLiteral("Resuming previous session…")));
    const Attempt resumed = co_await attempt(m_gate.start(phone, stored.place));
    if (!self) {
        co_return;
    }
    if (m_gate.startsRefused()) {
        abandonResume();
        co_return;
    }
    if (!resumed.succeeded()) {
        m_reports.reportBusy(Busy::idle);
        m_record.store(std::nullopt);
        const QString sentence = explainFailure(resumed.failure, m_host.phone());
        m_reports.reportTechnical(sentence);
        m_reports.reportBanner(Banner::failed(QStringLiteral("Could not resume previous session. ") + sentence));
        co_return;
    }
    takeUp(stored, phone);
    m_reports.reportSelected(stored.place);
    m_reports.askMapFocus();
    m_reports.reportBusy(Busy::idle);
    m_reports.reportBanner(Banner::info(QStringLiteral("Previous session resumed.")));
    m_reports.askBannerDismiss();
    m_reports.askResumedRoadLookup();
}

void SessionResume::takeUp(const StoredSession& stored, const ConnectedPhone& phone)
{
    m_record.begin(LiveSession{stored.place, stored.startedAt, stored.expiresAt}, phone);
    // The phone that now holds it, which a file an older app wrote does not name: a launch after a crash gives that
    // phone its stop, or resumes the session on it.
    StoredSession held = stored;
    held.udid = phone.udid;
    held.platform = phone.platform;
    if (held != stored) {
        m_record.store(held);
    }
    m_reports.reportRouteStopsResumed(stored.stops.value_or(QList<Place>{}));
    m_motion.resumeDistance(stored.traveledMeters.value_or(0.0));
    if (stored.pace) {
        m_reports.reportPaceResumed(*stored.pace);
    }
    if (m_host.pace() == TravelPace::custom && stored.paceMetersPerSecond && *stored.paceMetersPerSecond > 0) {
        // std::round takes halves away from zero.
        m_reports.reportCustomKmhResumed(std::max(1.0, std::round(*stored.paceMetersPerSecond * 3.6)));
    }

    // A route goes on when distance is left on the straight segments between its stops. The road path is looked
    // up once the session runs, as after an edit, and the motion takes it up when it comes: a restore, an expiry
    // or a quit never waits for the lookup.
    m_reports.reportRoadPathCleared();
    const QList<Coordinate> straight = PlaceList::coordinates(m_host.routeStops());
    const double traveled = m_motion.traveledMeters();
    const bool continueRoute =
        stored.motion == QStringLiteral("route") && m_host.routeStops().size() >= 2 && traveled < Geo::length(straight);
    // The direction of travel from the stored place, so that the first step continues where the phone is.
    m_motion.resumeMotion(continueRoute,
                          continueRoute && travelsBackwards(straight, traveled, stored.place.coordinate()));
}

void SessionResume::abandonResume()
{
    m_motion.cancelLoop();
    m_motion.hold();
    m_record.clear();
    m_reports.reportBusy(Busy::idle);
    m_reports.reportBanner(std::nullopt);
}

bool SessionResume::storedSessionEnded(const StoredSession& stored) const
{
    return stored.ending || (stored.expiresAt && *stored.expiresAt <= m_host.currentTime());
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
    m_record.store(std::nullopt);
    if (stored.ending) {
        return; // the user quit: a quit leaves nothing to say at the next launch
    }
    m_reports.reportBanner(Banner::info(QStringLiteral("Previous timed session expired while Quillo was closed.")));
    m_reports.askBannerDismiss();
}

// ---- Android phones left on their test location -------------------------------------------------------------------

QStringList SessionResume::strandedAndroid() const
{
    QStringList stranded = m_gate.androidStopsOwed();
    // The live session's own phone is ended by that session's stops.
    if (const std::optional<QString> held = m_record.session() ? m_record.androidSerial() : std::nullopt) {
        stranded.removeAll(*held);
    }
    // A start on the phone is under way: it waits for any stop of that phone, and then holds the phone itself.
    if (const std::optional<QString>& starting = m_gate.androidStarting()) {
        stranded.removeAll(*starting);
    }
    return stranded;
}

bool SessionResume::strandedStopsDue() const
{
    const QDateTime now = m_host.currentTime();
    const QStringList stranded = strandedAndroid();
    return !m_gate.startsRefused() && m_strandedStops.runningCount() < StrandedStopSchedule::mostAtOnce &&
           std::any_of(stranded.cbegin(), stranded.cend(), [&](const QString& serial) {
               return m_strandedStops.due(serial, now) && !m_gate.androidStopRunning(serial);
           });
}

void SessionResume::stopStrandedAndroid(const QList<ListedAndroidDevice>& listed)
{
    if (m_gate.startsRefused()) {
        return; // the quit or the update's restore gives them their try
    }
    QStringList ready;
    for (const QString& serial : strandedAndroid()) {
        // A stop of the phone already under way (a session's, which a refusal may have left owing) is its try.
        if (listedReady(listed, serial) && !m_gate.androidStopRunning(serial)) {
            ready.append(serial);
        }
    }
    for (const QString& serial : m_strandedStops.begin(ready, m_host.currentTime())) {
        detach(stopStranded(serial), "the stop of an Android phone left on its test location");
    }
}

QCoro::Task<> SessionResume::stopStranded(QString serial)
{
    QPointer<SessionResume> self(this);
    const std::optional<StoredSession> stored = m_store.session();
    const bool heldEndedSession = stored && storedSessionEnded(*stored) && heldByStrandedAndroid(*stored);
    const AndroidStopResult stop = co_await m_gate.stopAndroid(serial);
    if (!self) {
        co_return;
    }
    m_strandedStops.end(serial, stop.confirmed, m_host.currentTime());
    if (!stop.confirmed) {
        // Still on its simulated location: tried again after a pause, at the quit or after the next launch.
        m_reports.reportTechnical(stop.failure);
        if (!m_strandedRefusalShown) {
            m_strandedRefusalShown = true;
            m_reports.reportBanner(Banner::unconfirmed());
        }
        co_return;
    }
    if (heldEndedSession && stored == m_store.session() && !heldByStrandedAndroid(*stored)) {
        forgetEndedStoredSession(*stored);
    }
}

} // namespace quillo
