#pragma once
// The modes and choices the user moves between. Named cases are stored by case name where they have a JSON form.
#include "app/core/model/case_names.h"

#include <QString>
#include <optional>

namespace quillo {

enum class TravelPace { walk, cycle, drive, custom };
enum class RouteLoopMode { once, loop, roundTrip };
enum class RoutePathMode { roads, direct };
enum class RouteShape { two, many };
enum class MapStyleOption { standard, hybrid, satellite };
enum class AppearanceMode { system, light, dark };
enum class SessionLength { fifteen, thirty, oneHour, fourHours, eightHours, custom, unlimited };
enum class AppSection { change, route, joystick, favorites, history, settings };

template <>
struct CaseTable<TravelPace> {
    static constexpr bool iterable = true;
    static constexpr bool storedAsJson = true;
    static constexpr std::array<std::pair<TravelPace, const char*>, 4> cases{{
        {TravelPace::walk, "walk"},
        {TravelPace::cycle, "cycle"},
        {TravelPace::drive, "drive"},
        {TravelPace::custom, "custom"},
    }};
};

template <>
struct CaseTable<RouteLoopMode> {
    static constexpr bool iterable = true;
    static constexpr bool storedAsJson = true;
    static constexpr std::array<std::pair<RouteLoopMode, const char*>, 3> cases{{
        {RouteLoopMode::once, "once"},
        {RouteLoopMode::loop, "loop"},
        {RouteLoopMode::roundTrip, "roundTrip"},
    }};
};

template <>
struct CaseTable<RoutePathMode> {
    static constexpr bool iterable = true;
    static constexpr bool storedAsJson = true;
    static constexpr std::array<std::pair<RoutePathMode, const char*>, 2> cases{{
        {RoutePathMode::roads, "roads"},
        {RoutePathMode::direct, "direct"},
    }};
};

template <>
struct CaseTable<RouteShape> {
    static constexpr bool iterable = true;
    static constexpr bool storedAsJson = false;
    static constexpr std::array<std::pair<RouteShape, const char*>, 2> cases{{
        {RouteShape::two, "two"},
        {RouteShape::many, "many"},
    }};
};

template <>
struct CaseTable<MapStyleOption> {
    static constexpr bool iterable = true;
    static constexpr bool storedAsJson = false;
    static constexpr std::array<std::pair<MapStyleOption, const char*>, 3> cases{{
        {MapStyleOption::standard, "standard"},
        {MapStyleOption::hybrid, "hybrid"},
        {MapStyleOption::satellite, "satellite"},
    }};
};

template <>
struct CaseTable<AppearanceMode> {
    static constexpr bool iterable = true;
    static constexpr bool storedAsJson = true;
    static constexpr std::array<std::pair<AppearanceMode, const char*>, 3> cases{{
        {AppearanceMode::system, "system"},
        {AppearanceMode::light, "light"},
        {AppearanceMode::dark, "dark"},
    }};
};

template <>
struct CaseTable<SessionLength> {
    static constexpr bool iterable = true;
    static constexpr bool storedAsJson = true;
    static constexpr std::array<std::pair<SessionLength, const char*>, 7> cases{{
        {SessionLength::fifteen, "fifteen"},
        {SessionLength::thirty, "thirty"},
        {SessionLength::oneHour, "oneHour"},
        {SessionLength::fourHours, "fourHours"},
        {SessionLength::eightHours, "eightHours"},
        {SessionLength::custom, "custom"},
        {SessionLength::unlimited, "unlimited"},
    }};
};

template <>
struct CaseTable<AppSection> {
    static constexpr bool iterable = true;
    static constexpr bool storedAsJson = false;
    static constexpr std::array<std::pair<AppSection, const char*>, 6> cases{{
        {AppSection::change, "change"},
        {AppSection::route, "route"},
        {AppSection::joystick, "joystick"},
        {AppSection::favorites, "favorites"},
        {AppSection::history, "history"},
        {AppSection::settings, "settings"},
    }};
};

// The lengths offered for choice, in order; eightHours is only ever met in older state files.
const std::array<SessionLength, 6>& sessionLengthGridOptions();

inline size_t qHash(TravelPace value, size_t seed = 0) noexcept
{
    return caseHash(value, seed);
}
inline size_t qHash(RouteLoopMode value, size_t seed = 0) noexcept
{
    return caseHash(value, seed);
}
inline size_t qHash(RoutePathMode value, size_t seed = 0) noexcept
{
    return caseHash(value, seed);
}
inline size_t qHash(RouteShape value, size_t seed = 0) noexcept
{
    return caseHash(value, seed);
}
inline size_t qHash(MapStyleOption value, size_t seed = 0) noexcept
{
    return caseHash(value, seed);
}
inline size_t qHash(AppearanceMode value, size_t seed = 0) noexcept
{
    return caseHash(value, seed);
}
inline size_t qHash(SessionLength value, size_t seed = 0) noexcept
{
    return caseHash(value, seed);
}
inline size_t qHash(AppSection value, size_t seed = 0) noexcept
{
    return caseHash(value, seed);
}

// The first-run guide's steps; the number is the raw value and the identity.
enum class OnboardingStep { welcome = 0, connect = 1, trust = 2, developer = 3, ready = 4 };

inline int rawValue(OnboardingStep step)
{
    return static_cast<int>(step);
}

// 0 to 4 make a step; every other number (negative ones too) makes none.
std::optional<OnboardingStep> onboardingStepFromNumber(qint64 number);
const std::array<OnboardingStep, 5>& allOnboardingSteps();

inline size_t qHash(OnboardingStep step, size_t seed = 0) noexcept
{
    return ::qHash(rawValue(step), seed);
}

// What moves the phone during a live session.
struct MotionMode {
    enum class Kind { joystick, hold, route };

