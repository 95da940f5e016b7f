// Behaviour over time: animated hover and keyboard focus rings.
#include "app/gui/kit/choice_pill.h"
#include "app/gui/kit/display_components.h"
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/kit/motion.h"
#include "tests/support/stepped_animation_clock.h"
#include "ui_test_support.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace quillo {
namespace {

using namespace std::chrono_literals;
using uitest::near;
using uitest::probe;

TEST(Hover, FillFadesInOverAFractionOfASecond)
{
    MotionSwitch::setAnimationsEnabled(true);
    testsupport::SteppedAnimationClock clock;
    ChoicePill pill(QStringLiteral("30 min"), std::nullopt, false, false);
    pill.resize(100, 34);
    uitest::hover(&pill);
    const auto fill = [&] { return probe(uitest::render(&pill), QPointF(5, 17)); };
    // Right after entering the fill is still the card colour, then it settles on surface.
    const QColor start = fill();
    EXPECT_TRUE(near(start, brandColor(BrandColor::card, ColorScheme::light))) << start.name().toStdString();
    EXPECT_FALSE(near(start, brandColor(BrandColor::surface, ColorScheme::light), 0));
    clock.advanceBy(400ms);
    EXPECT_TRUE(near(fill(), brandColor(BrandColor::surface, ColorScheme::light)));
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
    auto* pill = new ChoicePill(QStringLiteral("Loop"), SymbolName("repeat"), false, true);
    layout->addWidget(clicked);
    layout->addWidget(tabbed);
    layout->addWidget(pill);
    auto stage = uitest::stage(row, ColorScheme::light, 420);
    uitest::render(stage.get());
    QFocusEvent byMouse(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(clicked, &byMouse);
    QFocusEvent byTab(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(tabbed, &byTab);
    tabbed->setFocus(Qt::TabFocusReason);
    const QImage image = uitest::saveScreenshot(stage.get(), QStringLiteral("kit"), QStringLiteral("focus-light"));
    const QPointF tabbedAt = uitest::positionIn(tabbed, stage.get());
    const QPointF clickedAt = uitest::positionIn(clicked, stage.get());
    // The ring tints the edge of the tabbed button towards the info tone; the clicked one keeps its plain edge.
    const QColor ring = probe(image, tabbedAt + QPointF(tabbed->width() / 2.0, 1.5));
    const QColor plain = probe(image, clickedAt + QPointF(clicked->width() / 2.0, 1.5));
    EXPECT_GT(ring.blue() - ring.red(), 40);
    EXPECT_LT(std::abs(plain.blue() - plain.red()), 12);
}

// A clicked button that then hides (its action done) hands the keyboard focus to no other control: Qt would pass it
// on as if Tab had been pressed, with the ring and the keys going to whatever comes next.
TEST(Focus, AHiddenButtonHandsItsFocusToNoOtherControl)
{
    uitest::AnimationsOff still;
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* clicked = new HoverableButton(QStringLiteral("Restore"), SecondaryButtonStyle{36});
    auto* next = new HoverableButton(QStringLiteral("Next"), SecondaryButtonStyle{36});
    layout->addWidget(clicked);
    layout->addWidget(next);
    window.show();
    QApplication::setActiveWindow(&window);
    clicked->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(clicked->hasFocus());
    clicked->hide();
    EXPECT_FALSE(next->hasFocus());
    EXPECT_EQ(QApplication::focusWidget(), nullptr);

    // Tab still moves the focus from a shown button.
    next->setFocus(Qt::TabFocusReason);
    clicked->show();
    QTest::keyClick(next, Qt::Key_Tab);
    EXPECT_FALSE(next->hasFocus());
}

} // namespace
} // namespace quillo
