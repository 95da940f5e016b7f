// The frame the three inspector columns share: a long sentence in the footer's hint keeps every line at the
// column's width, and the Developer Mode confirmation shows over the window, in each column.
#include "app/core/appmodel/app_model.h"
#include "app/gui/kit/display_components.h"
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/workspace/inspectors/change_location_inspector.h"
#include "app/gui/workspace/inspectors/developer_confirm.h"
#include "app/gui/workspace/inspectors/inspector_frame.h"
#include "app/gui/workspace/inspectors/joystick_inspector.h"
#include "app/gui/workspace/inspectors/route_inspector.h"
#include "core_harness.h"
#include "tests/app/core/appmodel/support/app_model_probe.h"
#include "ui_test_support.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace quillo {
namespace {

TEST(InspectorFrame, FooterHintKeepsEveryLineInEachColumn)
{
    uitest::AnimationsOff still;
    // One factory per inspector column, so the same checks run against each with a fresh harness.
    const std::vector<std::function<QWidget*(AppModel&)>> columns = {
        [](AppModel& model) { return new ChangeLocationInspector(model); },
        [](AppModel& model) { return new RouteInspector(model); },
        [](AppModel& model) { return new JoystickInspector(model); },
    };
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // A new harness per column keeps model state from one column out of the next.
        coretest::ReadyHarness harness;
        // "iOS 16.7.10 is not supported. Quillo requires iOS 17 or later." takes two lines in the column.
        AppModelProbe::setPhase(*harness.model, DevicePhase::unsupported(QStringLiteral("16.7.10")));
        std::unique_ptr<QWidget> column(columns[i](*harness.model));
        // Only the width matters for wrapping the hint; the height is generous.
        column->resize(kInspectorWidth, 900);
        column->show();
        // Two passes of the event loop: events posted while the first batch is handled run in the
        // second, so geometry is settled before it is read.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        auto* hint = column->findChild<ParagraphLabel*>(QStringLiteral("actionBlockedHintText"));
        ASSERT_NE(hint, nullptr) << i;
        ASSERT_TRUE(hint->isVisible()) << i;
        // At least two lines at the label's own width proves the sentence wraps, which makes the
        // height check below meaningful.
        ASSERT_GE(hint->lineCount(hint->width()), 2) << i;
        // A height below heightForWidth would clip the later lines. The column staying at
        // kInspectorWidth shows the long text did not widen the column instead.
        EXPECT_GE(hint->height(), hint->heightForWidth(hint->width())) << i;
        EXPECT_EQ(column->width(), kInspectorWidth) << i;
    }
}

