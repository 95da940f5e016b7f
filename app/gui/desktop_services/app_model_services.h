#pragma once
// The services of the running app: both phone engines as they find their helpers, the platform-tools
// installer, Qt's file panels, clipboard and file manager, road paths from the directions service and place names
// from the reverse geocoder (both web services, see web_map_services.h).
#include "app/core/appmodel/model_services.h"
#include "app/core/web_services/web_service_settings.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace quillo {

class WebMapServices;

// `applyAppearance` is the window's hook that sets the application-wide light or dark look; none leaves the
// application as it is (a headless run). `tunnelKeeper` is the iPhone engine's (see DeviceEngineOptions): the running
// program can keep the tunnel only when it answers the keeper's flag, as `Quillo` does.
AppModelServices appModelServices(const WebServiceSettings& web = WebServiceSettings::load(),
                                  std::function<void(AppearanceMode)> applyAppearance = {},
                                  QStringList tunnelKeeper = {});

// The same around web map services the caller shares with other users (the map's place search).
AppModelServices appModelServices(std::shared_ptr<WebMapServices> web,
                                  std::function<void(AppearanceMode)> applyAppearance = {},
                                  QStringList tunnelKeeper = {});

// Only the parts that come from the web map services, for callers that bring their own engines.
void wireWebMapServices(AppModelServices& services, std::shared_ptr<WebMapServices> web);

} // namespace quillo
