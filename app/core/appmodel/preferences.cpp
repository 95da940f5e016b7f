/*
 * Carries out each preference choice in one fixed order: the value is published to the views,
 * copied into the store's field with keep(), and then the state file is written. The custom length
 * is clamped, and both of its parts are published and kept before a single save.
 */
#include "app/core/appmodel/preferences.h"

#include <algorithm>

namespace quillo {

Preferences::Preferences(Store& store)
    : m_store(store)
{}

template <typename T>
void Preferences::choose(StoredPreference<T, Preferences>& preference, const T& value)
{
    preference.set(value);
    preference.keep();
    m_store.save();
}

void Preferences::chooseSessionLength(SessionLength value)
{
    choose(m_length, value);
}

void Preferences::chooseAppearance(AppearanceMode value)
{
    choose(m_appearance, value);
}

void Preferences::chooseRoutePathMode(RoutePathMode value)
{
    choose(m_routePathMode, value);
}

void Preferences::setNaturalDrift(bool value)
{
    choose(m_naturalDrift, value);
}

void Preferences::toggleSidebar()
{
    choose(m_sidebarCollapsed, !sidebarCollapsed());
}

void Preferences::setCustom(qint64 hours, qint64 minutes)
{
    // For example, 80 hours and 75 minutes become 72 and 59, while 0 hours and -5 minutes become 0
    // and 0 and then 0 hours and 1 minute, so the custom length is never zero.
    const qint64 clampedHours = std::clamp<qint64>(hours, 0, 72);
    qint64 clampedMinutes = std::clamp<qint64>(minutes, 0, 59);
    if (clampedHours == 0 && clampedMinutes == 0) {
        clampedMinutes = 1;
    }
    m_customHours.set(clampedHours);
    m_customMinutes.set(clampedMinutes);
    // Both parts are published before either is kept, so one save writes the pair together.
    m_customHours.keep();
    m_customMinutes.keep();
    m_store.save();
}

} // namespace quillo
