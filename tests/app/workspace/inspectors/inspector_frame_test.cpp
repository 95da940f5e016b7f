// The frame the three inspector columns share: a long sentence in the footer's hint keeps every line at the
// column's width, in each column.
#include "app/shell/design/text_labels.h"
#include "app/workspace/inspectors/change_location_inspector.h"
#include "app/workspace/inspectors/inspector_frame.h"
#include "app/workspace/inspectors/joystick_inspector.h"
#include "app/workspace/inspectors/route_inspector.h"
#include "app_model_probe.h"
#include "core_harness.h"
#include "ui_test_support.h"

#include <QCoreApplication>
#include <functional>
#include <gtest/gtest.h>

namespace quillo {
namespace {

TEST(InspectorFrame, FooterHintKeepsEveryLineInEachColumn)
{
    uitest::AnimationsOff still;
    const std::vector<std::function<QWidget*(AppModel&)>> columns = {
        [](AppModel& model) { return new ChangeLocationInspector(model); },
        [](AppModel& model) { return new RouteInspector(model); },
        [](AppModel& model) { return new JoystickInspector(model); },
    };
    for (std::size_t i = 0; i < columns.size(); ++i) {
        coretest::ReadyHarness harness;
        // "iOS 16.7.10 is not supported. Quillo requires iOS 17 or later." takes two lines in the column.
        AppModelProbe::setPhase(*harness.model, DevicePhase::unsupported(QStringLiteral("16.7.10")));
        std::unique_ptr<QWidget> column(columns[i](*harness.model));
        column->resize(kInspectorWidth, 900);
        column->show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        auto* hint = column->findChild<ParagraphLabel*>(QStringLiteral("actionBlockedHintText"));
        ASSERT_NE(hint, nullptr) << i;
        ASSERT_TRUE(hint->isVisible()) << i;
        ASSERT_GE(hint->lineCount(hint->width()), 2) << i;
        EXPECT_GE(hint->height(), hint->heightForWidth(hint->width())) << i;
        EXPECT_EQ(column->width(), kInspectorWidth) << i;
    }
}

} // namespace
} // namespace quillo
