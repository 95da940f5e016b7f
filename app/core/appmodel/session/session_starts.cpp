#include "app/core/appmodel/session/session_starts.h"

#include "app/core/appmodel/attempt.h"
#include "app/core/appmodel/detached_task.h"
#include "app/core/appmodel/error_explanation.h"
#include "app/core/appmodel/pace_rules.h"
#include "app/core/appmodel/session/route_motion.h"
#include "app/core/appmodel/session/session_gate.h"
#include "app/core/appmodel/session/session_host.h"
#include "app/core/appmodel/session/session_joystick.h"
#include "app/core/appmodel/session/session_motion.h"
#include "app/core/appmodel/session/session_recovery.h"
#include "app/core/appmodel/session/session_reports.h"
#include "app/core/appmodel/session/session_rules.h"
#include "app/core/appmodel/session/session_texts.h"

#include <QPointer>

namespace quillo {

namespace {

const QString kJoystickReadySubtitle = QStringLiteral("Ready \u00B7 Drag directional pad to move");
constexpr double kJoystickStartSpan = 0.006; // degrees of map around a new Move Freely session

} // namespace

SessionStarts::SessionStarts(SessionContext& session)
    : m_session(session)
{}

// ---- the three kinds ------------------------------------------------------------------------------------------------

void SessionStarts::changeLocation()
{
    const SessionHost& host = m_session.host;
    const std::optional<ConnectedPhone>& shownPhone = host.phone();
    if (!canChangeLocation(host.phase(), host.busy(), host.selected()) || m_session.gate.startsRefused() ||
        !shownPhone) {
        return;
    }
    const Place place = *host.selected();
    const ConnectedPhone phone = *shownPhone;
    const auto fullStart = [&](bool hadSession) {
        // The end is fixed when the change is requested; the start when the phone has confirmed.
        launchStart(SessionStart{StartKind::location, phone, place, sessionEndTime(), hadSession, QString()},
                    QStringLiteral("Changing location to ") + place.title + QStringLiteral("…"));
    };
    if (!m_session.record.session()) {
        fullStart(false);
        return;
    }
    // Already live: move the running session over the open channel.
    m_session.motion.stop();
    m_session.joystick.letGo();
    if (!moveLiveSession(phone, place)) {
        fullStart(true);
        return;
    }
    m_session.record.moveTo(place); // a timed session keeps its start and end
    m_session.record.remember(place);
    m_session.record.persist(m_session.motion);
    m_session.reports.askMapFocus();
    m_session.reports.reportBanner(Banner::info(QStringLiteral("Location changed to ") + place.title));
    m_session.reports.askBannerDismiss();
}

bool SessionStarts::moveLiveSession(const ConnectedPhone& phone, const Place& place)
{
    if (phone.platform != DevicePlatform::android) {
        return m_session.engine.liveChannelOpen() && m_session.engine.writeLive(place.latitude, place.longitude);
    }
    return m_session.androidEngine.enqueueLiveUpdate(phone.udid, place.latitude, place.longitude, place.title);
}

void SessionStarts::startRoute()
{
    const SessionHost& host = m_session.host;
    const bool allowed =
        canStartRoute(host.phase(), host.routeStops().size(), host.busy(), m_session.record.session().has_value(),
                      paceSpeed(host.pace(), host.customKmh()));
    if (!allowed || !host.phone() || m_session.gate.startsRefused()) {
        return;
    }
    const QList<Place>& stops = host.routeStops();
    SessionStart start{StartKind::route, *host.phone(), stops.front(), sessionEndTime(), false, stops.back().title};
    launchStart(std::move(start), QStringLiteral("Starting route simulation\u2026"));
}

void SessionStarts::startJoystickSession()
{
    const SessionHost& host = m_session.host;
    if (host.busy() != Busy::idle || !canUseJoystick(host.phase()) || !host.phone() || m_session.record.session() ||
        m_session.gate.startsRefused()) {
        return;
    }
    Place place;
    if (host.selected()) {
        place = *host.selected();
    } else if (!host.routeStops().isEmpty()) {
        place = host.routeStops().front();
    } else {
        place = Place::picked(host.mapRegion().centerLatitude, host.mapRegion().centerLongitude);
    }
    m_session.reports.reportSelected(place);
    launchStart(SessionStart{StartKind::joystick, *host.phone(), place, sessionEndTime(), false, QString()},
                QStringLiteral("Starting Move Freely\u2026"));
}

// ---- one start ----------------------------------------------------------------------------------------------------

void SessionStarts::launchStart(SessionStart start, const QString& workingText)
{
    m_session.reports.reportBusy(Busy::changing);
    m_session.reports.reportBanner(Banner::working(workingText));
    if (start.kind == StartKind::route) {
        m_session.motion.prepareRouteStart();
    }
    const char* what = start.kind == StartKind::location ? "the location start"
                       : start.kind == StartKind::route  ? "the route start"
                                                         : "the Move Freely start";
    detach(runStart(std::move(start)), what);
}

QCoro::Task<> SessionStarts::runStart(SessionStart start)
{
    QPointer<SessionStarts> self(this);
    // A change of a live session's place that falls back to a full start: the session keeps the phone if it fails.
    const bool heldBySession = m_session.record.session() && m_session.record.androidSerial() == start.phone.udid;
    const Attempt started = co_await attempt(m_session.gate.start(
        start.phone, start.place, heldBySession ? SessionGate::Holder::liveSession : SessionGate::Holder::nobody));
    if (!self) {
        co_return;
    }
    if (m_session.gate.startsRefused()) {
        if (start.kind == StartKind::joystick) {
            m_session.joystick.release();
        }
        abandonStart();
        co_return;
    }
    if (!started.succeeded()) {
        failStart(start.kind, started.failure);
        co_return;
    }
    confirmStart(start);
    // The first move of a session that starts steering goes at once.
    if (start.kind == StartKind::joystick && m_session.motion.motion().is(MotionMode::Kind::joystick)) {
        co_await m_session.motion.step(m_session.timing.motionStepSeconds);
    }
}

void SessionStarts::confirmStart(const SessionStart& start)
{
    Place shown = start.place;
    if (start.kind == StartKind::route) {
        shown.title = QStringLiteral("To ") + start.destinationTitle;
        shown.subtitle = routeStartSubtitle(m_session.host.routeStops().size(), m_session.host.pace());
    } else if (start.kind == StartKind::joystick) {
        shown.subtitle = kJoystickReadySubtitle;
    }
    m_session.record.begin(LiveSession{shown, m_session.host.currentTime(), start.endTime}, start.phone);
    switch (start.kind) {
    case StartKind::location:
        m_session.motion.settleLocationStart(start.hadSession);
        break;
    case StartKind::route:
        m_session.motion.settleRouteStart();
        m_session.recovery.resetFailedAttempts();
        break;
    case StartKind::joystick:
        m_session.motion.settleJoystickStart(m_session.joystick.joystickBearing(),
                                             m_session.joystick.joystickFraction());
        m_session.recovery.resetFailedAttempts();
        break;
    }
    m_session.record.remember(start.place);
    m_session.record.persist(m_session.motion);
    if (start.kind == StartKind::joystick) {
        m_session.reports.reportMapRegion(
            regionAround(start.place.latitude, start.place.longitude, kJoystickStartSpan));
        m_session.motion.countMove();
    }
    if (start.kind != StartKind::location) {
        m_session.motion.beginLoop();
    }
    m_session.reports.reportBusy(Busy::idle);
    m_session.reports.reportBanner(std::nullopt);
}

void SessionStarts::failStart(StartKind kind, const std::exception_ptr& failure)
{
    // The stick lets go; the Auto-Move lock is the user's setting and stays.
    if (kind == StartKind::joystick) {
        m_session.joystick.release();
    }
    m_session.reports.reportBusy(Busy::idle);
    if (kind != StartKind::location) {
        m_session.motion.hold();
    }
    const QString sentence = explainFailure(failure, m_session.host.phone());
    m_session.reports.reportTechnical(sentence);
    m_session.reports.reportBanner(Banner::failed(sentence));
}

void SessionStarts::abandonStart()
{
    m_session.motion.hold();
    m_session.reports.reportBusy(Busy::idle);
    m_session.reports.reportBanner(std::nullopt);
}

std::optional<QDateTime> SessionStarts::sessionEndTime() const
{
    return quillo::sessionEndTime(m_session.host.currentTime(), m_session.host.length(), m_session.host.customHours(),
                                  m_session.host.customMinutes());
}

} // namespace quillo
