#pragma once
// The preferences state.json keeps: the value each starts with in a new store, which is also what a file without an
// optional preference's key loads. The length and the custom hours and minutes are required: a file without one of
// them fails to load. The store holds each as a field, the snapshot under its key.
#include "app/core/model/modes.h"

#include <QtGlobal>
#include <optional>

namespace quillo {

struct InitialPreferences {
    static constexpr SessionLength length = SessionLength::oneHour;
    static constexpr qint64 customHours = 1;
    static constexpr qint64 customMinutes = 0;
    static constexpr AppearanceMode appearance = AppearanceMode::light;
    static constexpr RoutePathMode routePathMode = RoutePathMode::roads;
    static constexpr bool naturalDrift = false;
    static constexpr bool sidebarCollapsed = false;
};

// The store's value of a preference read from a snapshot: as read, or `initial` when the file lacked the key.
template <typename T>
T loadedPreference(const T& stored, const T& /*initial*/)
{
    return stored;
}

template <typename T>
T loadedPreference(const std::optional<T>& stored, const T& initial)
{
    return stored.value_or(initial);
}

} // namespace quillo
