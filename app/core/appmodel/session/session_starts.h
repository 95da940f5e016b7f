#pragma once
// The starts of the three kinds of session: a location (or the move of a live session to another place), a route,
// and Move Freely. Each runs in its turn at the gate, shows a working banner meanwhile, and publishes the session
// once the phone has confirmed it; a stop that came first, or meanwhile, leaves nothing shown as live.
#include "app/core/appmodel/session/session_context.h"
#include "app/core/model/phone.h"
#include "app/core/model/place.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <exception>
#include <optional>

namespace quillo {

class SessionStarts final : public QObject {
    Q_OBJECT

public:
    explicit SessionStarts(SessionContext& session);

    // Moves the phone to the chosen place: a new session, or the live one moved over its open channel (a full start
    // when the channel is gone).
    void changeLocation();
    void startRoute();
    void startJoystickSession();

private:
    enum class StartKind { location, route, joystick };
    struct SessionStart {
        StartKind kind = StartKind::location;
        ConnectedPhone phone;
        Place place; // where the phone goes
        std::optional<QDateTime> endTime;
        bool hadSession = false;  // a location start that replaces a live session
        QString destinationTitle; // a route's last stop
    };
    // Moves the live session over its open channel; false when the channel is gone or refused it.
    bool moveLiveSession(const ConnectedPhone& phone, const Place& place);
    void launchStart(SessionStart start, const QString& workingText);
    QCoro::Task<> runStart(SessionStart start);
    void confirmStart(const SessionStart& start);
    void failStart(StartKind kind, const std::exception_ptr& failure);
    // A start that met a stop on its way: nothing new is shown as live and the model is free again.
    void abandonStart();
    std::optional<QDateTime> sessionEndTime() const;

    SessionContext& m_session;
};

} // namespace quillo
