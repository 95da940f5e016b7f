#pragma once
// The whole app model on the real mover rig: the fake device tool lists the rig's phone as a ready USB iPhone,
// and the model's services run the real engines with short polling and clock intervals.
#include "app/core/appmodel/app_model.h"
#include "app/core/engines/android_engine.h"
#include "app/core/engines/device_engine.h"
#include "real_mover_rig.h"
#include "tests/app/core/appmodel/support/app_model_probe.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <chrono>
#include <memory>
#include <optional>

namespace quillo::testing {

// What the fake device tool answers with one printed line.
inline QJsonObject toolAnswer(const QString& line)
{
    return QJsonObject{{"lines", QJsonArray{line}}};
}

inline void listReadyPhone(RealMoverRig& rig)
{
    rig.fakes.setDeviceTool(
        {{"version", toolAnswer(R"({"version":"1.0.0"})")},
         {"list", toolAnswer(QStringLiteral(R"({"deviceList":[{"Udid":"%1","ProductType":"iPhone17,1",)"
                                            R"("ProductVersion":"18.2","ConnectionType":"USB"}]})")
                                 .arg(rig.udid()))},
         {"devicename", toolAnswer(R"({"devicename":"Test iPhone"})")},
         {"devmode get", toolAnswer(R"({"DeveloperModeEnabled":true})")},
         {"tunnel start", rig.tunnelStartAnswer()}});
}

inline AppModelServices readyPhoneServices(const RealMoverRig& rig, const QString& mover = RealMoverRig::realMover())
{
    AppModelServices services;
    services.engine = std::make_unique<DeviceEngine>(rig.engineOptions(mover));
    services.androidEngine =
        std::make_unique<AndroidEngine>([] { return std::optional<QString>(); }, AndroidEngineTiming{});
    services.timing.clockInterval = std::chrono::milliseconds(50);
    services.timing.pollInterval = std::chrono::milliseconds(200);
    services.timing.bannerDismiss = std::chrono::milliseconds(300);
    return services;
}

// Quits as the app does, then lets a device listing still running come back. The app's quit leaves that listing to
// end with the app; a test ends with the loop done, so that nothing of it is left suspended when the run ends.
inline bool quitAndSettle(AppModel& model)
{
    QCoro::waitFor(model.shutdownForQuit());
    return QTest::qWaitFor([&] { return !AppModelProbe::devices(model).refreshing(); }, 15'000);
}

} // namespace quillo::testing
