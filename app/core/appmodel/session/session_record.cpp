/*
 * Keeps the published live session and the phone it belongs to, and mirrors them into the store's
 * state file. begin records the phone and publishes the session, moveTo replaces only the place,
 * clear empties both, and forget also writes an empty stored session. sessionPhone prefers the
 * recorded phone over the host's shown one, and the poll helpers and persist build on it. persist
 * takes the mode and distance from the motion and writes nothing once the gate is quitting.
 */
#include "app/core/appmodel/session/session_record.h"

#include "app/core/appmodel/pace_rules.h"
#include "app/core/appmodel/session/session_gate.h"
#include "app/core/appmodel/session/session_host.h"
#include "app/core/appmodel/session/session_motion.h"
#include "app/core/appmodel/session/session_reports.h"
#include "app/core/appmodel/session/session_texts.h"

namespace quillo {

SessionRecord::SessionRecord(const SessionHost& host, SessionReports& reports, Store& store, const SessionGate& gate)
    : m_host(host)
    , m_reports(reports)
    , m_store(store)
    , m_gate(gate)
{}

// ---- the session and its phone --------------------------------------------------------------------------------------

std::optional<SessionRecord::SessionPhone> SessionRecord::sessionPhone() const
{
    // The recorded phone wins even when the host now shows another, so the session's stops reach
    // the phone that started it.
    if (m_sessionPhone) {
        return m_sessionPhone;
    }
    if (const std::optional<ConnectedPhone>& phone = m_host.phone()) {
        return SessionPhone{phone->udid, phone->platform};
    }
    return std::nullopt;
}

std::optional<QString> SessionRecord::androidSerial() const
{
    const std::optional<SessionPhone> phone = sessionPhone();
    // An iOS session yields none here.
    if (phone && phone->platform == DevicePlatform::android) {
        return phone->udid;
    }
    return std::nullopt;
}

void SessionRecord::begin(const LiveSession& session, const ConnectedPhone& phone)
{
    m_sessionPhone = SessionPhone{phone.udid, phone.platform};
    m_session.set(session);
}

void SessionRecord::moveTo(const Place& place)
{
    // Expects a published session; the copy keeps startedAt and expiresAt and only the place
    // changes.
    LiveSession moved = *m_session();
    moved.place = place;
    m_session.set(moved);
}

void SessionRecord::clear()
{
    m_sessionPhone.reset();
    m_session.set(std::nullopt);
}

void SessionRecord::forget()
{
    clear();
    store(std::nullopt);
}

// ---- what the poll may show during a session ------------------------------------------------------------------------

bool SessionRecord::showsListedIPhone(const QString& udid) const
{
    // Another phone listed in the session's place counts as a missed poll, as choosing a phone refuses a switch
    // during a session.
    const std::optional<SessionPhone> held = m_session() ? sessionPhone() : std::nullopt;
    // Without a session every listed iPhone may be shown; while an Android session is held, no
    // iPhone matches.
    return !held || (held->platform == DevicePlatform::ios && udid == held->udid);
}

std::optional<qsizetype> SessionRecord::adoptableAndroid(const QList<ListedAndroidDevice>& phones) const
{
    if (phones.isEmpty()) {
        return std::nullopt;
    }
    if (!m_session()) {
        // No session: the first listed phone is the one adopted.
        return 0;
    }
    const std::optional<SessionPhone> held = sessionPhone();
    // The loop runs only for a held Android phone, so with an iOS session nothing is adopted; a
    // serial matching phones[2] returns 2.
    for (qsizetype i = 0; held && held->platform == DevicePlatform::android && i < phones.size(); ++i) {
        if (phones[i].serial == held->udid) {
            return i;
        }
    }
    return std::nullopt;
}

// ---- the stored session -------------------------------------------------------------------------------------------

void SessionRecord::persist(const SessionMotion& moving, SessionSave save)
{
    if (m_gate.quitting()) {
        return; // the stored session is marked as ending, and stays so
    }
    const std::optional<LiveSession>& session = m_session();
    const std::optional<ConnectedPhone>& phone = m_host.phone();
    const std::optional<SessionPhone> holder = sessionPhone();
    // All three must exist; without a shown phone nothing is stored, as the device name and iOS
    // version come from it.
    if (!session || !phone || !holder) {
        return;
    }
    const MotionMode& motion = moving.motion();
    StoredSession stored;
    stored.place = session->place;
    stored.startedAt = session->startedAt;
    stored.expiresAt = session->expiresAt;
    stored.deviceName = phone->name;
    stored.iosVersion = phone->iosVersion;
    stored.motion = motionKindText(motion);
    stored.stops = m_host.routeStops();
    stored.pace = m_host.pace();
    // The pace is also stored as a speed in metres per second, worked out from the pace and the
    // custom km/h.
    stored.paceMetersPerSecond = paceSpeed(m_host.pace(), m_host.customKmh());
    stored.traveledMeters = moving.traveledMeters();
    // Only a joystick motion keeps its bearing; other kinds leave it unset.
    if (motion.is(MotionMode::Kind::joystick)) {
        stored.bearing = motion.bearing;
    }
    stored.udid = holder->udid;
    stored.platform = holder->platform;
    store(stored, save);
}

void SessionRecord::markStoredSessionEnding()
{
    std::optional<StoredSession> stored = m_store.session();
    // Writes only when not yet marked, so a second call leaves the file untouched.
    if (stored && !stored->ending) {
        stored->ending = true;
        store(stored);
    }
}

void SessionRecord::store(const std::optional<StoredSession>& stored, SessionSave save)
{
    m_store.setSession(stored);
    // SessionSave::now writes before returning.
    if (save == SessionSave::inBackground) {
        m_store.saveInBackground();
    } else {
        m_store.save();
    }
}

void SessionRecord::remember(const Place& place)
{
    m_store.remember(place);
    m_reports.reportPlaceRemembered();
}

} // namespace quillo
