// The window with "System" chosen under a dark and then a light desktop preference: the whole window takes the
// desktop's scheme, follows its change while open, and the Settings page shows "System" chosen.
#include "app/gui/kit/brand_color.h"
#include "app/gui/shell/appearance_controller.h"

#include "support/fake_desktop_appearance.h"
#include "support/root_view_rig.h"
#include "ui_test_support.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace quillo;
using namespace quillo::uitest;

TEST(SystemAppearanceScreens, TheWindowTakesTheDesktopsPreferenceAndFollowsIt)
{
    AnimationsOff still;
    shelltest::FakeDesktopAppearance desktop(DesktopColorPreference::dark);
    {
        // The controller is declared before the rig, so it is destroyed after the rig.
        AppearanceController controller(&desktop);
        shelltest::RootViewRig rig({48.1397, 11.5762, 0.012, 0.012});
        rig.model->chooseAppearance(AppearanceMode::system);
        // The model's appearance is applied once before the window shows, so the window opens
        // already following the desktop.
        controller.apply(rig.model->preferences().appearance());
        rig.show(QSize(1220, 780), std::nullopt);
        // Dark comes first and matches the starting preference; the switch to light then happens
        // while the window is open.
        for (const auto& [preference, name, windowBg] :
             {std::tuple{DesktopColorPreference::dark, "dark", QColor(0x111112)},
              {DesktopColorPreference::light, "light", QColor(0xFFFFFF)}}) {
            SCOPED_TRACE(name);
            desktop.change(preference);
            for (const AppSection section : {AppSection::change, AppSection::settings}) {
                // Each preference is shot in both sections, four pictures in all, such as
                // "system-appearance-settings-light-desktop".
                rig.model->placeChoice().setSection(section);
                rig.settleView();
                EXPECT_EQ(rig.model->preferences().appearance(), AppearanceMode::system);
                EXPECT_EQ(brandColor(BrandColor::windowBg, rig.view.get()), windowBg);
                const QImage shot = saveScreenshot(
                    rig.view.get(), QStringLiteral("window"),
                    QStringLiteral("system-appearance-%1-%2-desktop")
                        .arg(section == AppSection::settings ? QStringLiteral("settings") : QStringLiteral("change"),
                             QString::fromLatin1(name)));
                // The page's own background, right of the cards.
                if (section == AppSection::settings) {
                    // The probe sits near the bottom-right corner, where only the page's
                    // background shows.
                    EXPECT_TRUE(near(probe(shot, QPointF(1214, 770)), windowBg))
                        << probe(shot, QPointF(1214, 770)).name().toStdString();
                }
            }
        }
    }
    // Once the inner scope ends, the application palette goes back to a default QPalette and the
    // pending change is delivered at once, so later tests in the same process do not start with
    // this test's scheme.
    QApplication::setPalette(QPalette());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationPaletteChange);
}
