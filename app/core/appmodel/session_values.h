#pragma once
// The values a live session publishes, one line each, and the one place each is declared: the session's member,
// getter and change signal, and the model's property, getter and signal that forward it all follow from this list.
//
// A line gives the name, the name as it follows `set`, the type, the initial value, and whether the views write the
// value (`writable`, through the model's setter) or only read it (`readOnly`).
#include "app/core/appmodel/live_session.h"
#include "app/core/model/modes.h"

#include <QSizeF>
#include <QtGlobal>

#include <optional>
#include <type_traits>

// QSizeF() is the invalid -1 x -1: the pad's knob starts in the centre.
#define QUILLO_SESSION_VALUES(X)                                                                                       \
    X(session, Session, std::optional<LiveSession>, std::nullopt, readOnly)                                            \
    X(motion, Motion, MotionMode, MotionMode::hold(), readOnly)                                                        \
    X(isRoutePaused, IsRoutePaused, bool, false, readOnly)                                                             \
    X(traveledMeters, TraveledMeters, double, 0.0, readOnly)                                                           \
    X(liveMoveTick, LiveMoveTick, qint64, 0, readOnly)                                                                 \
    X(joystickLocked, JoystickLocked, bool, false, readOnly)                                                           \
    X(joystickBearing, JoystickBearing, std::optional<double>, std::nullopt, readOnly)                                 \
    X(joystickFraction, JoystickFraction, double, 0.0, readOnly)                                                       \
    X(joystickOffset, JoystickOffset, QSizeF, QSizeF(0.0, 0.0), writable)

// The operations of the live session that the model offers the views as they are: a line gives the name, the
// parameters and the arguments they pass on.
#define QUILLO_SESSION_OPERATIONS(X)                                                                                   \
    X(changeLocation, (), ())                                                                                          \
    X(restore, (), ())                                                                                                 \
    X(startRoute, (), ())                                                                                              \
    X(toggleRoutePause, (), ())                                                                                        \
    X(restartRoute, (), ())                                                                                            \
    X(startJoystickSession, (), ())                                                                                    \
    X(setJoystick, (std::optional<double> bearing, double fraction, QSizeF offset), (bearing, fraction, offset))       \
    X(toggleJoystickLock, (), ())                                                                                      \
    X(nudgeJoystick, (double dx, double dy), (dx, dy))

// What follows from a line, named after where it is used.
#define QUILLO_SESSION_SIGNAL(name, ...) void name##Changed();
// The text given, for a value the views write; nothing for one they only read.
#define QUILLO_IF_WRITABLE(access, ...) QUILLO_IF_WRITABLE_##access(__VA_ARGS__)
#define QUILLO_IF_WRITABLE_readOnly(...)
#define QUILLO_IF_WRITABLE_writable(...) __VA_ARGS__

// In SessionLifecycle: the value, its getter and, for the views' own values, its setter.
#define QUILLO_SESSION_VALUE_MEMBER(name, Name, Type, initial, access)                                                 \
    Value<Type> m_##name{this, &SessionLifecycle::name##Changed, initial};
#define QUILLO_SESSION_VALUE_GETTER(name, Name, Type, initial, access)                                                 \
    SessionValueRead<Type> name() const                                                                                \
    {                                                                                                                  \
        return m_##name();                                                                                             \
    }
#define QUILLO_SESSION_VALUE_SETTER(name, Name, Type, initial, access)                                                 \
    QUILLO_IF_WRITABLE(                                                                                                \
        access, void set##Name(const Type& value) { m_##name.set(value); })

// In AppModel: the property, its getter and setter passed on to the session, and the operations passed on.
#define QUILLO_MODEL_SESSION_PROPERTY(name, Name, Type, initial, access)                                               \
    Q_PROPERTY(Type name READ name QUILLO_IF_WRITABLE(access, WRITE set##Name) NOTIFY name##Changed)
#define QUILLO_MODEL_SESSION_GETTER(name, Name, Type, initial, access)                                                 \
    SessionValueRead<Type> name() const                                                                                \
    {                                                                                                                  \
        return m_sessions.name();                                                                                      \
    }
#define QUILLO_MODEL_SESSION_SETTER(name, Name, Type, initial, access)                                                 \
    QUILLO_IF_WRITABLE(                                                                                                \
        access, void set##Name(const Type& value) { m_sessions.set##Name(value); })
#define QUILLO_MODEL_SESSION_OPERATION(name, parameters, arguments)                                                    \
    void name parameters                                                                                               \
    {                                                                                                                  \
        m_sessions.name arguments;                                                                                     \
    }

namespace quillo {

// A session value as its getter returns it: a number or flag by value, anything larger by reference.
template <typename T>
using SessionValueRead = std::conditional_t<std::is_scalar_v<T>, T, const T&>;

} // namespace quillo
