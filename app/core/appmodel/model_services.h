#pragma once
// What the model is built from besides the store, apart from the model itself: the code that assembles the
// running app's services (or a test's fakes) needs only this.
#include "app/core/appmodel/app_model_timing.h"
#include "app/core/appmodel/platform_services.h"
#include "app/core/engines/android_engine_interface.h"
#include "app/core/engines/android_tools_installer_interface.h"
#include "app/core/engines/device_engine_interface.h"
#include "app/core/model/geo.h"
#include "app/core/model/modes.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace quillo {

// Title and subtitle that reverse geocoding gives a coordinate.
struct PlaceNames {
    QString title;
    QString subtitle;
};

// Everything the model uses from outside besides the store. The app fills it with the real engines and
// services (see app/gui/desktop_services/app_model_services.h); tests fill it with fakes and short intervals.
struct AppModelServices {
    std::unique_ptr<DeviceEngineInterface> engine;
    std::unique_ptr<AndroidEngineInterface> androidEngine;
    std::unique_ptr<AndroidToolsInstallerInterface> androidToolsInstaller;
    // The road-following path through the stops; never fails (gives the stops when nothing is found).
    std::function<QCoro::Task<QList<Coordinate>>(QList<Coordinate> stops, bool walking)> resolveRoadPath;
    // Title and subtitle of a coordinate.
    std::function<QCoro::Task<PlaceNames>(Coordinate coordinate)> reverseGeocode;
    std::unique_ptr<FilePanels> filePanels;
    std::unique_ptr<Pasteboard> pasteboard;
    // Shows a file's folder; none shows nothing.
    std::unique_ptr<FileLocations> fileLocations;
    // Applies the appearance to the whole application; none leaves the application as it is.
    std::function<void(AppearanceMode)> applyAppearance;
    AppModelTiming timing;
    // The current time; none means the system clock.
    std::function<QDateTime()> clock;
    // A uniformly random value in the closed range [low, high]; none means a seeded standard generator.
    std::function<double(double low, double high)> uniform;
};

} // namespace quillo
