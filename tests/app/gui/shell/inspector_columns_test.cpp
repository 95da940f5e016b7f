// The inspectors as the window builds them: the phone's attention banner sits in their slot while the phone
// needs something, and takes no room (and no spacing) once it is ready.
#include "app/gui/kit/display_components.h"
#include "app/gui/shell/device_attention_banner.h"
#include "app/gui/shell/window_content.h"
#include "app/gui/workspace/inspectors/change_location_inspector.h"
#include "app/gui/workspace/inspectors/joystick_inspector.h"
#include "app/gui/workspace/inspectors/route_inspector.h"
#include "tests/app/core/appmodel/support/app_model_probe.h"

#include "core_harness.h"
#include "ui_test_support.h"

#include <functional>
#include <gtest/gtest.h>

using namespace quillo;
using namespace quillo::uitest;

TEST(InspectorColumns, MoveFreelyHostsTheAttentionBanner)
{
    AnimationsOff still;
    coretest::ReadyHarness harness;
    // The phase is set before the column is built, so the column's first layout already has a
    // phone that needs trust.
    AppModelProbe::setPhase(*harness.model, DevicePhase::needsTrust());
    const WindowContent content = WindowContent::standard();
    std::unique_ptr<QWidget> column(content.joystickInspector(*harness.model, nullptr));
    // The factory hands back a plain QWidget; the cast checks that the window's joystick column is
    // the JoystickInspector itself, whose attentionSlot() the next lines need.
    auto* inspector = qobject_cast<JoystickInspector*>(column.get());
    ASSERT_TRUE(inspector);
    column->setMinimumHeight(1040);
    column->show();
    QCoreApplication::processEvents();
    // This banner pointer is read again after the phone is ready, so the test relies on readiness
    // hiding the banner, not deleting it.
    auto* banner = inspector->attentionSlot()->findChild<DeviceAttentionBanner*>();
    ASSERT_TRUE(banner);
    EXPECT_TRUE(banner->isVisibleTo(column.get()));
    for (const auto& [scheme, name] : {std::pair{ColorScheme::light, "light"}, {ColorScheme::dark, "dark"}}) {
        useScheme(column.get(), scheme);
        QCoreApplication::processEvents();
        // Refresh runs after the scheme switch and its event pass, so each screenshot is taken in
        // that scheme.
        inspector->refresh();
        saveScreenshot(column.get(), QStringLiteral("inspectors"),
                       QStringLiteral("joystick-attention-") + QString::fromLatin1(name));
    }

    harness.showReadyPhone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(banner->isVisibleTo(column.get()));
}

// With the phone ready the empty banner slot takes no room and no spacing: the header stands 16 from the first
// card in each column as the window builds it, exactly where it stands in a column without the slot filled.
TEST(InspectorColumns, ReadyPhoneLeavesNoGapForTheEmptyBanner)
{
    AnimationsOff still;
    const struct {
        const char* name;
        // A pointer to a WindowContent member, applied to the shared content with .* below, so
        // each entry builds its column the way the window does.
        ViewFactory WindowContent::*factory;
        // Builds the inspector directly, with none of the window's wrapping, as the baseline the
        // window's column must match.
        std::function<QWidget*(AppModel&)> standalone;
        const char* header;
        const char* next;
        int gap; // the change column's header keeps 2 more below it
        // Only the joystick entry sets this; its harness then selects a place before either column
        // is built.
        bool selected = false;
    } columns[] = {
        {"change", &WindowContent::changeInspector, [](AppModel& model) { return new ChangeLocationInspector(model); },
         "inspectorSubtitle", "emptySelectionCard", 18},
        {"route", &WindowContent::routeInspector, [](AppModel& model) { return new RouteInspector(model); },
         "routeHint", "routeChoices", 16},
        {"joystick", &WindowContent::joystickInspector, [](AppModel& model) { return new JoystickInspector(model); },
         "inspectorSubtitle", "positionCard", 16, true},
    };
    const WindowContent content = WindowContent::standard();
    for (const auto& column : columns) {
        // A fresh harness for each column, so the phase changes made at the end of one pass never
        // carry into the next.
        coretest::ReadyHarness harness;
        if (column.selected) {
            harness.model->placeChoice().select(harness.place(QStringLiteral("Marienplatz"), 48.137, 11.575), false);
        }
        std::unique_ptr<QWidget> windowColumn((content.*column.factory)(*harness.model, nullptr));
        std::unique_ptr<QWidget> bare(column.standalone(*harness.model));
        // Slot 0 holds the window's column and slot 1 the bare one, in the order of the list the
        // loop walks.
        int nextTop[2] = {};
        int index = 0;
        for (QWidget* built : {windowColumn.get(), bare.get()}) {
            // Both columns get the same fixed height, so their layouts can be compared pixel for
            // pixel.
            built->setFixedHeight(1000);
            built->show();
            QCoreApplication::processEvents();
            // A second pass handles events posted while the first ran, such as deferred layout
            // requests.
            QCoreApplication::processEvents();
            auto* slot = built->findChild<QWidget*>(QStringLiteral("deviceAttentionSlot"));
            ASSERT_TRUE(slot) << column.name;
            EXPECT_FALSE(slot->isVisible()) << column.name;
            auto* header = built->findChild<QWidget*>(QString::fromLatin1(column.header));
            auto* next = built->findChild<QWidget*>(QString::fromLatin1(column.next));
            ASSERT_TRUE(header && next) << column.name;
            ASSERT_TRUE(next->isVisible()) << column.name;
            // Example: a header at y 40 with height 20 ends at 60; a card whose top is 76 then
            // gives a gap of 16, as the route and joystick entries expect.
            const int headerBottom = header->mapTo(built, QPoint(0, header->height())).y();
            nextTop[index] = next->mapTo(built, QPoint(0, 0)).y();
            EXPECT_EQ(nextTop[index] - headerBottom, column.gap) << column.name << " " << index;
            ++index;
        }
        // Equal tops mean the window's column, with its hidden slot, puts the card exactly where
        // the bare inspector does.
        EXPECT_EQ(nextTop[0], nextTop[1]) << column.name << ": the window's column and a bare one differ";

        // A phone that needs something fills the slot again, and readiness empties it.
        AppModelProbe::setPhase(*harness.model, DevicePhase::needsTrust());
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // Only the window's column is checked again; the bare inspector plays no part after the
        // phase change.
        auto* slot = windowColumn->findChild<QWidget*>(QStringLiteral("deviceAttentionSlot"));
        EXPECT_TRUE(slot->isVisible()) << column.name;
        // A positive height shows the slot takes real room, not just a visible flag.
        EXPECT_GT(slot->height(), 0) << column.name;
        harness.showReadyPhone();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_FALSE(slot->isVisible()) << column.name;
    }
}
