/*
 * Assembles the app model's services: the device engine with the given tunnel keeper, the Android
 * engine and tools installer, and the Qt-backed pasteboard, file panels and file locations. It
 * also adds the appearance callback and the road-path and reverse-geocoding callbacks over a
 * shared WebMapServices. The overload that takes settings builds that WebMapServices itself.
 */
#include "app/gui/desktop_services/app_model_services.h"

#include "app/core/engines/android_engine.h"
#include "app/core/engines/android_tools_installer.h"
#include "app/core/engines/device_engine.h"
#include "app/core/model/geocoder.h"
#include "app/core/model/road_router.h"
#include "app/core/web_services/web_map_services.h"
#include "app/gui/desktop_services/qt_file_locations.h"
#include "app/gui/desktop_services/qt_file_panels.h"
#include "app/gui/desktop_services/qt_pasteboard.h"

#include <memory>

namespace quillo {

namespace {

// Each call holds its own share of the web services, so a lookup still in flight when the model goes away
// finishes on live objects.
QCoro::Task<QList<Coordinate>> roadPath(std::shared_ptr<WebMapServices> web, QList<Coordinate> stops, bool walking)
{
    co_return co_await RoadRouter::resolve(*web->services().directions, std::move(stops), walking);
}

QCoro::Task<PlaceNames> placeNames(std::shared_ptr<WebMapServices> web, Coordinate coordinate)
{
    const Geocoder::PlaceLabel label = co_await Geocoder::reverse(*web->services().reverseGeocoding, coordinate);
    // Only the label's title and subtitle reach the model.
    co_return PlaceNames{label.title, label.subtitle};
}

} // namespace

void wireWebMapServices(AppModelServices& services, std::shared_ptr<WebMapServices> web)
{
    // Each lambda copies the shared pointer, so the web services live as long as the callbacks.
    // Through roadPath's own copy, they also live as long as any lookup the callbacks started.
    services.resolveRoadPath = [web](QList<Coordinate> stops, bool walking) {
        return roadPath(web, std::move(stops), walking);
    };
    services.reverseGeocode = [web](Coordinate coordinate) { return placeNames(web, coordinate); };
}

AppModelServices appModelServices(const WebServiceSettings& web, std::function<void(AppearanceMode)> applyAppearance,
                                  QStringList tunnelKeeper)
{
    // The new WebMapServices has no QObject parent, so its lifetime depends only on the shared
    // pointers that the callbacks hold.
    return appModelServices(std::make_shared<WebMapServices>(web), std::move(applyAppearance), std::move(tunnelKeeper));
}

AppModelServices appModelServices(std::shared_ptr<WebMapServices> web,
                                  std::function<void(AppearanceMode)> applyAppearance, QStringList tunnelKeeper)
{
    AppModelServices services;
    DeviceEngineOptions engineOptions;
    // Only the tunnel keeper is set here; every other engine option keeps its default.
    engineOptions.tunnelKeeper = std::move(tunnelKeeper);
    services.engine = std::make_unique<DeviceEngine>(std::move(engineOptions));
    services.androidEngine = std::make_unique<AndroidEngine>();
    services.androidToolsInstaller = std::make_unique<AndroidToolsInstaller>();
    services.pasteboard = std::make_unique<QtPasteboard>();
    services.filePanels = std::make_unique<QtFilePanels>();
    services.fileLocations = std::make_unique<QtFileLocations>();
    services.applyAppearance = std::move(applyAppearance);
    wireWebMapServices(services, std::move(web));
    return services;
}

} // namespace quillo
