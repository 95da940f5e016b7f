/*
 * Carries out the three kinds of start. Each entry checks the rules, builds a SessionStart and
 * hands it to launchStart, which marks the model busy with a working banner and leaves runStart
 * running. runStart waits for the gate to start the phone, then abandons the start if starts were
 * refused meanwhile, reports a failure, or confirms. confirmStart records and stores the session
 * and settles its motion before freeing the model. A change on a live session tries the open
 * channel first.
 */
#include "app/core/appmodel/session/session_lifecycle.h"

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

// ---- the three kinds ------------------------------------------------------------------------------------------------

void SessionLifecycle::changeLocation()
{
    const SessionHost& host = m_host;
    const std::optional<ConnectedPhone>& shownPhone = host.phone();
    // Beyond the shared rules, a refused gate or a missing phone stops any change.
    if (!canChangeLocation(host.phase(), host.busy(), host.selected()) || m_gate.startsRefused() || !shownPhone) {
        return;
    }
    const Place place = *host.selected();
    const ConnectedPhone phone = *shownPhone;
    // Captures place and phone by reference; it is only called within this function, and
    // launchStart copies them into its SessionStart.
    const auto fullStart = [&](bool hadSession) {
        // The end is fixed when the change is requested; the start when the phone has confirmed.
        launchStart(SessionStart{StartKind::location, phone, place, sessionEndTime(), hadSession, QString()},
                    QStringLiteral("Changing location to ") + place.title + QStringLiteral("…"));
    };
    if (!m_record.session()) {
        fullStart(false);
        return;
    }
    // Already live: move the running session over the open channel.
    m_motion.stop();
    m_joystick.letGo();
    // When the channel is gone or refuses, a full start replaces the session; hadSession true
    // tells settleLocationStart that one was live.
    if (!moveLiveSession(phone, place)) {
        fullStart(true);
        return;
    }
    m_record.moveTo(place); // a timed session keeps its start and end
    m_record.remember(place);
    m_record.persist(m_motion);
    m_reports.askMapFocus();
    m_reports.reportBanner(Banner::info(QStringLiteral("Location changed to ") + place.title));
    m_reports.askBannerDismiss();
}

bool SessionLifecycle::moveLiveSession(const ConnectedPhone& phone, const Place& place)
{
    // A phone other than Android writes over the live channel, which must still be open; Android
    // queues the update on its engine under the phone's serial.
    if (phone.platform != DevicePlatform::android) {
        return m_engine.liveChannelOpen() && m_engine.writeLive(place.latitude, place.longitude);
    }
    return m_androidEngine.enqueueLiveUpdate(phone.udid, place.latitude, place.longitude, place.title);
}

void SessionLifecycle::startRoute()
{
    const SessionHost& host = m_host;
    // The speed comes from the chosen pace and custom km/h; canStartRoute also demands two stops
    // or more, which keeps front() and back() below valid.
    const bool allowed = canStartRoute(host.phase(), host.routeStops().size(), host.busy(),
                                       m_record.session().has_value(), paceSpeed(host.pace(), host.customKmh()));
    if (!allowed || !host.phone() || m_gate.startsRefused()) {
        return;
    }
    const QList<Place>& stops = host.routeStops();
    // The phone goes to the first stop; the last stop's title later becomes the shown title "To
    // …".
    SessionStart start{StartKind::route, *host.phone(), stops.front(), sessionEndTime(), false, stops.back().title};
    launchStart(std::move(start), QStringLiteral("Starting route simulation\u2026"));
}

void SessionLifecycle::startJoystickSession()
{
    const SessionHost& host = m_host;
    if (host.busy() != Busy::idle || !canUseJoystick(host.phase()) || !host.phone() || m_record.session() ||
        m_gate.startsRefused()) {
        return;
    }
    // The start place falls back in order: the chosen place, the first route stop, then the map's
    // centre as a picked place.
    Place place;
    if (host.selected()) {
        place = *host.selected();
    } else if (!host.routeStops().isEmpty()) {
        place = host.routeStops().front();
    } else {
        place = Place::picked(host.mapRegion().centerLatitude, host.mapRegion().centerLongitude);
    }
    // The chosen place is set to the start place before the start runs.
    m_reports.reportSelected(place);
    launchStart(SessionStart{StartKind::joystick, *host.phone(), place, sessionEndTime(), false, QString()},
                QStringLiteral("Starting Move Freely\u2026"));
}

