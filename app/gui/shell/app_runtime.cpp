#include "app/gui/shell/app_runtime.h"

#include "app/core/appmodel/app_model.h"
#include "app/core/engines/tunnel_keeper.h"
#include "app/core/model/geocoder.h"
#include "app/core/model/interrupted_saves.h"
#include "app/core/model/store.h"
#include "app/core/web_services/web_map_services.h"
#include "app/gui/desktop_services/app_model_services.h"

#include <QCoreApplication>

namespace quillo {

namespace {

// The state file as the last run left it. This copy holds the data folder (main() claimed it first), so a temporary
// copy found beside the file is one a save cut short left behind.
std::unique_ptr<Store> loadStore()
{
    clearInterruptedSaves(Store::stateFilePath(Store::defaultBaseFolder()));
    return std::make_unique<Store>();
}

} // namespace

AppRuntime::AppRuntime()
    : m_web(std::make_shared<WebMapServices>())
    , m_store(loadStore())
{
    // This program keeps the developer tunnel itself (main() answers the keeper's flag first).
    const QStringList tunnelKeeper{QCoreApplication::applicationFilePath(), QString::fromLatin1(tunnelKeeperFlag)};
    m_model = std::make_unique<AppModel>(
        *m_store, appModelServices(
                      m_web, [this](AppearanceMode mode) { m_appearance.apply(mode); }, tunnelKeeper));
}

AppRuntime::~AppRuntime() = default;

MapWorkspaceServices AppRuntime::mapWorkspaceServices() const
{
    MapWorkspaceServices services = MapWorkspaceServices::defaults();
    const MapServices map = m_web->services();
    services.search = geocoderSearch(*map.placeSearch, *map.reverseGeocoding);
    return services;
}

} // namespace quillo
