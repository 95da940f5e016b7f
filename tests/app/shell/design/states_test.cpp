// Behaviour over time and across the application: animated hover, keyboard focus rings and appearance switching
// repainting widgets that are already open.
#include "app/shell/design/appearance_controller.h"
#include "app/shell/design/choice_pill.h"
#include "app/shell/design/display_components.h"
#include "app/shell/design/hoverable_button.h"
#include "app/shell/design/motion.h"
#include "core_harness.h"
#include "ui_test_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <gtest/gtest.h>

namespace quillo {
namespace {

using uitest::near;
using uitest::probe;

// A plain window-coloured container that follows the application palette (no scheme of its own).
class Window : public QWidget {
protected:
    // The colour is resolved through the widget, so it follows whatever palette the application
    // has at paint time.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), brandColor(BrandColor::windowBg, this)); }
};

TEST(Appearance, OpenWidgetsRepaintInTheNewSchemeWithoutRebuilding)
{
    // With animations off, the scheme switch shows in the very next render with no fade in
    // between.
    uitest::AnimationsOff still;
    AppearanceController controller;
    // Light is applied first so the test starts from a known scheme whatever ran before it.
    controller.apply(AppearanceMode::light);
    Window window;
    auto* layout = new QHBoxLayout(&window);
    auto* button = new HoverableButton(QStringLiteral("Change Location"), PrimaryButtonStyle{true, 40});
    layout->addWidget(button);
    window.resize(300, 80);
    const QImage light = uitest::render(&window);
    // A point 10 across and 20 down from the button's top-left corner in window coordinates,
    // probed in both renders.
    const QPointF inside = uitest::positionIn(button, &window) + QPointF(10, 20);
    EXPECT_TRUE(near(probe(light, inside), QColor(0x0A0A0B)));
    EXPECT_TRUE(near(probe(light, QPointF(2, 2)), QColor(0xFFFFFF)));
    // The same window and button are rendered again, not rebuilt; only the controller's mode
    // changes.
    controller.apply(AppearanceMode::dark);
    const QImage dark = uitest::render(&window);
    EXPECT_TRUE(near(probe(dark, inside), QColor(0xF6F6F7)));
    EXPECT_TRUE(near(probe(dark, QPointF(2, 2)), QColor(0x111112)));
    // Resets the application palette and delivers the change at once, so later tests do not start
    // in the dark scheme.
    QApplication::setPalette(QPalette());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationPaletteChange);
}

TEST(Hover, FillFadesInOverAFractionOfASecond)
{
    MotionSwitch::setAnimationsEnabled(true);
    ChoicePill pill(QStringLiteral("30 min"), std::nullopt, false, false);
    pill.resize(100, 34);
    QElapsedTimer clock;
    // The timer starts before the hover, so the wait below is measured from the moment the pointer
    // enters.
    clock.start();
    uitest::hover(&pill);
    const QImage start = uitest::render(&pill);
    // Right after entering the fill is still close to the card colour, then settles on surface.
    EXPECT_FALSE(near(probe(start, QPointF(5, 17)), brandColor(BrandColor::surface, ColorScheme::light), 0));
    // Waits until more than 400 ms have passed since hovering, long enough for the fill to reach
    // surface.
    coretest::settle([&] { return clock.elapsed() > 400; });
    const QImage settled = uitest::render(&pill);
    EXPECT_TRUE(near(probe(settled, QPointF(5, 17)), brandColor(BrandColor::surface, ColorScheme::light)));
}

TEST(Focus, RingsShowForKeyboardFocusOnly)
{
    uitest::AnimationsOff still;
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* clicked = new HoverableButton(QStringLiteral("Clicked"), SecondaryButtonStyle{36});
    auto* tabbed = new HoverableButton(QStringLiteral("Tabbed to"), SecondaryButtonStyle{36});
    // A choice pill sits beside the two buttons in the row.
    auto* pill = new ChoicePill(QStringLiteral("Loop"), SymbolName("repeat"), false, true);
    layout->addWidget(clicked);
    layout->addWidget(tabbed);
    layout->addWidget(pill);
    // The stage holds the row in the light scheme at a width of 420.
    auto stage = uitest::stage(row, ColorScheme::light, 420);
    // A first render lays the row out before focus arrives, so the positions probed later are
    // final.
    uitest::render(stage.get());
    // A focus event with the mouse reason: the clicked button must not draw a ring.
    QFocusEvent byMouse(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(clicked, &byMouse);
    // The same event with the tab reason, which is the case that draws a ring.
    QFocusEvent byTab(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(tabbed, &byTab);
    // setFocus gives the tabbed button real focus as well, with the same tab reason.
    tabbed->setFocus(Qt::TabFocusReason);
    const QImage image = uitest::saveScreenshot(stage.get(), QStringLiteral("kit"), QStringLiteral("focus-light"));
    const QPointF tabbedAt = uitest::positionIn(tabbed, stage.get());
    const QPointF clickedAt = uitest::positionIn(clicked, stage.get());
    // The ring tints the edge of the tabbed button towards the info tone; the clicked one keeps its plain edge.
    const QColor ring = probe(image, tabbedAt + QPointF(tabbed->width() / 2.0, 1.5));
    const QColor plain = probe(image, clickedAt + QPointF(clicked->width() / 2.0, 1.5));
    // Blue well above red means the edge has turned towards the info tone.
    EXPECT_GT(ring.blue() - ring.red(), 40);
    // The clicked button's edge keeps blue and red within 12 of each other, so it stays neutral.
    EXPECT_LT(std::abs(plain.blue() - plain.red()), 12);
}

} // namespace
} // namespace quillo
