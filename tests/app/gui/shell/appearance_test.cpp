// The appearance switch: which scheme each mode picks, and open widgets following the switch at once.
#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/button_styles.h"
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/shell/app_style.h"
#include "app/gui/shell/appearance_controller.h"
#include "support/fake_desktop_appearance.h"
#include "ui_test_support.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using quillo::style::operator""_px;

namespace quillo {
namespace {

using uitest::near;
using uitest::probe;

// A plain window-coloured container that follows the application palette (no scheme of its own).
class Window : public QWidget {
protected:
    // Fills itself with the brand window colour resolved for this widget at paint time, so a
    // render shows which scheme it currently follows.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), brandColor(BrandColor::windowBg, this)); }
};

TEST(Appearance, TheStyleDrawsEveryIconAsFusionDoes)
{
    // Both styles are owned here by unique_ptr and are never set on the application; they are only
    // asked for icons.
    const std::unique_ptr<QStyle> style(makeAppStyle());
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    ASSERT_TRUE(style && fusion);
    // The bars' overflow buttons, made when first shown, and icons the style hands out as they are.
    for (const QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
          QStyle::SP_DialogOkButton, QStyle::SP_TitleBarCloseButton}) {
        SCOPED_TRACE(testing::Message() << "icon " << int(which));
        const QIcon icon = style->standardIcon(which);
        const QIcon expected = fusion->standardIcon(which);
        // Null state, available sizes and the pixels at 1x, 1.5x and 2x must all match, which
        // means the app style hands these icons through unchanged.
        EXPECT_EQ(icon.isNull(), expected.isNull());
        EXPECT_EQ(icon.availableSizes(), expected.availableSizes());
        for (const qreal ratio : {1.0, 1.5, 2.0}) {
            EXPECT_EQ(icon.pixmap(QSize(16, 16), ratio).toImage(), expected.pixmap(QSize(16, 16), ratio).toImage());
        }
    }
}

TEST(Appearance, ForcedModesPickTheirSchemeAndSystemFollowsTheDesktop)
{
    using P = DesktopColorPreference;
    const QPalette darkPalette = brandPalette(ColorScheme::dark);
    const QPalette lightPalette = brandPalette(ColorScheme::light);
    struct Row {
        AppearanceMode mode;
        P preference;
        const QPalette& palette;
        ColorScheme expected;
    };
    // Each forced mode is given the opposite preference and palette, to show that neither one
    // moves it.
    const Row rows[] = {
        {AppearanceMode::light, P::dark, darkPalette, ColorScheme::light},
        {AppearanceMode::dark, P::light, lightPalette, ColorScheme::dark},
        // The desktop's stated preference wins over the palette; without one the palette decides.
        {AppearanceMode::system, P::dark, lightPalette, ColorScheme::dark},
        {AppearanceMode::system, P::light, darkPalette, ColorScheme::light},
        {AppearanceMode::system, P::none, darkPalette, ColorScheme::dark},
        {AppearanceMode::system, P::none, lightPalette, ColorScheme::light},
    };
    for (const Row& row : rows) {
        // Mode and preference are printed as numbers to name the failing row.
        EXPECT_EQ(AppearanceController::schemeFor(row.mode, row.preference, row.palette), row.expected)
            << static_cast<int>(row.mode) << " " << static_cast<int>(row.preference);
    }
}

TEST(Appearance, SystemFollowsTheDesktopsPreferenceLiveAndTheForcedModesIgnoreIt)
{
    shelltest::FakeDesktopAppearance desktop(DesktopColorPreference::dark);
    // The controller reads its preference from the fake desktop, so desktop.change drives system
    // mode as a desktop switch would.
    AppearanceController controller(&desktop);
    QWidget open;
    open.setAttribute(Qt::WA_DontShowOnScreen);
    open.show();
    controller.apply(AppearanceMode::system);
    EXPECT_EQ(controller.scheme(), ColorScheme::dark);
    EXPECT_EQ(brandColor(BrandColor::windowBg, &open), QColor(0x111112));
    QSignalSpy changed(&controller, &AppearanceController::schemeChanged);
    desktop.change(DesktopColorPreference::light);
    // In system mode, a desktop switch emits schemeChanged once and recolours the open widget with
    // no further apply.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(brandColor(BrandColor::windowBg, &open), QColor(0xFFFFFF));
    controller.apply(AppearanceMode::light);
    // Under forced light, the desktop's switch to dark changes nothing.
    desktop.change(DesktopColorPreference::dark);
    EXPECT_EQ(controller.scheme(), ColorScheme::light);
    EXPECT_EQ(brandColor(BrandColor::windowBg, &open), QColor(0xFFFFFF));
    // Returning to system picks up the preference that changed while light was forced, which was
    // dark.
    controller.apply(AppearanceMode::system);
    EXPECT_EQ(controller.scheme(), ColorScheme::dark);
    // Resets the application palette and delivers the pending palette change, so later tests start
    // from the default palette rather than this test's scheme.
    QApplication::setPalette(QPalette());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationPaletteChange);
}