// ---- one start ----------------------------------------------------------------------------------------------------

void SessionLifecycle::launchStart(SessionStart start, const QString& workingText)
{
    m_reports.reportBusy(Busy::changing);
    m_reports.reportBanner(Banner::working(workingText));
    if (start.kind == StartKind::route) {
        m_motion.prepareRouteStart();
    }
    const char* what = start.kind == StartKind::location ? "the location start"
                       : start.kind == StartKind::route  ? "the route start"
                                                         : "the Move Freely start";
    // launchStart returns at once; runStart goes on by itself while the working banner shows.
    detach(runStart(std::move(start)), what);
}

QCoro::Task<> SessionLifecycle::runStart(SessionStart start)
{
    QPointer<SessionLifecycle> self(this);
    // A change of a live session's place that falls back to a full start: the session keeps the phone if it fails.
    const bool heldBySession = m_record.session() && m_record.androidSerial() == start.phone.udid;
    const Attempt started = co_await attempt(m_gate.start(
        start.phone, start.place, heldBySession ? SessionGate::Holder::liveSession : SessionGate::Holder::nobody));
    if (!self) {
        co_return;
    }
    // Checked before success: a start that succeeded while a refusal came is still abandoned, so
    // nothing is shown as live.
    if (m_gate.startsRefused()) {
        if (start.kind == StartKind::joystick) {
            m_joystick.release();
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
    if (start.kind == StartKind::joystick && m_motion.motion().is(MotionMode::Kind::joystick)) {
        co_await m_motion.step(m_timing.motionStepSeconds);
    }
}

void SessionLifecycle::confirmStart(const SessionStart& start)
{
    Place shown = start.place;
    if (start.kind == StartKind::route) {
        shown.title = QStringLiteral("To ") + start.destinationTitle;
        shown.subtitle = routeStartSubtitle(m_host.routeStops().size(), m_host.pace());
    } else if (start.kind == StartKind::joystick) {
        shown.subtitle = kJoystickReadySubtitle;
    }
    m_record.begin(LiveSession{shown, m_host.currentTime(), start.endTime}, start.phone);
    switch (start.kind) {
    case StartKind::location:
        m_motion.settleLocationStart(start.hadSession);
        break;
    case StartKind::route:
        m_motion.settleRouteStart();
        // Route and Move Freely starts clear the recovery's failed-attempt count; a location start
        // leaves it.
        m_recovery.resetFailedAttempts();
        break;
    case StartKind::joystick:
        m_motion.settleJoystickStart(m_joystick.joystickBearing(), m_joystick.joystickFraction());
        m_recovery.resetFailedAttempts();
        break;
    }
    m_record.remember(start.place);
    // Stored after the motion is settled and the place remembered, so the stored session carries
    // both.
    m_record.persist(m_motion);
    if (start.kind == StartKind::joystick) {
        m_reports.reportMapRegion(regionAround(start.place.latitude, start.place.longitude, kJoystickStartSpan));
        m_motion.countMove();
    }
    // Only route and Move Freely sessions start the motion loop.
    if (start.kind != StartKind::location) {
        m_motion.beginLoop();
    }
    m_reports.reportBusy(Busy::idle);
    m_reports.reportBanner(std::nullopt);
}

void SessionLifecycle::failStart(StartKind kind, const std::exception_ptr& failure)
{
    // The stick lets go; the Auto-Move lock is the user's setting and stays.
    if (kind == StartKind::joystick) {
        m_joystick.release();
    }
    m_reports.reportBusy(Busy::idle);
    // A failed location start leaves the motion untouched; route and Move Freely starts hold it.
    if (kind != StartKind::location) {
        m_motion.hold();
    }
    const QString sentence = explainFailure(failure, m_host.phone());
    m_reports.reportTechnical(sentence);
    m_reports.reportBanner(Banner::failed(sentence));
}

void SessionLifecycle::abandonStart()
{
    m_motion.hold();
    m_reports.reportBusy(Busy::idle);
    m_reports.reportBanner(std::nullopt);
}

std::optional<QDateTime> SessionLifecycle::sessionEndTime() const
{
    // Delegates to the free sessionEndTime with the host's clock, chosen length and custom hours
    // and minutes; the result may hold no end time.
    return quillo::sessionEndTime(m_host.currentTime(), m_host.length(), m_host.customHours(), m_host.customMinutes());
}

} // namespace quillo
