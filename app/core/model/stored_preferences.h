#pragma once
// The preferences state.json keeps, one line each, and the one place each is declared: the store's field, the
// snapshot's member, reading and writing the file, and the model's published copy all follow from this list.
//
// A line gives the name (also the key in the file), the name as it follows `set`, the type (a Boolean, an integer or
// a mode written by its case name), the value a new store starts with, and whether a file without the key fails to
// load (`required`) or loads with that value (`optional`).
#include "app/core/model/modes.h"

#include <QtGlobal>
#include <optional>
#include <type_traits>

#define QUILLO_STORED_PREFERENCES(X)                                                                                   \
    X(length, Length, SessionLength, SessionLength::oneHour, required)                                                 \
    X(customHours, CustomHours, qint64, 1, required)                                                                   \
    X(customMinutes, CustomMinutes, qint64, 0, required)                                                               \
    X(appearance, Appearance, AppearanceMode, AppearanceMode::light, optional)                                         \
    X(routePathMode, RoutePathMode, RoutePathMode, RoutePathMode::roads, optional)                                     \
    X(naturalDrift, NaturalDrift, bool, false, optional)                                                               \
    X(sidebarCollapsed, SidebarCollapsed, bool, false, optional)

namespace quillo {

enum class PreferencePresence { required, optional };

// The snapshot holds a required preference as its value and an optional one as present or absent.
template <typename T, PreferencePresence presence>
using SnapshotPreference = std::conditional_t<presence == PreferencePresence::required, T, std::optional<T>>;

// A snapshot before any file was read: required preferences at their initial value, optional ones absent.
template <typename T, PreferencePresence presence>
constexpr SnapshotPreference<T, presence> initialSnapshotPreference([[maybe_unused]] T initial)
{
    if constexpr (presence == PreferencePresence::required) {
        return initial;
    } else {
        return std::nullopt;
    }
}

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