// Each footer button's symbol, at the size and distance from its text that its column gives it.
TEST(InspectorFrame, FooterSymbolsTakeTheirColumnsSizeAndGap)
{
    uitest::AnimationsOff still;
    // Expected symbol size and gap for one footer button, found by object name.
    struct Row {
        const char* button;
        qreal size;
        qreal gap;
    };
    const struct {
        const char* name;
        std::function<QWidget*(AppModel&)> make;
        bool live;
        std::vector<Row> buttons;
    } columns[] = {
        {"change idle",
         [](AppModel& model) { return new ChangeLocationInspector(model); },
         false,
         {{"changeLocationButton", 12, 7}, {"enterCoordinatesButton", 11, 6}}},
        {"change live",
         [](AppModel& model) { return new ChangeLocationInspector(model); },
         true,
         {{"changeToNewPinButton", 12, 7}, {"restoreButton", 12, 7}}},
        {"route idle",
         [](AppModel& model) { return new RouteInspector(model); },
         false,
         {{"startRouteButton", 11, 6}, {"replayRouteButton", 11, 5}}},
        {"route live",
         [](AppModel& model) { return new RouteInspector(model); },
         true,
         {{"pauseRouteButton", 11, 5}, {"restoreButton", 12, 6}}},
        {"joystick idle",
         [](AppModel& model) { return new JoystickInspector(model); },
         false,
         {{"startMovingButton", 12, 6}}},
        {"joystick live",
         [](AppModel& model) { return new JoystickInspector(model); },
         true,
         {{"changeLocationHereButton", 12, 6}, {"restoreButton", 12, 6}}},
    };
    for (const auto& column : columns) {
        coretest::ReadyHarness harness;
        // Live case: a session at one place, route motion, and a different place selected, so each
        // live footer shows its buttons, such as changeToNewPinButton beside restoreButton.
        if (column.live) {
            harness.goLive(harness.place(QStringLiteral("Marienplatz"), 48.137, 11.575));
            AppModelProbe::setMotion(*harness.model, MotionMode{MotionMode::Kind::route});
            harness.model->placeChoice().select(harness.place(QStringLiteral("Odeonsplatz"), 48.142, 11.577), false);
        }
        std::unique_ptr<QWidget> built(column.make(*harness.model));
        built->resize(kInspectorWidth, 900);
        built->show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        for (const Row& row : column.buttons) {
            auto* button = built->findChild<HoverableButton*>(QString::fromLatin1(row.button));
            ASSERT_TRUE(button) << column.name << " " << row.button;
            // A button with no symbol fails here, before the size and gap checks can compare
            // against nothing.
            ASSERT_TRUE(button->symbol().has_value()) << column.name << " " << row.button;
            // The expected values are whole numbers, so exact equality is used on the qreal
            // results.
            EXPECT_EQ(button->symbolSize(), row.size) << column.name << " " << row.button;
            EXPECT_EQ(button->symbolGap(), row.gap) << column.name << " " << row.button;
        }
    }
}

// The hairline is laid over the action bar's top edge, not in a row of its own above it: the bar starts where the
// cards' area ends, the line is its first row of pixels, and its first button stands 16 below the line's top.
TEST(InspectorFrame, TheHairlineLiesOnTheActionBarsTopEdge)
{
    uitest::AnimationsOff still;
    const struct {
        const char* name;
        std::function<QWidget*(AppModel&)> make;
        const char* firstButton;
    } columns[] = {
        {"change", [](AppModel& model) { return new ChangeLocationInspector(model); }, "changeLocationButton"},
        {"route", [](AppModel& model) { return new RouteInspector(model); }, "startRouteButton"},
        {"joystick", [](AppModel& model) { return new JoystickInspector(model); }, "startMovingButton"},
    };
    for (const auto& column : columns) {
        SCOPED_TRACE(column.name);
        coretest::ReadyHarness harness;
        // A selected place and two route stops give each column something to start, so the first
        // footer button checked below is visible.
        harness.model->placeChoice().select(harness.place(QStringLiteral("Marienplatz"), 48.137, 11.575), false);
        AppModelProbe::setRouteStops(*harness.model, {harness.place(QStringLiteral("Marienplatz"), 48.137, 11.575),
                                                      harness.place(QStringLiteral("Odeonsplatz"), 48.142, 11.577)});
        std::unique_ptr<QWidget> built(column.make(*harness.model));
        built->resize(kInspectorWidth, 900);
        built->show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        auto* bar = built->findChild<QWidget*>(QStringLiteral("actionBar"));
        auto* scroll = built->findChild<QWidget*>(QStringLiteral("inspectorScroll"));
        auto* button = built->findChild<QWidget*>(QString::fromLatin1(column.firstButton));
        ASSERT_TRUE(bar && scroll && button);
        ASSERT_TRUE(button->isVisible());
        // The one hairline outside the cards' area.
        QList<Hairline*> outside;
        // Hairlines inside inspectorScroll belong to the cards. Only visible ones outside it are
        // counted, and exactly one must remain.
        for (Hairline* line : built->findChildren<Hairline*>()) {
            if (!scroll->isAncestorOf(line) && line->isVisible()) {
                outside.append(line);
            }
        }
        ASSERT_EQ(outside.size(), 1);
        // The line's rectangle in the column's coordinates, so it can be compared with the bar's
        // position.
        const QRect line(outside[0]->mapTo(built.get(), QPoint()), outside[0]->size());
        // QRect::bottom() is inclusive, so adding 1 gives the first row below the scroll area,
        // which must be the bar's top.
        EXPECT_EQ(scroll->geometry().bottom() + 1, bar->y());
        // Full column width, one pixel high, on the bar's first row.
        EXPECT_EQ(line, QRect(0, bar->y(), kInspectorWidth, 1));
        EXPECT_EQ(button->mapTo(bar, QPoint()).y(), 16);
        // The bar reaches the column's bottom edge, so nothing lies below the footer.
        EXPECT_EQ(bar->y() + bar->height(), built->height());
        // Drawn over the bar: its top row of pixels is the line's colour.
        const QImage shot = built->grab().toImage();
        // Sampled at mid-width, half a pixel into the bar's first row, so the probe lands on the
        // hairline's pixel centre and reads the light scheme's border colour.
        EXPECT_TRUE(uitest::near(uitest::probe(shot, QPointF(kInspectorWidth / 2.0, bar->y() + 0.5)),
                                 brandColor(BrandColor::border, ColorScheme::light)));
    }
}

