// The slider painted in the app's look: no style sheet, the accent fill up to the knob, clicks and drags taking
// the knob along the track, in both appearances.
#include "app/gui/kit/brand_slider.h"
#include "ui_test_support.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace quillo {
namespace {

using uitest::near;
using uitest::probe;

TEST(BrandSlider, PaintsTheAccentFillUpToTheKnobInBothAppearances)
{
    uitest::AnimationsOff still;
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        auto* slider = new BrandSlider;
        slider->setRange(1, 120);
        slider->setValue(40);
        EXPECT_TRUE(slider->styleSheet().isEmpty());
        auto stage = uitest::stage(slider, scheme, 260);
        const QImage shot = uitest::saveScreenshot(stage.get(), QStringLiteral("kit"),
                                                   scheme == ColorScheme::dark ? QStringLiteral("slider-dark")
                                                                               : QStringLiteral("slider-light"));
        const QPointF origin = uitest::positionIn(slider, stage.get());
        const QRectF knob = slider->knobRect().translated(origin);
        const qreal middle = origin.y() + slider->height() / 2.0;
        const QPointF filled(origin.x() + (knob.left() - origin.x()) / 2, middle);
        const QPointF empty((knob.right() + origin.x() + slider->width()) / 2, middle);
        EXPECT_TRUE(near(probe(shot, filled), brandColor(BrandColor::accent, scheme), 6));
        EXPECT_TRUE(near(probe(shot, empty), brandColor(BrandColor::borderStrong, scheme), 6));
        EXPECT_TRUE(near(probe(shot, knob.center()), brandColor(BrandColor::onAccent, scheme), 6));
    }
}

TEST(BrandSlider, ClicksAndDragsMoveTheValueAndTheKeysStep)
{
    uitest::AnimationsOff still;
    BrandSlider slider;
    slider.setRange(1, 120);
    slider.setValue(60);
    slider.resize(240, slider.sizeHint().height());
    slider.show();
    QSignalSpy moves(&slider, &QSlider::valueChanged);

    const int middle = slider.height() / 2;
    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(0, middle));
    EXPECT_EQ(slider.value(), 1);
    QTest::mousePress(&slider, Qt::LeftButton, {}, slider.knobRect().center().toPoint());
    QTest::mouseMove(&slider, QPoint(slider.width() + 30, middle));
    EXPECT_EQ(slider.value(), 120) << "a drag follows the pointer to the end of the track";
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(slider.width() + 30, middle));
    EXPECT_FALSE(slider.isSliderDown());
    EXPECT_EQ(slider.valueAt(slider.width() / 2.0), 61);

    slider.setFocus();
    QTest::keyClick(&slider, Qt::Key_Left);
    EXPECT_EQ(slider.value(), 119);
    EXPECT_GE(moves.count(), 3);
}

// In a scrolling column the wheel scrolls the column and leaves the value, unless the slider has the keyboard focus:
// then the wheel steps the value and the column stays.
TEST(BrandSlider, TakesTheWheelOnlyWithTheFocus)
{
    QScrollArea area;
    area.resize(260, 200);
    auto* column = new QWidget;
    column->setFixedSize(240, 400);
    auto* slider = new BrandSlider(column);
    slider->setRange(1, 120);
    slider->setValue(60);
    slider->setGeometry(10, 100, 200, slider->sizeHint().height());
    area.setWidget(column);
    area.show();
    QApplication::setActiveWindow(&area);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    QScrollBar* bar = area.verticalScrollBar();
    // Activation hands the window's only control the focus; the pointer passes over a slider without it.
    slider->clearFocus();
    ASSERT_FALSE(slider->hasFocus());

    uitest::turnWheel(&area, slider->mapTo(&area, slider->rect().center()), 1);
    EXPECT_EQ(slider->value(), 60);
    EXPECT_GT(bar->value(), 0);

    slider->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(slider->hasFocus());
    const int scrolled = bar->value();
    uitest::turnWheel(&area, slider->mapTo(&area, slider->rect().center()), 1);
    EXPECT_NE(slider->value(), 60);
    EXPECT_EQ(bar->value(), scrolled);
}

} // namespace
} // namespace quillo
