/*
 * Builds the desktop app's service set: a device engine, an Android engine, the Android tools
 * installer, a Qt clipboard and Qt file panels, each newly allocated and owned by the returned
 * value.
 */
#include "app/appmodel/app_model_factory.h"

#include "app/appmodel/qt_file_panels.h"
#include "app/appmodel/qt_pasteboard.h"
#include "app/engines/android_engine.h"
#include "app/engines/android_tools_installer.h"
#include "app/engines/device_engine.h"

namespace quillo {

AppModelServices appModelServices()
{
    AppModelServices services;
    services.engine = std::make_unique<DeviceEngine>();
    services.androidEngine = std::make_unique<AndroidEngine>();
    services.androidToolsInstaller = std::make_unique<AndroidToolsInstaller>();
    services.pasteboard = std::make_unique<QtPasteboard>();
    services.filePanels = std::make_unique<QtFilePanels>();
    return services;
}

} // namespace quillo
