// Preferences the user changes from the window: each operation updates the published value, copies it into the
// store and writes the state file, in that order, so the choice survives a relaunch and views never touch the
// store themselves.
#include "app/appmodel/app_model.h"

#include "app/model/store.h"

namespace quillo {

void AppModel::chooseSessionLength(SessionLength value)
{
    setLength(value);
    m_store.length = value;
    m_store.save();
}

void AppModel::chooseAppearance(AppearanceMode value)
{
    setAppearance(value);
    m_store.appearance = value;
    m_store.save();
    applyAppearance();
}

void AppModel::chooseRoutePathMode(RoutePathMode value)
{
    setRoutePathMode(value);
    m_store.routePathMode = value;
    m_store.save();
    recalculateRoadRoute();
}

void AppModel::setNaturalDrift(bool value)
{
    publishNaturalDrift(value);
    m_store.naturalDrift = value;
    m_store.save();
}

void AppModel::toggleSidebar()
{
    setSidebarCollapsed(!m_sidebarCollapsed);
    m_store.sidebarCollapsed = m_sidebarCollapsed;
    m_store.save();
}

void AppModel::skipOnboarding()
{
    setShowOnboarding(false);
    m_store.onboardingDone = true;
    m_store.save();
}

} // namespace quillo
