/*
 * Builds a model for a test from the harness's store, fake engines and settable clock, and puts it
 * into the states tests start from. The constructor creates the store on the temporary folder and
 * keeps raw pointers to the fakes. build() then moves the fakes' owners into the model's services,
 * and a test keeps steering them through engine, android and installer. showReadyPhone and goLive
 * reach through model, so they need build() to have run first.
 */
#include "core_harness.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace quillo;

namespace coretest {

CoreHarness::CoreHarness(const std::function<void(Store&)>& prepare, AppModelTiming t)
    : timing(t)
{
    // The lambda reads now through this at each call, so a test that moves now later changes the
    // time the store sees.
    store = std::make_unique<Store>(folder.path(), [this] { return now; });
    if (prepare) {
        prepare(*store);
    }
    // Taken before build() moves the unique_ptrs away; moving an owner does not move the object,
    // so these keep pointing at the same fakes.
    engine = engineOwned.get();
    android = androidOwned.get();
    installer = installerOwned.get();
}

AppModel& CoreHarness::build()
{
    AppModelServices services;
    services.engine = std::move(engineOwned);
    services.androidEngine = std::move(androidOwned);
    services.androidToolsInstaller = std::move(installerOwned);
    services.timing = timing;
    services.applyAppearance = applyAppearance;
    services.filePanels = std::move(filePanels);
    services.fileLocations = std::move(fileLocations);
    services.resolveRoadPath = resolveRoadPath;
    // Like the store's clock, this reads now at each call rather than copying it once.
    services.clock = [this] { return now; };
    // A uniform draw between low and high always gives low, so the model's random choices are
    // fixed for tests.
    services.uniform = [](double low, double) { return low; };
    model = std::make_unique<AppModel>(*store, std::move(services));
    return *model;
}

void CoreHarness::showReadyPhone(DevicePlatform platform)
{
    const ConnectedPhone phone = readyPhone(platform);
    if (platform == DevicePlatform::android) {
        listAndroidPhoneOnce(*android, phone.udid); // as a phone shown ready is listed by adb
    }
    AppModelProbe::setPhone(*model, phone);
    AppModelProbe::setSelectedUDID(*model, phone.udid);
    AppModelProbe::setPhase(*model, DevicePhase::ready());
}

void CoreHarness::goLive(const Place& place, std::optional<QDateTime> expiresAt)
{
    // As a confirmed start leaves it: the phone shown holds the session.
    if (model->devicePoll().phone()) {
        // With a phone shown, the session is begun on the record together with that phone; without
        // one, only the published session value is set.
        SessionProbe::record(AppModelProbe::sessions(*model))
            .begin(LiveSession{place, now, expiresAt}, *model->devicePoll().phone());
    } else {
        AppModelProbe::setSession(*model, LiveSession{place, now, expiresAt});
    }
    // An Android phone shown live is also marked as held and driven by the fake Android engine, as
    // a finished startOrUpdate leaves it.
    if (model->devicePoll().phone() && model->devicePoll().phone()->platform == DevicePlatform::android) {
        android->holding.insert(model->devicePoll().phone()->udid);
        android->activeSerial = model->devicePoll().phone()->udid;
    }
    engine->channelOpen = true;
    engine->holdsLocation = true;
    engine->currentHealth = EngineHealth{true, true, false, {}};
}

Place CoreHarness::place(const QString& title, double latitude, double longitude) const
{
    return testPlace(title, latitude, longitude);
}

QString CoreHarness::statePath() const
{
    return store->filePath();
}

void pollAndLetItsStopsEnd(AppModel& model)
{
    run(AppModelProbe::refresh(model));
    // The poll does not wait for the stops it begins, so this waits until none is running; a
    // timeout fails the expectation without ending the test.
    EXPECT_TRUE(settle([&] { return !AppModelProbe::sessions(model).gate().anyAndroidStopRunning(); }));
}

bool settle(const std::function<bool()>& condition, int timeoutMs)
{
    // True as soon as the condition holds, false if timeoutMs passes first.
    return QTest::qWaitFor(condition, timeoutMs);
}

} // namespace coretest
