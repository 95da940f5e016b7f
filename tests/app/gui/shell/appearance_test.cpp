// The appearance switch: which scheme each mode picks, and open widgets following the switch at once.
#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/button_styles.h"
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/shell/appearance_controller.h"
#include "ui_test_support.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace quillo {
namespace {

using uitest::near;
using uitest::probe;

// A plain window-coloured container that follows the application palette (no scheme of its own).
class Window : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), brandColor(BrandColor::windowBg, this)); }
};

TEST(Appearance, ForcedModesPickTheirSchemeAndSystemFollowsTheDesktop)
{
    const QPalette darkDesktop = brandPalette(ColorScheme::dark);
    const QPalette lightDesktop = brandPalette(ColorScheme::light);
    EXPECT_EQ(AppearanceController::schemeFor(AppearanceMode::light, darkDesktop), ColorScheme::light);
    EXPECT_EQ(AppearanceController::schemeFor(AppearanceMode::dark, lightDesktop), ColorScheme::dark);
    EXPECT_EQ(AppearanceController::schemeFor(AppearanceMode::system, darkDesktop), ColorScheme::dark);
    EXPECT_EQ(AppearanceController::schemeFor(AppearanceMode::system, lightDesktop), ColorScheme::light);
}

TEST(Appearance, SwitchingRecoloursOpenWidgetsAtOnce)
{
    AppearanceController controller;
    controller.apply(AppearanceMode::light);
    QWidget open;
    QWidget inner(&open);
    open.setAttribute(Qt::WA_DontShowOnScreen);
    open.show();
    EXPECT_EQ(brandColor(BrandColor::windowBg, &inner), QColor(0xFFFFFF));
    QSignalSpy changed(&controller, &AppearanceController::schemeChanged);
    controller.apply(AppearanceMode::dark);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0x111112));
    EXPECT_EQ(open.palette().color(QPalette::Window), QColor(0x111112));
    EXPECT_EQ(brandColor(BrandColor::windowBg, &inner), QColor(0x111112));
    controller.apply(AppearanceMode::light);
    EXPECT_EQ(brandColor(BrandColor::windowBg, &inner), QColor(0xFFFFFF));
    QApplication::setPalette(QPalette());
}

TEST(Appearance, OpenWidgetsRepaintInTheNewSchemeWithoutRebuilding)
{
    uitest::AnimationsOff still;
    AppearanceController controller;
    controller.apply(AppearanceMode::light);
    Window window;
    auto* layout = new QHBoxLayout(&window);
    auto* button = new HoverableButton(QStringLiteral("Change Location"), PrimaryButtonStyle{true, 40});
    layout->addWidget(button);
    window.resize(300, 80);
    const QImage light = uitest::render(&window);
    const QPointF inside = uitest::positionIn(button, &window) + QPointF(10, 20);
    EXPECT_TRUE(near(probe(light, inside), QColor(0x0A0A0B)));
    EXPECT_TRUE(near(probe(light, QPointF(2, 2)), QColor(0xFFFFFF)));
    controller.apply(AppearanceMode::dark);
    const QImage dark = uitest::render(&window);
    EXPECT_TRUE(near(probe(dark, inside), QColor(0xF6F6F7)));
    EXPECT_TRUE(near(probe(dark, QPointF(2, 2)), QColor(0x111112)));
    QApplication::setPalette(QPalette());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationPaletteChange);
}

} // namespace
} // namespace quillo