TEST(Appearance, SwitchingRecoloursOpenWidgetsAtOnce)
{
    AppearanceController controller;
    controller.apply(AppearanceMode::light);
    QWidget open;
    // The child has no palette of its own, so its colour shows the switch reaching nested widgets
    // through palette propagation.
    QWidget inner(&open);
    open.setAttribute(Qt::WA_DontShowOnScreen);
    open.show();
    EXPECT_EQ(brandColor(BrandColor::windowBg, &inner), QColor(0xFFFFFF));
    QSignalSpy changed(&controller, &AppearanceController::schemeChanged);
    controller.apply(AppearanceMode::dark);
    EXPECT_EQ(changed.count(), 1);
    // The application palette, the top widget's palette and the child's brand colour all change
    // inside apply, with no turn of the event loop in between.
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
    // The primary button is drawn dark in light mode and light in dark mode. Its sample point is
    // 10 px right and 20 px down from its top-left corner in window coordinates, which falls
    // inside the 40 px height.
    auto* button = new HoverableButton(QStringLiteral("Change Location"), PrimaryButtonStyle{true, {.height = 40_px}});
    layout->addWidget(button);
    window.resize(300, 80);
    const QImage light = uitest::render(&window);
    const QPointF inside = uitest::positionIn(button, &window) + QPointF(10, 20);
    EXPECT_TRUE(near(probe(light, inside), QColor(0x0A0A0B)));
    EXPECT_TRUE(near(probe(light, QPointF(2, 2)), QColor(0xFFFFFF)));
    // The same widgets are rendered again after the switch; nothing is rebuilt.
    controller.apply(AppearanceMode::dark);
    const QImage dark = uitest::render(&window);
    EXPECT_TRUE(near(probe(dark, inside), QColor(0xF6F6F7)));
    EXPECT_TRUE(near(probe(dark, QPointF(2, 2)), QColor(0x111112)));
    QApplication::setPalette(QPalette());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationPaletteChange);
}

// The menu bar strip and its menus are stock widgets drawn by the style with the application palette: they take the
// chosen appearance as the window's own views do, forced or from a dark desktop, and back.
TEST(Appearance, TheMenuBarAndItsMenusFollowTheChosenAppearance)
{
    shelltest::FakeDesktopAppearance desktop(DesktopColorPreference::dark);
    AppearanceController controller(&desktop);
    controller.apply(AppearanceMode::light);
    QMainWindow window;
    QMenu* menu = window.menuBar()->addMenu(QStringLiteral("Quillo"));
    menu->addAction(QStringLiteral("About Quillo"));
    // The central Window paints the brand background, which places the bar beside a widget known
    // to follow the scheme.
    window.setCentralWidget(new Window);
    window.resize(400, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The window with its menu bar, and the open menu, at each pixel ratio.
    const auto shoot = [&](const QString& scheme) {
        for (const qreal ratio : {1.0, 1.5, 2.0}) {
            for (QWidget* widget : {static_cast<QWidget*>(&window), static_cast<QWidget*>(menu)}) {
                QImage shot((QSizeF(widget->size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
                shot.setDevicePixelRatio(ratio);
                shot.fill(Qt::transparent);
                widget->render(&shot);
                uitest::saveScreenshot(
                    shot, QStringLiteral("window"),
                    QStringLiteral("%1-%2@%3x")
                        .arg(widget == menu ? QStringLiteral("menu") : QStringLiteral("menu-bar"), scheme)
                        .arg(ratio));
            }
        }
    };
    // Grabs the bar, opens the menu just below it and grabs that, and saves screenshots named
    // after the scheme the window now resolves to. It then hides the menu and returns one pixel
    // near the bar's right end, past its only title, and one near the menu's bottom-right corner.
    const auto barAndMenu = [&] {
        const QImage bar = window.menuBar()->grab().toImage();
        menu->popup(window.mapToGlobal(QPoint(0, window.menuBar()->height())));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
        const QImage open = menu->grab().toImage();
        shoot(schemeOf(&window) == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light"));
        menu->hide();
        return std::pair{bar.pixelColor(bar.width() - 4, bar.height() / 2),
                         open.pixelColor(open.width() - 4, open.height() - 3)};
    };
    const auto [lightBar, lightMenu] = barAndMenu();
    EXPECT_EQ(lightBar, QColor(0xFFFFFF));
    // The bar must match the brand window colour exactly, while the menu pixel only has to pass a
    // lightness bound.
    EXPECT_GT(lightMenu.lightness(), 200);
    // System mode must also come out dark, because the fake desktop prefers dark.
    for (const AppearanceMode mode : {AppearanceMode::dark, AppearanceMode::system}) {
        SCOPED_TRACE(static_cast<int>(mode));
        controller.apply(mode);
        const auto [bar, open] = barAndMenu();
        EXPECT_EQ(bar, QColor(0x111112));
        EXPECT_LT(open.lightness(), 50) << open.name().toStdString();
        // The text colours in the widgets' own palettes show they took the whole dark palette, not
        // only its background.
        EXPECT_EQ(window.menuBar()->palette().color(QPalette::WindowText), QColor(0xF4F4F6));
        EXPECT_EQ(menu->palette().color(QPalette::Text), QColor(0xF4F4F6));
        // Each round ends back in light and checks the bar, so the next mode starts from light.
        controller.apply(AppearanceMode::light);
        EXPECT_EQ(barAndMenu().first, QColor(0xFFFFFF));
    }
    QApplication::setPalette(QPalette());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationPaletteChange);
}

} // namespace
} // namespace quillo
