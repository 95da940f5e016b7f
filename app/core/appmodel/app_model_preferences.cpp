// Preferences the user changes from the window: each operation publishes the value, copies it into the store and
// writes the state file, in that order, so the choice survives a relaunch and views never touch the store
// themselves.
#include "app/core/appmodel/app_model.h"

#include <algorithm>

namespace quillo {

namespace {

template <typename T>
void choosePreference(StoredPreference<T>& preference, const T& value, Store& store)
{
    preference.set(value);
    preference.keep();
    store.save();
}

} // namespace

void AppModel::chooseSessionLength(SessionLength value)
{
    choosePreference(m_length, value, m_store);
}

void AppModel::chooseAppearance(AppearanceMode value)
{
    choosePreference(m_appearance, value, m_store);
    applyAppearance();
}

void AppModel::chooseRoutePathMode(RoutePathMode value)
{
    choosePreference(m_routePathMode, value, m_store);
    recalculateRoadRoute();
}

void AppModel::setNaturalDrift(bool value)
{
    choosePreference(m_naturalDrift, value, m_store);
}

void AppModel::toggleSidebar()
{
    choosePreference(m_sidebarCollapsed, !sidebarCollapsed(), m_store);
}

void AppModel::setCustom(qint64 hours, qint64 minutes)
{
    const qint64 clampedHours = std::clamp<qint64>(hours, 0, 72);
    qint64 clampedMinutes = std::clamp<qint64>(minutes, 0, 59);
    if (clampedHours == 0 && clampedMinutes == 0) {
        clampedMinutes = 1;
    }
    m_customHours.set(clampedHours);
    m_customMinutes.set(clampedMinutes);
    m_customHours.keep();
    m_customMinutes.keep();
    m_store.save();
}

} // namespace quillo
