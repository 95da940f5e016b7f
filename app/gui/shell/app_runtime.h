#pragma once
// What the process owns for its whole life: the web map services, the one store (which loads the state file)
// and the one model around it. Created once by the program's entry, before any window.
#include "app/gui/desktop_services/settings_portal_appearance.h"
#include "app/gui/shell/appearance_controller.h"
#include "app/gui/workspace/map_workspace.h"

#include <memory>

namespace quillo {

class Store;
class WebMapServices;

class AppModel;

class AppRuntime {
public:
    AppRuntime();
    ~AppRuntime();
    AppRuntime(const AppRuntime&) = delete;
    AppRuntime& operator=(const AppRuntime&) = delete;

    AppModel& model() const { return *m_model; }
    Store& store() const { return *m_store; }
    // The map pane's services, its place search on the app's web services.
    MapWorkspaceServices mapWorkspaceServices() const;

private:
    // The desktop's light or dark preference, which the "System" appearance follows.
    SettingsPortalAppearance m_desktopAppearance;
    AppearanceController m_appearance{&m_desktopAppearance};
    // Shared with the model's road paths and place names, so the map's search and they use one client.
    std::shared_ptr<WebMapServices> m_web;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<AppModel> m_model;
};

} // namespace quillo
