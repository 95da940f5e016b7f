#pragma once
// A state folder and one authorised Android phone on USB, on the real Android engine, the fake `adb` and a manual
// clock, with a model built on them as a launch builds it.
#include "app/core/engines/android_adb_commands.h"
#include "app/core/engines/android_engine.h"
#include "support/android_fake_adb.h"
#include "support/core_harness.h"
#include "support/manual_clock.h"

#include <QDir>
#include <QFile>

namespace coretest {

inline const QString kAndroidSerial = QStringLiteral("R58M12ABC");

// The folder starts empty, or as another home's state file is now: what a kill at that moment leaves for the next
// launch.
struct AndroidPhoneHome {
    explicit AndroidPhoneHome(const AndroidPhoneHome* killedNow = nullptr)
    {
        QDir().mkpath(folder.filePath(QStringLiteral("Quillo")));
        if (killedNow) {
            QFile::copy(quillo::Store::stateFilePath(killedNow->folder.path()),
                        quillo::Store::stateFilePath(folder.path()));
        } else {
            quillo::Store first(folder.path());
            first.onboardingDone = true;
            first.save();
        }
        answer(quillo::testing::FakeAdb::rule(QStringLiteral("set-test-provider-location"), QStringLiteral("ok\n")));
        launch();
    }

    // The phone answers its set-up with the rule; it lists, probes and takes stops as a phone does.
    void answer(const QJsonObject& setup)
    {
        adb.setRules({
            quillo::testing::FakeAdb::rule(QStringLiteral("devices -l"),
                                           "List of devices attached\n" + kAndroidSerial + " device usb:1-1\n"),
            quillo::testing::FakeAdb::rule(QStringLiteral("shell echo M="), QStringLiteral("M=Pixel 8\nV=14\nN=1\n")),
            quillo::testing::FakeAdb::rule(quillo::adb::stopCommand()),
            setup,
        });
    }

    // A new model on the state folder as it is now.
    void launch()
    {
        model.reset();
        clock = std::make_shared<quillo::testing::ManualClock>();
        store = std::make_unique<quillo::Store>(folder.path());
        quillo::AppModelServices services;
        services.engine = std::make_unique<FakeDeviceEngine>();
        services.androidEngine = std::make_unique<quillo::AndroidEngine>(
            [path = adb.program()] { return std::optional<QString>(path); }, quillo::AndroidEngineTiming{}, clock);
        services.timing = fastTiming();
        model = std::make_unique<quillo::AppModel>(*store, std::move(services));
    }

    // One poll, and the stops it began beside it.
    void poll() { pollAndLetItsStopsEnd(*model); }

    // Changes the location to a place, as the inspector's button does; the start runs on.
    void changeLocation()
    {
        model->placeChoice().select(
            quillo::Place{QUuid::createUuid(), QStringLiteral("Harbour"), QString(), 53.54, 9.98}, false);
        model->session().changeLocation();
    }

    // Waits until the set-up is on its way to the phone.
    bool setupSent() const
    {
        return quillo::testing::waitUntil([&] {
            const QList<quillo::testing::FakeAdbCall> calls =
                adb.callsMatching(QStringLiteral("providers add-test-provider"));
            return !calls.isEmpty() && calls.last().readyAt > 0;
        });
    }

    // The `adb` shell commands run on the phone that change its location, in order.
    QStringList locationCommands() const
    {
        QStringList commands;
        for (const quillo::testing::FakeAdbCall& call : adb.calls()) {
            if (call.args.size() == 4 && call.args[1] == kAndroidSerial &&
                call.args[3] != quillo::adb::probeCommand()) {
                commands.append(call.args[3].contains(QStringLiteral("providers add-test-provider"))
                                    ? QStringLiteral("set-up")
                                    : call.args[3]);
            }
        }
        return commands;
    }

    QStringList owedInTheFile() const { return quillo::Store(folder.path()).androidStopsOwed; }

    QTemporaryDir folder;
    quillo::testing::FakeAdb adb;
    std::shared_ptr<quillo::testing::ManualClock> clock;
    std::unique_ptr<quillo::Store> store;
    std::unique_ptr<quillo::AppModel> model;
};

} // namespace coretest
