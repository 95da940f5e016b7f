/*
 * Setup shared by the shell tests: map services with every tile URL on a loopback port, a harness
 * built with one listed iPhone and polled once, and a window content whose view factories count
 * their calls.
 */
#include "support/shell_harness.h"

using namespace quillo;

namespace shelltest {

quillo::MapWorkspaceServices offlineMapServices()
{
    quillo::MapWorkspaceServices services;
    // The template keeps the {z}/{x}/{y} placeholders, so the map still forms one URL per tile;
    // all three templates use it.
    const QString nowhere = QStringLiteral("http://127.0.0.1:9/{z}/{x}/{y}.png");
    services.tileTemplates = quillo::TileTemplates{nowhere, nowhere, nowhere};
    // Tile servers ask every client to name itself, as the real window does.
    services.mapOptions.userAgent = "QuilloTest/1.0 (+https://quillo.app)";
    return services;
}

void buildWithListedPhone(coretest::CoreHarness& harness)
{
    // The device list is set before build, so the single refresh run below already finds the
    // phone.
    harness.engine->devices = {ListedDevice{
        QStringLiteral("UDID-1"), QStringLiteral("iPhone17,1"), QStringLiteral("18.2"), {QStringLiteral("USB")}}};
    harness.build();
    coretest::run(AppModelProbe::refresh(*harness.model));
}

CountingContent::CountingContent()
{
    // Each wrapper adds one to made[key] and then calls the inner factory. The inner factory is
    // captured by value, so replacing the member below does not make the wrapper call itself. The
    // wrappers hold `this`, so counts go to the object that built them.
    const auto counted = [this](const QString& key, quillo::ViewFactory inner) {
        return [this, key, inner](quillo::AppModel& model, QWidget* parent) {
            made[key] += 1;
            return inner(model, parent);
        };
    };
    // After two map panes are made, made["map"] is 2. A factory that is never called has no key in
    // made.
    content.mapPane = counted(QStringLiteral("map"), content.mapPane);
    content.changeInspector = counted(QStringLiteral("change"), content.changeInspector);
    content.routeInspector = counted(QStringLiteral("route"), content.routeInspector);
    content.joystickInspector = counted(QStringLiteral("joystick"), content.joystickInspector);
    content.favoritesPage = counted(QStringLiteral("favorites"), content.favoritesPage);
    content.historyPage = counted(QStringLiteral("history"), content.historyPage);
    content.settingsPage = counted(QStringLiteral("settings"), content.settingsPage);
}

} // namespace shelltest
