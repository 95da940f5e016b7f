// The custom speed's slider in the Route and Move Freely columns: a wheel turned over it scrolls the column and
// leaves the speed unless the slider has the keyboard focus, as in desktop apps; with the focus the wheel steps it.
#include "app/gui/kit/brand_slider.h"

#include "support/window_rig.h"
#include "tests/support/event_drain.h"
#include "ui_test_support.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace quillo;
using namespace shelltest;

TEST(SpeedSliderWheel, ScrollsTheColumnUnlessTheSliderHasTheFocus)
{
    uitest::AnimationsOff still;
    for (const AppSection section : {AppSection::route, AppSection::joystick}) {
        SCOPED_TRACE(int(section));
        WindowRig rig;
        rig.window->resize(960, 680);
        // The banner that asks for a phone makes either column taller than the window.
        rig.unplugPhone();
        rig.model->placeChoice().setSection(section);
        ASSERT_TRUE(testsupport::drainUntilIdle());
        rig.click(rig.named("pacePill-custom"));
        rig.model->routeEditor().setCustomKmh(114);
        ASSERT_TRUE(testsupport::drainUntilIdle());
        auto* slider = rig.named<BrandSlider>("customSpeedSlider");
        ASSERT_TRUE(slider && slider->isVisible());
        ASSERT_EQ(slider->value(), 114);
        QScrollBar* bar = rig.named<QAbstractScrollArea>("inspectorScroll")->verticalScrollBar();
        ASSERT_LT(bar->value(), bar->maximum()) << "the column has nothing to scroll";
        ASSERT_FALSE(slider->hasFocus());

        const int top = bar->value();
        uitest::turnWheel(rig.window.get(), slider->mapTo(rig.window.get(), slider->rect().center()), 1);
        ASSERT_TRUE(testsupport::drainUntilIdle());
        EXPECT_EQ(rig.model->routeEditor().customKmh(), 114);
        EXPECT_EQ(slider->value(), 114);
        EXPECT_GT(bar->value(), top) << "the column did not scroll";

        // Given the focus from the keyboard, it takes the wheel and the column stays.
        slider->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(slider->hasFocus());
        const int scrolled = bar->value();
        uitest::turnWheel(rig.window.get(), slider->mapTo(rig.window.get(), slider->rect().center()), 1);
        ASSERT_TRUE(testsupport::drainUntilIdle());
        EXPECT_NE(rig.model->routeEditor().customKmh(), 114);
        EXPECT_EQ(bar->value(), scrolled);
    }
}