    Kind kind = Kind::hold;
    double bearing = 0.0;  // radians clockwise from north; joystick only
    double fraction = 0.0; // the stick's deflection as a share of full travel; joystick only

    static MotionMode joystick(double bearing, double fraction) { return {Kind::joystick, bearing, fraction}; }
    static MotionMode hold() { return {Kind::hold, 0.0, 0.0}; }
    static MotionMode route() { return {Kind::route, 0.0, 0.0}; }

    bool is(Kind k) const { return kind == k; }

    // The payload counts only for joystick, and numerically (a NaN payload never compares equal).
    friend bool operator==(const MotionMode& a, const MotionMode& b)
    {
        if (a.kind != b.kind) {
            return false;
        }
        return a.kind != Kind::joystick || (a.bearing == b.bearing && a.fraction == b.fraction);
    }
};

// The transient message under the map. `restored` and `dropped` end a session whose stop the phone confirmed;
// `unconfirmed` one whose stop it did not, so the phone may still report the simulated location.
struct Banner {
    enum class Kind { info, failed, working, restored, dropped, relaunch, unconfirmed };

    Kind kind = Kind::info;
    QString text; // info, failed and working only

    static Banner info(QString text) { return {Kind::info, std::move(text)}; }
    static Banner failed(QString text) { return {Kind::failed, std::move(text)}; }
    static Banner working(QString text) { return {Kind::working, std::move(text)}; }
    static Banner restored() { return {Kind::restored, {}}; }
    static Banner dropped() { return {Kind::dropped, {}}; }
    static Banner relaunch() { return {Kind::relaunch, {}}; }
    static Banner unconfirmed() { return {Kind::unconfirmed, {}}; }

    bool is(Kind k) const { return kind == k; }
    bool hasText() const { return kind == Kind::info || kind == Kind::failed || kind == Kind::working; }

    friend bool operator==(const Banner& a, const Banner& b)
    {
        return a.kind == b.kind && (!a.hasText() || a.text == b.text);
    }
};

} // namespace quillo
