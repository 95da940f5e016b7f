#pragma once
// A model on scripted engines, a settable clock and a temporary state folder, for the tests of the core.
#include "core_basics.h"
#include "fake_engines.h"
#include "settle.h"
#include "tests/app/core/appmodel/support/app_model_probe.h"

#include "app/core/model/store.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace coretest {

struct CoreHarness {
    explicit CoreHarness(const std::function<void(Store&)>& prepare = {}, AppModelTiming timing = fastTiming());

    // Builds the model (after the test changed the store, engines or clock).
    AppModel& build();

    // A phone on USB with Developer Mode on, shown as ready.
    void showReadyPhone(DevicePlatform platform = DevicePlatform::ios);
    // A live session at the place, as a confirmed start leaves it.
    void goLive(const Place& place, std::optional<QDateTime> expiresAt = std::nullopt);
    // The objects the built model is made of, which a test drives through their own operations.
    SessionLifecycle& sessions() { return AppModelProbe::sessions(*model); }
    DevicePoll& devices() { return AppModelProbe::devices(*model); }

    Place place(const QString& title, double latitude, double longitude) const;
    QString statePath() const;

    QTemporaryDir folder;
    std::unique_ptr<Store> store;
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    AppModelTiming timing;
    // The application-wide appearance hook; none leaves it out.
    std::function<void(AppearanceMode)> applyAppearance;
    // The save and open panels; none leaves them out.
    std::unique_ptr<FilePanels> filePanels;
    // The file manager; none leaves it out.
    std::unique_ptr<FileLocations> fileLocations;
    // The road path lookup; none leaves it out (routes then follow their stops).
    std::function<QCoro::Task<QList<Coordinate>>(QList<Coordinate>, bool)> resolveRoadPath;
    FakeDeviceEngine* engine = nullptr;
    FakeAndroidEngine* android = nullptr;
    FakeInstaller* installer = nullptr;
    std::unique_ptr<FakeDeviceEngine> engineOwned = std::make_unique<FakeDeviceEngine>();
    std::unique_ptr<FakeAndroidEngine> androidOwned = std::make_unique<FakeAndroidEngine>();
    std::unique_ptr<FakeInstaller> installerOwned = std::make_unique<FakeInstaller>();
    std::unique_ptr<AppModel> model;
};

// Runs one poll of the model, then lets the stops of stranded Android phones it began end: they run beside the poll,
// which never waits for them.
void pollAndLetItsStopsEnd(AppModel& model);

// A built model with a phone on USB, Developer Mode on, shown as ready.
struct ReadyHarness : CoreHarness {
    explicit ReadyHarness(DevicePlatform platform = DevicePlatform::ios)
    {
        build();
        showReadyPhone(platform);
    }
};

} // namespace coretest