// Each column owns the confirmation flag and presents the sheet through the frame they share.
struct ConfirmingColumn {
    const char* name;
    // make builds the column with a parent, and the sheet is then looked up anywhere under that
    // parent window. flag and setFlag cast the plain QWidget back to the concrete column type.
    std::function<QWidget*(AppModel&, QWidget*)> make;
    std::function<bool(QWidget*)> flag;
    std::function<void(QWidget*, bool)> setFlag;
};

// Builds the accessors for one inspector type. The static_casts hold only because each widget
// passed in was made by the same entry's make.
template <typename Column>
ConfirmingColumn confirmingColumn(const char* name)
{
    return {name, [](AppModel& model, QWidget* parent) -> QWidget* { return new Column(model, parent); },
            [](QWidget* column) { return static_cast<Column*>(column)->confirmDeveloper(); },
            [](QWidget* column, bool value) { static_cast<Column*>(column)->setConfirmDeveloper(value); }};
}

// One entry per inspector; the name labels failures and picks the column that is screenshotted.
const ConfirmingColumn kConfirmingColumns[] = {
    confirmingColumn<ChangeLocationInspector>("change"),
    confirmingColumn<RouteInspector>("route"),
    confirmingColumn<JoystickInspector>("joystick"),
};

// A column on the right of a window, where the map would be on its left, with a phone that needs Developer Mode.
struct ColumnInWindow {
    explicit ColumnInWindow(const ConfirmingColumn& c)
    {
        // The phase is set before the column is built, so the column starts out on a phone needing
        // Developer Mode.
        AppModelProbe::setPhase(*harness.model, DevicePhase::needsDeveloperMode());
        window.resize(900, 700);
        column = c.make(*harness.model, &window);
        auto* row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        // The stretch takes the left side and pushes the column to the window's right edge, where
        // the map would stand.
        row->addStretch(1);
        row->addWidget(column);
        window.show();
        QCoreApplication::processEvents();
    }

    // Declared before window and column. Members are destroyed in reverse order, so the window and
    // its child column go before the harness and its model.
    coretest::ReadyHarness harness;
    QWidget window;
    // A child of window and freed with it, unless a test deletes it first.
    QWidget* column = nullptr;
};

