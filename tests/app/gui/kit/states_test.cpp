// Behaviour over time: animated hover and keyboard focus rings.
#include "app/gui/kit/choice_pill.h"
#include "app/gui/kit/display_components.h"
#include "app/gui/kit/focusable_button.h"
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

#include <algorithm>
#include <cmath>

using quillo::style::operator""_px;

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
    // On screen, as a pointer finds it: a widget not shown takes a new state at once.
    pill.show();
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
    auto* clicked = new HoverableButton(QStringLiteral("Clicked"), SecondaryButtonStyle{{.height = 36_px}});
    auto* tabbed = new HoverableButton(QStringLiteral("Tabbed to"), SecondaryButtonStyle{{.height = 36_px}});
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

// Contrast of two colours as screens show them (relative luminance, sRGB): 1 for the same colour, 21 at most.
double contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The accent fill of a selected pill or a primary button is black in the light appearance and near-white in the
// dark one: a focus ring there shows against both the fill inside it and the window around it (3:1 at least, what
// a control's outline needs to be seen).
TEST(Focus, ARingOnTheAccentFillShowsAgainstTheFillAndTheWindowAround)
{
    uitest::AnimationsOff still;
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        auto* pill = new ChoicePill(QStringLiteral("30 min"), std::nullopt, true, false);
        auto* primary = new HoverableButton(QStringLiteral("Done"), PrimaryButtonStyle{true, {.height = 38_px}});
        layout->addWidget(pill);
        layout->addWidget(primary);
        auto stage = uitest::stage(row, scheme, 360);
        uitest::render(stage.get());
        for (QWidget* control : {static_cast<QWidget*>(pill), static_cast<QWidget*>(primary)}) {
            QFocusEvent byTab(QEvent::FocusIn, Qt::TabFocusReason);
            QApplication::sendEvent(control, &byTab);
        }
        const QString name =
            scheme == ColorScheme::light ? QStringLiteral("accent-ring-light") : QStringLiteral("accent-ring-dark");
        const QImage image = uitest::saveScreenshot(stage.get(), QStringLiteral("kit"), name);
        const QColor accent = brandColor(BrandColor::accent, scheme);
        const QColor window = brandColor(BrandColor::windowBg, scheme);
        for (QWidget* control : {static_cast<QWidget*>(pill), static_cast<QWidget*>(primary)}) {
            SCOPED_TRACE(control->metaObject()->className());
            // Half-way down the left edge, where it runs straight: the ring's outer and inner device pixels.
            const QPointF edge = uitest::positionIn(control, stage.get()) + QPointF(0, control->height() / 2.0);
            const QColor outer = probe(image, edge + QPointF(0.25, 0));
            const QColor inner = probe(image, edge + QPointF(2.75, 0));
            EXPECT_GE(contrast(outer, window), 3.0) << outer.name().toStdString();
            EXPECT_GE(contrast(inner, accent), 3.0) << inner.name().toStdString();
        }
    }
}

// A painted button of the kit's plainest kind (a row, a tile): it paints nothing here.
class BareButton final : public FocusableButton {
public:
    using FocusableButton::FocusableButton;

protected:
    void paintEvent(QPaintEvent*) override {}
};

// A clicked button that then hides (its action done) hands the keyboard focus to no other control: Qt would pass it
// on as if Tab had been pressed, with the ring and the keys going to whatever comes next. So does every focusable
// button of the kit, not only the styled ones.
TEST(Focus, AHiddenButtonHandsItsFocusToNoOtherControl)
{
    uitest::AnimationsOff still;
    for (const bool styled : {true, false}) {
        SCOPED_TRACE(styled ? "styled" : "bare");
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        QAbstractButton* clicked = styled ? static_cast<QAbstractButton*>(new HoverableButton(
                                                QStringLiteral("Restore"), SecondaryButtonStyle{{.height = 36_px}}))
                                          : new BareButton;
        auto* next = new HoverableButton(QStringLiteral("Next"), SecondaryButtonStyle{{.height = 36_px}});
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
}

} // namespace
} // namespace quillo
