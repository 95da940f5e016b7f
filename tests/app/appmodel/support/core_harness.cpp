/*
 * Builds an AppModel for tests on a Store in a temporary folder, with test engines the harness
 * owns until the model is built. The constructor creates the Store, lets the test seed it, and
 * keeps raw pointers to the engines and installer, which build then moves into the model's
 * services. The Store and the model both read time from the harness's now field, so a test moves
 * time by assigning it. Helpers show a ready phone or mark a session live, setting read-only
 * properties through the probe and flags on the test engines.
 */
#include "core_harness.h"

#include <QDir>

using namespace quillo;

namespace coretest {

AppModelTiming fastTiming()
{
    AppModelTiming timing;
    // Shortens these intervals to tens of milliseconds so steps fire quickly under the event loop;
    // the banner waits 40 ms, four clock intervals.
    timing.clockInterval = std::chrono::milliseconds(10);
    timing.pollInterval = std::chrono::milliseconds(10);
    timing.motionInterval = std::chrono::milliseconds(10);
    timing.bannerDismiss = std::chrono::milliseconds(40);
    return timing;
}

CoreHarness::CoreHarness(const std::function<void(Store&)>& prepare, AppModelTiming t)
    : timing(t)
{
    store = std::make_unique<Store>(folder.path(), [this] { return now; });
    if (prepare) {
        prepare(*store);
    }
    // The raw pointers are taken before build moves the owners away, so tests can keep driving the
    // engines afterwards.
    engine = engineOwned.get();
    android = androidOwned.get();
    installer = installerOwned.get();
}

// Call this once: the owned engines and file panels are moved out, so a second call would hand the
// model empty ones.
AppModel& CoreHarness::build()
{
    AppModelServices services;
    services.engine = std::move(engineOwned);
    services.androidEngine = std::move(androidOwned);
    services.androidToolsInstaller = std::move(installerOwned);
    services.timing = timing;
    services.applyAppearance = applyAppearance;
    services.filePanels = std::move(filePanels);
    services.resolveRoadPath = resolveRoadPath;
    services.clock = [this] { return now; };
    // The random draw always returns its lower bound, e.g. a draw between 2 and 5 gives 2, so
    // randomised values stay predictable.
    services.uniform = [](double low, double) { return low; };
    model = std::make_unique<AppModel>(*store, std::move(services));
    return *model;
}

void CoreHarness::showReadyPhone(DevicePlatform platform)
{
    ConnectedPhone phone{QStringLiteral("UDID-1"),
                         QStringLiteral("Ada's iPhone"),
                         QStringLiteral("iPhone17,1"),
                         QStringLiteral("iPhone 16 Pro"),
                         QStringLiteral("18.2"),
                         {QStringLiteral("USB")},
                         true,
                         platform};
    // An Android phone keeps its serial in the udid field.
    if (platform == DevicePlatform::android) {
        phone = ConnectedPhone{QStringLiteral("SERIAL-1"),
                               QStringLiteral("Pixel 8"),
                               QStringLiteral("Android"),
                               QStringLiteral("Pixel 8"),
                               QStringLiteral("14"),
                               {QStringLiteral("USB")},
                               true,
                               platform};
    }
    AppModelProbe::setPhone(*model, phone);
    AppModelProbe::setSelectedUDID(*model, phone.udid);
    AppModelProbe::setPhase(*model, DevicePhase::ready());
}

void CoreHarness::goLive(const Place& place, std::optional<QDateTime> expiresAt)
{
    AppModelProbe::setSession(*model, LiveSession{place, now, expiresAt});
    // The session phone is recorded only when a phone is shown; without one, only the session and
    // the engine flags are set.
    if (model->phone()) {
        AppModelProbe::recordSessionPhone(*model);
    }
    // An Android session also needs the Android engine to hold this serial and treat it as the
    // active one.
    if (model->phone() && model->phone()->platform == DevicePlatform::android) {
        android->holding.insert(model->phone()->udid);
        android->activeSerial = model->phone()->udid;
    }
    engine->channelOpen = true;
    engine->holdsLocation = true;
    // Marks the engine healthy, with its channel open and the location held, as it would be during
    // a running session.
    engine->currentHealth = EngineHealth{true, true, false, {}};
}

Place CoreHarness::place(const QString& title, double latitude, double longitude) const
{
    return Place{QUuid::createUuid(), title, QStringLiteral("somewhere"), latitude, longitude};
}

QString CoreHarness::statePath() const
{
    return store->filePath();
}

bool settle(const std::function<bool()>& condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

} // namespace coretest
