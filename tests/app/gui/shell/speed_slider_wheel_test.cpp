// The custom speed's slider in the Route and Move Freely columns: a wheel turned over it scrolls the column and
// leaves the speed unless the slider has the keyboard focus from the keyboard, as in desktop apps; with that focus the
// wheel steps it. The focus a click gives it (which a click elsewhere in the column does not take away) leaves the
// wheel to the column.
#include "app/gui/kit/brand_slider.h"

#include "support/window_rig.h"
#include "tests/support/event_drain.h"
#include "ui_test_support.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace quillo;
using namespace shelltest;

TEST(SpeedSliderWheel, ScrollsTheColumnUnlessTheSliderHasTheFocusFromTheKeyboard)
{
    uitest::AnimationsOff still;
    for (const AppSection section : {AppSection::route, AppSection::joystick}) {
        for (const bool clicked : {false, true}) {
            SCOPED_TRACE(testing::Message() << int(section) << (clicked ? " clicked" : " untouched"));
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
            if (clicked) {
                // Once on the track, which takes the knob there and gives the slider the focus.
                rig.click(slider);
                ASSERT_TRUE(slider->hasFocus());
            }
            const int speed = slider->value();
            ASSERT_EQ(rig.model->routeEditor().customKmh(), speed);
            QScrollBar* bar = rig.named<QAbstractScrollArea>("inspectorScroll")->verticalScrollBar();
            ASSERT_LT(bar->value(), bar->maximum()) << "the column has nothing to scroll";

            const int top = bar->value();
            uitest::turnWheel(rig.window.get(), slider->mapTo(rig.window.get(), slider->rect().center()), 1);
            ASSERT_TRUE(testsupport::drainUntilIdle());
            EXPECT_EQ(rig.model->routeEditor().customKmh(), speed);
            EXPECT_EQ(slider->value(), speed);
            EXPECT_GT(bar->value(), top) << "the column did not scroll";

            // Given the focus from the keyboard, it takes the wheel and the column stays.
            slider->clearFocus();
            slider->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(slider->hasFocus());
            const int scrolled = bar->value();
            uitest::turnWheel(rig.window.get(), slider->mapTo(rig.window.get(), slider->rect().center()), 1);
            ASSERT_TRUE(testsupport::drainUntilIdle());
            EXPECT_NE(rig.model->routeEditor().customKmh(), speed);
            EXPECT_EQ(bar->value(), scrolled);
        }
    }
}
