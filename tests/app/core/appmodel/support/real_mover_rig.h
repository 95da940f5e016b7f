#pragma once
// The fake phone behind usbmuxd and a fake developer tunnel, with the engine options that reach it through the
// fake device tool and the real quillo-move. Shared by the end-to-end tests of the iPhone engine and the model.
//
//   RealMoverRig rig;
//   ASSERT_TRUE(rig.phone.started()) << rig.phone.startupError();
//   rig.fakes.setDeviceTool({ ..., { "tunnel start", rig.tunnelStartAnswer() } });
//   DeviceEngine engine(rig.engineOptions());
//   ... drive it ...
//   const auto moved = RealMoverRig::positions(rig.phone.finish());
#include "app/core/engines/device_engine.h"
#include "support/iphone_fakes.h"
#include "tests/support/scoped_env.h"
#include "tests/tetherkit/support/fake_phone.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace quillo::testing {

class RealMoverRig {
public:
    RealMoverRig() = default;
    // With more settings for the fake phone's configuration, for example R"("dtx": {"drop_after": 1})".
    explicit RealMoverRig(const std::string& phoneSettings)
        : phone(phoneConfig(phoneSettings))
    {}

    // The phone's service discovery lists the instruments hub the mover opens the location channel on.
    static std::string phoneConfig(const std::string& settings)
    {
        return R"({"services": {"com.apple.instruments.dtservicehub": 53001})" +
               (settings.empty() ? std::string() : ", " + settings) + "}";
    }

    testsupport::FakePhone phone{phoneConfig("")};
    testsupport::ScopedEnv mux{"USBMUXD_SOCKET_ADDRESS", phone.field("usbmux_address")};
    IphoneFakes fakes;

    QString udid() const { return QString::fromStdString(phone.field("udid")); }

    // What the fake device tool answers to "tunnel start": the fake phone's tunnel endpoint. Only once the
    // phone has started.
    QJsonObject tunnelStartAnswer() const
    {
        return QJsonObject{
            {"lines", QJsonArray{R"({"level":"INFO","msg":"tunnel info server","tunnelInfoPort":{port}})"}},
            {"tunnel", QJsonObject{{"address", QString::fromStdString(phone.field("address"))},
                                   {"rsdPort", phone.rsdPort()},
                                   {"userspaceTunPort", phone.tunnelPort()}}},
        };
    }

    static QString realMover() { return QStringLiteral(QUILLO_BIN_DIR "/quillo-move"); }
    // The same mover with short waits (300 ms for the stop's reply), for a phone that never answers.
    static QString shortWaitsMover() { return QStringLiteral(QUILLO_BIN_DIR "/quillo-move-short-waits"); }

    // The fake device tool and the real mover, with time for the mover's handshake and its stop.
    DeviceEngineOptions engineOptions(const QString& mover = realMover()) const
    {
        DeviceEngineOptions options = fakes.options();
        options.timings.confirmWait = std::chrono::seconds(20);
        options.timings.stopInterruptWait = std::chrono::seconds(6);
        options.helperSearch = [mover] {
            HelperSearch search;
            search.deviceToolOverride = IphoneFakes::deviceToolPath();
            search.moverOverride = mover;
            return search;
        };
        return options;
    }

    // A phone that refuses the stop, or never answers it, and the mover's failure text after
    // "StopSimulateLocation: failed to stop the simulated location: ".
    struct UnconfirmedStop {
        const char* name;
        std::string phoneSettings;
        QString mover;
        QString failure;
    };
    static std::vector<UnconfirmedStop> unconfirmedStops()
    {
        return {
            {"Refused", R"("dtx": {"stop_error": {"code": 5, "domain": "X", "description": "Device locked"}})",
             realMover(),
             "failed invoking method 'stopLocationSimulation' with error: Device locked (Error code: 5, Domain: X)"},
            {"Unanswered", R"("dtx": {"no_stop_answer": true})", shortWaitsMover(),
             "Timed out waiting for response for message:2 channel:1"},
        };
    }
    // A case's name in the test's name.
    static std::string unconfirmedStopName(const ::testing::TestParamInfo<UnconfirmedStop>& info)
    {
        return info.param.name;
    }

    // The positions the phone was moved to, in order.
    static std::vector<std::pair<double, double>> positions(const testsupport::FakePhone::Report& report)
    {
        std::vector<std::pair<double, double>> moved;
        for (const std::string& event : report.eventsWith({"\"dtx_position\""})) {
            const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(event)).object();
            moved.emplace_back(object["latitude"].toDouble(), object["longitude"].toDouble());
        }
        return moved;
    }
};

} // namespace quillo::testing
