// The inspectors as the window builds them: the phone's attention banner sits in their slot while the phone
// needs something, and takes no room once it is ready.
#include "app/shell/device_attention_banner.h"
#include "app/shell/window_content.h"
#include "app/ui/display_components.h"
#include "app/workspace/inspectors/joystick_inspector.h"
#include "tests/app/appmodel/support/app_model_probe.h"

#include "core_harness.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

using namespace quillo;
using namespace quillo::uitest;

// The joystick inspector, as standard content builds it, hosts the banner in its attention slot
// while trust is needed, and hides it once the phone is ready.
TEST(InspectorColumns, MoveFreelyHostsTheAttentionBanner)
{
    AnimationsOff still;
    coretest::ReadyHarness harness;
    AppModelProbe::setPhase(*harness.model, DevicePhase::needsTrust());
    const WindowContent content = WindowContent::standard();
    // The column is made without a parent, so the unique_ptr alone owns it.
    std::unique_ptr<QWidget> column(content.joystickInspector(*harness.model, nullptr));
    auto* inspector = qobject_cast<JoystickInspector*>(column.get());
    ASSERT_TRUE(inspector);
    // Sets a fixed minimum height for the screenshots.
    column->setMinimumHeight(1040);
    column->show();
    QCoreApplication::processEvents();
    auto* banner = inspector->attentionSlot()->findChild<DeviceAttentionBanner*>();
    ASSERT_TRUE(banner);
    EXPECT_TRUE(banner->isVisibleTo(column.get()));
    for (const auto& [scheme, name] : {std::pair{ColorScheme::light, "light"}, {ColorScheme::dark, "dark"}}) {
        useScheme(column.get(), scheme);
        QCoreApplication::processEvents();
        // Refreshes after each scheme switch, so the screenshot uses that scheme's colours.
        inspector->refresh();
        saveScreenshot(column.get(), QStringLiteral("inspectors"),
                       QStringLiteral("joystick-attention-") + QString::fromLatin1(name));
    }

    harness.showReadyPhone();
    QCoreApplication::processEvents();
    // The same banner object that was found earlier is the one checked, now hidden in the column.
    EXPECT_FALSE(banner->isVisibleTo(column.get()));
}