TEST(InspectorFrame, EveryColumnPresentsTheDeveloperModeConfirmation)
{
    uitest::AnimationsOff still;
    for (const ConfirmingColumn& c : kConfirmingColumns) {
        ColumnInWindow placed(c);
        coretest::ReadyHarness& harness = placed.harness;
        QWidget& window = placed.window;
        QWidget* column = placed.column;
        // The engine's call count before any click, to prove that Cancel sends nothing to the
        // engine.
        const qsizetype before = harness.engine->calls.size();

        // Each column starts with the confirmation closed.
        EXPECT_FALSE(c.flag(column)) << c.name;
        c.setFlag(column, true);
        // Setting the flag alone must put a visible sheet somewhere under the window.
        auto* sheet = window.findChild<DeveloperConfirm*>();
        ASSERT_TRUE(sheet) << c.name;
        EXPECT_TRUE(sheet->isVisible()) << c.name;
        // Screenshots are taken for the change column only, once per colour scheme.
        if (QString::fromLatin1(c.name) == QStringLiteral("change")) {
            for (const auto& [scheme, suffix] :
                 {std::pair{ColorScheme::light, "-light"}, {ColorScheme::dark, "-dark"}}) {
                uitest::useScheme(&window, scheme);
                QCoreApplication::processEvents();
                uitest::saveScreenshot(&window, QStringLiteral("inspectors"),
                                       QStringLiteral("change-developer-confirm") + QString::fromLatin1(suffix));
            }
        }
        // Cancel must clear the flag, remove the sheet from the window and record no engine calls.
        sheet->findChild<QAbstractButton*>(QStringLiteral("developerCancel"))->click();
        QCoreApplication::processEvents();
        EXPECT_FALSE(c.flag(column)) << c.name;
        EXPECT_FALSE(window.findChild<DeveloperConfirm*>()) << c.name;
        EXPECT_EQ(harness.engine->calls.size(), before) << c.name;

        // Leaving the section takes an open sheet with the column.
        c.setFlag(column, true);
        ASSERT_TRUE(window.findChild<DeveloperConfirm*>()) << c.name;
        // Deleting the column while its sheet is open must leave no DeveloperConfirm anywhere
        // under the window.
        delete column;
        EXPECT_FALSE(window.findChild<DeveloperConfirm*>()) << c.name;
    }
}

// "Continue" closes the sheet, and only then does the model's request start.
TEST(InspectorFrame, ContinueClosesTheSheetBeforeTheRequestStarts)
{
    uitest::AnimationsOff still;
    for (const ConfirmingColumn& c : kConfirmingColumns) {
        ColumnInWindow placed(c);
        coretest::ReadyHarness& harness = placed.harness;
        QWidget& window = placed.window;
        QWidget* column = placed.column;
        c.setFlag(column, true);
        auto* sheet = window.findChild<DeveloperConfirm*>();
        ASSERT_TRUE(sheet) << c.name;

        // What the window shows at the moment the model takes up the request.
        std::optional<bool> flagAtStart;
        // Both are recorded on the first busyChanged that reports Busy::developer; the check on
        // flagAtStart keeps later emissions from overwriting them.
        std::optional<bool> sheetAtStart;
        QObject::connect(harness.model.get(), &AppModel::busyChanged, &window, [&] {
            if (harness.model->busy() == Busy::developer && !flagAtStart) {
                flagAtStart = c.flag(column);
                auto* shown = window.findChild<DeveloperConfirm*>();
                sheetAtStart = shown && shown->isVisible();
            }
        });
        sheet->findChild<QAbstractButton*>(QStringLiteral("developerContinue"))->click();
        // Fails unless the busy handler has run after Continue was clicked.
        ASSERT_TRUE(coretest::settle([&] { return flagAtStart.has_value(); })) << c.name;
        // When the request began, the flag was already cleared and no visible sheet remained.
        EXPECT_FALSE(*flagAtStart) << c.name;
        EXPECT_FALSE(*sheetAtStart) << c.name;
        // The request eventually reaches the engine as a call containing "enable ".
        ASSERT_TRUE(coretest::settle([&] {
            return harness.engine->calls.join(' ').contains(QStringLiteral("enable "));
        })) << c.name;
    }
}

} // namespace
} // namespace quillo
