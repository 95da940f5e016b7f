/*
 * Drives a real RouteInspector column over a MotionHarness model and its scripted engine, road
 * lookup and file panels. Each test first seeds stops, path mode, session, motion or phone phase
 * through AppModelProbe or model calls. It then builds the inspector at a fixed height and finds
 * child widgets by object name. It checks what they show, what clicks write back to the model and
 * the saved state, and sometimes saves light and dark screenshots. settleView has to run after
 * each change so queued model signals reach the column before the checks. Live tests advance the
 * route with harness.step, and engine gates hold a start or stop midway.
 */
#include "app/gui/workspace/inspectors/route_inspector.h"

#include "app/core/model/store.h"
#include "app/gui/kit/choice_pill.h"
#include "app/gui/kit/display_components.h"
#include "app/gui/kit/glyph_button.h"
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/kit/scroll_indicator.h"
#include "app/gui/kit/sheet_host.h"
#include "app/gui/kit/spinner.h"
#include "app/gui/kit/toggle_switch.h"
#include "app/gui/workspace/inspectors/action_blocked_hint.h"
#include "app/gui/workspace/inspectors/developer_confirm.h"
#include "app/gui/workspace/inspectors/route_cards.h"
#include "app/gui/workspace/inspectors/route_stop_list.h"
#include "app/gui/workspace/inspectors/speed_control_section.h"
#include "core_harness.h"
#include "motion_harness.h"
#include "tests/support/event_drain.h"
#include "ui_test_support.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace quillo {
namespace {

using motiontest::MotionHarness;

// Moves along bearing 0 from one fixed point, so every stop lies on one north-south line and the
// gap between stops is the difference of their distances: north(0) and north(800) make an 800 m
// leg.
Coordinate north(double meters)
{
    return Geo::destination(Coordinate{48.137, 11.575}, 0.0, meters);
}

// Each call makes a new id, so two stops with the same title are still different places. Only
// copies of one Place value share an id.
Place stop(const QString& title, double metersNorth, const QString& subtitle = QStringLiteral("Munich"))
{
    const Coordinate at = north(metersNorth);
    return Place{QUuid::createUuid(), title, subtitle, at.latitude, at.longitude};
}

class RouteInspectorTest : public ::testing::Test {
protected:
    RouteInspectorTest()
    {
        // The model's clock is pinned to the harness's time, so remaining-time labels are the same
        // on every run.
        AppModelProbe::setNow(model(), harness.now);
        harness.readyIPhone();
    }

    AppModel& model() { return *harness.model; }

    // The inspector is shown and one event pass runs, so it has been laid out before a test looks
    // up widgets or their geometry.
    std::unique_ptr<RouteInspector> make(int height = 900)
    {
        auto inspector = std::make_unique<RouteInspector>(model());
        // A fixed height, as in a window: the screenshots render at it instead of the column's size hint.
        inspector->setFixedHeight(height);
        inspector->show();
        QCoreApplication::processEvents();
        return inspector;
    }

    template <typename T = QWidget>
    T* find(QWidget& root, const char* name)
    {
        // The lookup returns null when no child has that name or when that child is not of type T.
        return root.findChild<T*>(QString::fromLatin1(name));
    }

    bool shown(QWidget& root, const char* name)
    {
        QWidget* widget = find(root, name);
        // Visibility is judged relative to the root rather than on screen, and a missing child
        // counts as not shown.
        return widget && widget->isVisibleTo(&root);
    }

    void settleView(RouteInspector& inspector)
    {
        // Events run first so the model's queued signals reach the column. Then refresh runs, and
        // events run once more to carry out the layout and paints it queued.
        QCoreApplication::processEvents();
        inspector.refresh();
        QCoreApplication::processEvents();
    }

    void shoot(RouteInspector& inspector, const QString& name)
    {
        // Each scheme is settled before its screenshot. The suffix "-light" or "-dark" is added to
        // the name.
        for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            uitest::useScheme(&inspector, scheme);
            settleView(inspector);
            uitest::saveScreenshot(
                &inspector, QStringLiteral("inspectors"),
                name + (scheme == ColorScheme::dark ? QStringLiteral("-dark") : QStringLiteral("-light")));
        }
        // The light scheme is put back, so later checks in the same test see it.
        uitest::useScheme(&inspector, ColorScheme::light);
    }

    QStringList titles() const
    {
        QStringList out;
        // The stops come in the route editor's order, which is the order the rows are expected to
        // follow.
        for (const Place& place : harness.model->routeEditor().routeStops()) {
            out << place.title;
        }
        return out;
    }

    // Two stops 800 m apart in straight lines, ready to start from the phone.
    void directRoute()
    {
        // Direct mode asks for no road lookup, so the route's length is the straight 800 m at
        // once.
        AppModelProbe::setRoutePathMode(model(), RoutePathMode::direct);
        AppModelProbe::setRouteStops(
            model(), {stop(QStringLiteral("Marienplatz"), 0), stop(QStringLiteral("Odeonsplatz"), 800)});
    }

    // Declared before the harness, so animations are off before the model and widgets are built
    // and stay off until after they are destroyed.
    uitest::AnimationsOff animationsOff;
    MotionHarness harness;
};

TEST_F(RouteInspectorTest, FreshRouteOffersOnlyImportAndExplainsTheStart)
{
    auto inspector = make();
    // The column keeps a width of 320 whatever the fixed height is.
    EXPECT_EQ(inspector->width(), 320);
    EXPECT_TRUE(shown(*inspector, "importGpxButton"));
    EXPECT_FALSE(shown(*inspector, "saveRouteButton"));
    EXPECT_FALSE(shown(*inspector, "exportGpxButton"));
    EXPECT_TRUE(shown(*inspector, "routeHint"));
    EXPECT_FALSE(shown(*inspector, "routeStats"));
    EXPECT_EQ(inspector->stopList()->caption()->shownText(), QStringLiteral("WAYPOINTS (0)"));
    EXPECT_TRUE(shown(*inspector, "emptyStopsCard"));
    EXPECT_FALSE(shown(*inspector, "startFromSelectedButton"));
    EXPECT_FALSE(shown(*inspector, "reverseStopsButton"));
    EXPECT_FALSE(shown(*inspector, "clearStopsButton"));
    auto* start = find<HoverableButton>(*inspector, "startRouteButton");
    EXPECT_EQ(start->text(), QStringLiteral("Start two-stop route"));
    // Start is blocked both as a widget and in its look. The hint explains why with the route
    // text, since there is no stop yet.
    EXPECT_FALSE(start->isEnabled());
    EXPECT_FALSE(start->look().enabled);
    EXPECT_EQ(find<ActionBlockedHint>(*inspector, "actionBlockedHint")->message(),
              QStringLiteral("Add at least two waypoints to simulate a route."));
    EXPECT_FALSE(shown(*inspector, "restoreButton"));
    shoot(*inspector, QStringLiteral("route-idle-0-stops"));
}

TEST_F(RouteInspectorTest, StartFromTheSelectedPlaceMakesItStopOne)
{
    // A selected place offers "Start from" with its title. Clicking it makes the place the only
    // stop.
    model().placeChoice().select(stop(QStringLiteral("Cafe"), 0), false);
    auto inspector = make();
    auto* startFrom = find<QAbstractButton>(*inspector, "startFromSelectedButton");
    ASSERT_TRUE(startFrom->isVisibleTo(inspector.get()));
    EXPECT_EQ(startFrom->text(), QStringLiteral("Start from Cafe"));
    shoot(*inspector, QStringLiteral("route-idle-0-stops-selected"));

    startFrom->click();
    settleView(*inspector);
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Cafe")});
    EXPECT_FALSE(shown(*inspector, "emptyStopsCard"));
    ASSERT_EQ(inspector->stopList()->rows().size(), 1);
    StopRow* row = inspector->stopList()->rows()[0];
    EXPECT_EQ(row->numberText(), QStringLiteral("1"));
    // A single row has nothing to move: only remove shows. Clear appears with one stop, but
    // reverse does not.
    EXPECT_FALSE(row->moveUpButton()->isVisibleTo(row));
    EXPECT_FALSE(row->moveDownButton()->isVisibleTo(row));
    EXPECT_TRUE(row->removeButton()->isVisibleTo(row));
    EXPECT_TRUE(shown(*inspector, "clearStopsButton"));
    EXPECT_FALSE(shown(*inspector, "reverseStopsButton"));
    shoot(*inspector, QStringLiteral("route-idle-1-stop"));
}

// A title that looks like markup shows as itself in the button's tooltip.
TEST_F(RouteInspectorTest, StartFromTooltipShowsTheTitleAsText)
{
    model().placeChoice().select(stop(QStringLiteral("<b>Cafe</b> & Bar"), 0), false);
    auto inspector = make();
    auto* startFrom = find<QAbstractButton>(*inspector, "startFromSelectedButton");
    ASSERT_TRUE(startFrom->isVisibleTo(inspector.get()));
    // The tooltip is read as rich text. For the plain text to come back unchanged, the title's
    // markup and ampersand must be escaped, not interpreted.
    QTextDocument shown;
    shown.setHtml(startFrom->toolTip());
    EXPECT_EQ(shown.toPlainText(), QStringLiteral("Start from <b>Cafe</b> & Bar"));
}

// The stop list's plain buttons keep their tint and "Start from …" its fill under the pointer; "Clear" starts about
// 14 after the reverse symbol.
TEST_F(RouteInspectorTest, StopListButtonsHaveNoHoverLookAndClearKeepsItsInset)
{
    model().placeChoice().select(stop(QStringLiteral("Cafe"), 0), false);
    auto inspector = make();
    // The start-from button is taken while a place is selected. The selection is cleared before
    // stops are set, because stops replace the empty card the button lives beside.
    QList<QWidget*> buttons{find<QWidget>(*inspector, "startFromSelectedButton")};
    AppModelProbe::setSelected(model(), std::nullopt);
    auto withStops = [&] {
        AppModelProbe::setRouteStops(model(),
                                     {stop(QStringLiteral("Odeon"), 0), stop(QStringLiteral("Marienplatz"), 800)});
        settleView(*inspector);
    };
    const QImage startFrom = buttons[0]->grab().toImage();
    uitest::hover(buttons[0]);
    QCoreApplication::processEvents();
    EXPECT_EQ(buttons[0]->grab().toImage(), startFrom) << "Start from";
    uitest::unhover(buttons[0]);

    withStops();
    auto* reverse = find<GlyphButton>(*inspector, "reverseStopsButton");
    auto* clear = find<GlyphButton>(*inspector, "clearStopsButton");
    ASSERT_TRUE(reverse->isVisible() && clear->isVisible());
    QList<GlyphButton*> plain = inspector->findChildren<GlyphButton*>();
    // Only buttons with the plain glyph look are kept. At least four must exist once two stops are
    // shown.
    plain.removeIf([](const GlyphButton* button) { return button->look() != GlyphLook::plain; });
    ASSERT_GE(plain.size(), 4);
    for (GlyphButton* button : plain) {
        // Hidden or disabled buttons are skipped, since a pointer cannot hover them.
        if (!button->isVisible() || !button->isEnabled()) {
            continue;
        }
        SCOPED_TRACE(button->objectName().toStdString());
        const QImage before = button->grab().toImage();
        uitest::hover(button);
        QCoreApplication::processEvents();
        EXPECT_EQ(button->grab().toImage(), before);
        uitest::unhover(button);
    }
    // The reverse symbol is 11 wide, centred in its button.
    const qreal symbolRight = reverse->geometry().center().x() + 0.5 + 11 / 2.0;
    const qreal clearText = clear->x() + clear->labelLeft();
    EXPECT_NEAR(clearText - symbolRight, 14, 1);
}

TEST_F(RouteInspectorTest, StopsAreReorderedReversedAndRemovedInPlace)
{
    model().routeEditor().setRouteShape(RouteShape::many); // a two-stop route never holds three
    AppModelProbe::setRouteStops(
        model(), {stop(QStringLiteral("X"), 0), stop(QStringLiteral("Y"), 300), stop(QStringLiteral("Z"), 600)});
    auto inspector = make();
    QList<StopRow*> rows = inspector->stopList()->rows();
    ASSERT_EQ(rows.size(), 3);
    // Writes which row controls show as three letters: u for move up, d for move down, x for
    // remove, and a dash where a control is hidden. The first row lacks up and the last lacks
    // down.
    const auto buttonsOf = [&](StopRow* row) {
        return QString::fromLatin1("%1%2%3")
            .arg(row->moveUpButton()->isVisibleTo(row) ? "u" : "-")
            .arg(row->moveDownButton()->isVisibleTo(row) ? "d" : "-")
            .arg(row->removeButton()->isVisibleTo(row) ? "x" : "-");
    };
    EXPECT_EQ(buttonsOf(rows[0]), QStringLiteral("-dx"));
    EXPECT_EQ(buttonsOf(rows[1]), QStringLiteral("udx"));
    EXPECT_EQ(buttonsOf(rows[2]), QStringLiteral("u-x"));
    EXPECT_EQ(rows[2]->moveUpButton()->toolTip(), QStringLiteral("Move up"));
    EXPECT_EQ(rows[2]->removeButton()->toolTip(), QStringLiteral("Remove stop"));
    shoot(*inspector, QStringLiteral("route-idle-3-stops"));

    // Move Z up: the same row widget moves, keeping its keyboard focus.
    StopRow* zRow = rows[2];
    // Focus only sticks in an active window. The click then shows that the moved row keeps the
    // very same widget, so its focus survives.
    QApplication::setActiveWindow(inspector.get());
    zRow->moveUpButton()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(zRow->moveUpButton()->hasFocus());
    zRow->moveUpButton()->click();
    settleView(*inspector);
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("X"), QStringLiteral("Z"), QStringLiteral("Y")}));
    rows = inspector->stopList()->rows();
    // Z's row widget now sits second and has been renumbered 2, with both move buttons shown.
    EXPECT_EQ(rows[1], zRow);
    EXPECT_EQ(zRow->numberText(), QStringLiteral("2"));
    EXPECT_EQ(zRow->place().title, QStringLiteral("Z"));
    EXPECT_EQ(buttonsOf(zRow), QStringLiteral("udx"));
    EXPECT_TRUE(zRow->moveUpButton()->hasFocus());

    // Reversing also reuses the widgets: the middle row is still Z's, and the numbers are
    // rewritten from 1 to 3 in the new order.
    find<QAbstractButton>(*inspector, "reverseStopsButton")->click();
    settleView(*inspector);
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("Y"), QStringLiteral("Z"), QStringLiteral("X")}));
    EXPECT_EQ(inspector->stopList()->rows()[1], zRow);
    QStringList numbers;
    for (StopRow* row : inspector->stopList()->rows()) {
        numbers << row->numberText() + row->place().title;
    }
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("1Y"), QStringLiteral("2Z"), QStringLiteral("3X")}));

    // Removing one row leaves the other two, and the caption's count drops to 2.
    zRow->removeButton()->click();
    settleView(*inspector);
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("Y"), QStringLiteral("X")}));
    EXPECT_EQ(inspector->stopList()->rows().size(), 2);
    EXPECT_EQ(inspector->stopList()->caption()->shownText(), QStringLiteral("WAYPOINTS (2)"));

    // Clearing empties both the model and the list, and brings back the empty card and the start
    // hint.
    find<QAbstractButton>(*inspector, "clearStopsButton")->click();
    settleView(*inspector);
    EXPECT_TRUE(model().routeEditor().routeStops().isEmpty());
    EXPECT_TRUE(inspector->stopList()->rows().isEmpty());
    EXPECT_TRUE(shown(*inspector, "emptyStopsCard"));
    EXPECT_TRUE(shown(*inspector, "routeHint"));
}

TEST_F(RouteInspectorTest, CopiesOfOnePlaceEachGetARowAndLeaveTogether)
{
    const Place home = stop(QStringLiteral("Home"), 0);
    const Place shop = stop(QStringLiteral("Shop"), 500);
    // The same Place value appears twice, yet each copy gets its own row widget.
    AppModelProbe::setRouteStops(model(), {home, shop, home});
    auto inspector = make();
    QList<StopRow*> rows = inspector->stopList()->rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_NE(rows[0], rows[2]);
    EXPECT_EQ(rows[2]->numberText(), QStringLiteral("3"));

    // Moving the shop first keeps every row widget.
    rows[1]->moveUpButton()->click();
    settleView(*inspector);
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("Shop"), QStringLiteral("Home"), QStringLiteral("Home")}));
    const QList<StopRow*> moved = inspector->stopList()->rows();
    EXPECT_EQ(moved[0], rows[1]);
    EXPECT_EQ(moved[1], rows[0]);
    EXPECT_EQ(moved[2], rows[2]);

    // Removing one Home copy takes both copies out of the route, leaving only the shop, still in
    // its original row widget.
    moved[2]->removeButton()->click();
    settleView(*inspector);
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Shop")});
    EXPECT_EQ(inspector->stopList()->rows(), QList<StopRow*>{rows[1]});
}

TEST_F(RouteInspectorTest, RoadPathOnAndOff)
{
    // Path mode stays at its default here, and the second stop added through the editor triggers
    // the one walking road request.
    AppModelProbe::setRouteStops(model(), {stop(QStringLiteral("Marienplatz"), 0)});
    auto inspector = make();
    model().routeEditor().addStop(stop(QStringLiteral("Odeonsplatz"), 800));
    settleView(*inspector);
    ASSERT_EQ(harness.roads.requests.size(), 1u);
    EXPECT_TRUE(harness.roads.requests[0].walking);
    auto* distance = find<StatBadge>(*inspector, "routeDistanceBadge");
    // Until the lookup answers, the badges show the straight 800 m and 10 minutes at the default
    // walking pace, and the spinner runs.
    EXPECT_EQ(distance->text(), QStringLiteral("800 m"));
    EXPECT_EQ(find<StatBadge>(*inspector, "routeDurationBadge")->text(), QStringLiteral("10 min"));
    EXPECT_TRUE(shown(*inspector, "roadLookupSpinner"));
    EXPECT_TRUE(shown(*inspector, "saveRouteButton"));
    shoot(*inspector, QStringLiteral("route-road-lookup"));

    // The road path arrives: a detour east and back.
    const Coordinate start = north(0);
    const Coordinate east = Geo::destination(north(400), M_PI / 2, 300);
    // The answer to request 0 detours 300 m east halfway along, so the distance becomes that
    // path's longer length.
    harness.roads.answer(0, {start, east, north(800)});
    settleView(*inspector);
    EXPECT_FALSE(shown(*inspector, "roadLookupSpinner"));
    const QString road = Geo::distanceLabel(Geo::length({start, east, north(800)}));
    EXPECT_EQ(distance->text(), road);
    EXPECT_NE(road, QStringLiteral("800 m"));
    shoot(*inspector, QStringLiteral("route-idle-2-stops"));

    // Switching to direct goes back to the straight 800 m and is written to the state file at
    // once.
    auto* straight = find<ChoicePill>(*inspector, "pathModePill_direct");
    straight->click();
    settleView(*inspector);
    EXPECT_EQ(model().preferences().routePathMode(), RoutePathMode::direct);
    EXPECT_TRUE(straight->isSelected());
    EXPECT_FALSE(find<ChoicePill>(*inspector, "pathModePill_roads")->isSelected());
    EXPECT_EQ(distance->text(), QStringLiteral("800 m"));
    EXPECT_EQ(Store(harness.folder.path()).routePathMode, RoutePathMode::direct) << "the choice is saved at once";

    // Switching back to roads issues a second request, and the spinner returns while it is
    // pending.
    find<ChoicePill>(*inspector, "pathModePill_roads")->click();
    settleView(*inspector);
    EXPECT_EQ(harness.roads.requests.size(), 2u);
    EXPECT_TRUE(shown(*inspector, "roadLookupSpinner"));
    EXPECT_EQ(Store(harness.folder.path()).routePathMode, RoutePathMode::roads);
}

TEST_F(RouteInspectorTest, TwoStopsKeepsTheFirstTwoAndNamesTheStart)
{
    // The many shape lets the route hold five stops.
    model().routeEditor().setRouteShape(RouteShape::many);
    QList<Place> five;
    for (int i = 0; i < 5; ++i) {
        five << stop(QStringLiteral("Stop %1").arg(i + 1), i * 200.0);
    }
    AppModelProbe::setRoutePathMode(model(), RoutePathMode::direct);
    AppModelProbe::setRouteStops(model(), five);
    auto inspector = make();
    auto* start = find<HoverableButton>(*inspector, "startRouteButton");
    EXPECT_EQ(start->text(), QStringLiteral("Start multi-stop route"));
    EXPECT_TRUE(find<ChoicePill>(*inspector, "shapePill_many")->isSelected());
    shoot(*inspector, QStringLiteral("route-idle-5-stops"));

    // The two-stop shape keeps the first two stops. Going back to many does not restore the
    // dropped ones.
    find<ChoicePill>(*inspector, "shapePill_two")->click();
    settleView(*inspector);
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("Stop 1"), QStringLiteral("Stop 2")}));
    EXPECT_EQ(start->text(), QStringLiteral("Start two-stop route"));
    find<ChoicePill>(*inspector, "shapePill_many")->click();
    settleView(*inspector);
    EXPECT_EQ(model().routeEditor().routeStops().size(), 2);
    EXPECT_EQ(start->text(), QStringLiteral("Start multi-stop route"));
}

TEST_F(RouteInspectorTest, SpeedSectionSitsBetweenTheStopsAndTheDrift)
{
    directRoute();
    auto inspector = make();
    auto* speed = find<SpeedControlSection>(*inspector, "speedSection");
    ASSERT_TRUE(speed);
    EXPECT_TRUE(speed->isVisible());
    const int stopsBottom = inspector->stopList()->geometry().bottom();
    // The speed section starts below the bottom of the stop list.
    EXPECT_GT(speed->geometry().top(), stopsBottom);
    // 16 from the pills to the drift card, as between every two children of the column: the pills' shadows fall
    // into that spacing instead of adding to it.
    QWidget* drift = find(*inspector, "driftCard");
    // The gap is measured from each pace pill's bottom edge to the drift card's top, in inspector
    // coordinates.
    for (const char* pace : {"pacePill-walk", "pacePill-custom"}) {
        QWidget* pill = find(*inspector, pace);
        EXPECT_EQ(drift->mapTo(inspector.get(), QPoint(0, 0)).y() -
                      pill->mapTo(inspector.get(), QPoint(0, pill->height())).y(),
                  16)
            << pace;
    }
    // The selected pill's shadow still shows below it, in that spacing.
    uitest::useScheme(inspector.get(), ColorScheme::light);
    settleView(*inspector);
    QWidget* walk = find(*inspector, "pacePill-walk");
    const QImage image = uitest::render(inspector.get());
    // The probe point is 3 below the walk pill's centre bottom. There it must be more than 3
    // darker than the window background, which shows that the selected pill's shadow is drawn.
    const QPoint underWalk = walk->mapTo(inspector.get(), QPoint(walk->width() / 2, walk->height() + 3));
    EXPECT_LT(uitest::probe(image, QPointF(underWalk)).lightness(),
              brandColor(BrandColor::windowBg, ColorScheme::light).lightness() - 3);

    // A faster pace shortens the time badge at once.
    find<QAbstractButton>(*inspector, "pacePill-drive")->click();
    settleView(*inspector);
    EXPECT_EQ(model().routeEditor().pace(), TravelPace::drive);
    // The same 800 m reads 58s at the drive pace, against 10 min at walking pace.
    EXPECT_EQ(find<StatBadge>(*inspector, "routeDurationBadge")->text(), QStringLiteral("58s"));
}

TEST_F(RouteInspectorTest, LoopModesAndDriftAreWrittenToTheModel)
{
    directRoute();
    auto inspector = make();
    // Once is the default loop mode.
    EXPECT_TRUE(find<ChoicePill>(*inspector, "loopPill_once")->isSelected());
    for (const RouteLoopMode mode : {RouteLoopMode::loop, RouteLoopMode::roundTrip, RouteLoopMode::once}) {
        // Pill names are built from caseName of the mode. Each click must select only that pill.
        find<ChoicePill>(*inspector, ("loopPill_" + caseName(mode).toStdString()).c_str())->click();
        settleView(*inspector);
        EXPECT_EQ(model().routeEditor().routeLoopMode(), mode);
        for (const RouteLoopMode other : {RouteLoopMode::once, RouteLoopMode::loop, RouteLoopMode::roundTrip}) {
            EXPECT_EQ(find<ChoicePill>(*inspector, ("loopPill_" + caseName(other).toStdString()).c_str())->isSelected(),
                      other == mode);
        }
    }

    auto* drift = find<ToggleSwitch>(*inspector, "naturalDriftSwitch");
    EXPECT_FALSE(drift->isChecked());
    drift->click();
    settleView(*inspector);
    EXPECT_TRUE(model().preferences().naturalDrift());
    EXPECT_TRUE(drift->isChecked());
    // The switch reaches the model and the state file before click returns.
    EXPECT_TRUE(Store(harness.folder.path()).naturalDrift) << "the switch is saved at once";
    drift->click();
    settleView(*inspector);
    EXPECT_FALSE(model().preferences().naturalDrift());

    // Set from elsewhere, the switch draws the model's value too.
    for (const bool on : {true, false}) {
        model().preferences().setNaturalDrift(on);
        settleView(*inspector);
        EXPECT_EQ(drift->isChecked(), on);
        // With animations off, the knob stands fully at 1 or 0 as soon as the model's value
        // arrives.
        EXPECT_DOUBLE_EQ(drift->knobPosition(), on ? 1 : 0);
    }
}

TEST_F(RouteInspectorTest, StartPauseResumeArriveReplayAndRestore)
{
    directRoute();
    auto inspector = make();
    auto* start = find<HoverableButton>(*inspector, "startRouteButton");
    ASSERT_TRUE(start->isEnabled());

    // The start waits on the phone: the button keeps its look, takes no clicks and says it is starting.
    harness.engine->startGate = std::make_shared<coretest::Gate>();
    start->click();
    settleView(*inspector);
    EXPECT_EQ(model().busy(), Busy::changing);
    EXPECT_TRUE(start->look().enabled);
    EXPECT_TRUE(start->working());
    EXPECT_EQ(start->text(), QStringLiteral("Starting…"));
    // The text and the spinner keep the accent's own ink, which shows on the accent in either appearance (white
    // would vanish on the dark appearance's near-white accent).
    EXPECT_EQ(start->look().foreground, ColorRef(BrandColor::onAccent));
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        uitest::useScheme(inspector.get(), scheme);
        const QImage shot = uitest::render(inspector.get());
        const QRectF spinner = start->spinnerRect().translated(uitest::positionIn(start, inspector.get()));
        EXPECT_TRUE(uitest::holdsColor(shot, spinner, brandColor(BrandColor::onAccent, scheme)));
    }
    uitest::useScheme(inspector.get(), ColorScheme::light);
    // While working, the button emits no click, neither from the mouse nor from Space.
    QSignalSpy clicks(start, &QAbstractButton::clicked);
    QTest::mouseClick(start, Qt::LeftButton, {}, start->rect().center());
    QTest::keyClick(start, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 0);
    shoot(*inspector, QStringLiteral("route-starting"));
    // Opening the gate lets the start finish. The settle waits for the session to exist and the
    // model to be idle again.
    harness.engine->startGate->open();
    ASSERT_TRUE(coretest::settle(
        [&] { return model().sessionRecord().session().has_value() && model().busy() == Busy::idle; }));
    settleView(*inspector);

    auto* card = find<RouteProgressCard>(*inspector, "routeProgressCard");
    ASSERT_TRUE(card->isVisible());
    EXPECT_EQ(card->title(), QStringLiteral("SIMULATING ROUTE"));
    EXPECT_EQ(card->tone(), ColorRef(BrandColor::success));
    EXPECT_EQ(card->traveled(), QStringLiteral("0 m traveled"));
    EXPECT_EQ(card->left(), QStringLiteral("800 m left"));
    // While live, every setup control hides and rows lose their remove button.
    for (const char* hidden : {"routeChoices", "loopControl", "durationSelector", "importGpxButton", "startRouteButton",
                               "reverseStopsButton", "clearStopsButton"}) {
        EXPECT_FALSE(shown(*inspector, hidden)) << hidden;
    }
    EXPECT_FALSE(inspector->stopList()->rows()[0]->removeButton()->isVisibleTo(inspector.get()));
    auto* pause = find<HoverableButton>(*inspector, "pauseRouteButton");
    EXPECT_EQ(pause->text(), QStringLiteral("Pause Route"));
    // The session's own loop takes its first step on its own time: the steps below come after it, so the route has
    // gone as far in every run and the screenshots stay the same.
    ASSERT_TRUE(coretest::settle([&] { return model().sessionMotion().steps() > 0; }));
    // Forty steps after the loop's own first step bring the route past 19 m.
    for (int i = 0; i < 40; ++i) {
        harness.step();
    }
    settleView(*inspector);
    ASSERT_GT(model().sessionMotion().traveledMeters(), 19.0);
    EXPECT_DOUBLE_EQ(card->progress(), model().sessionControls().routeProgress());
    EXPECT_EQ(card->traveled(),
              Geo::distanceLabel(model().sessionMotion().traveledMeters()) + QStringLiteral(" traveled"));
    // The distance left is the 800 m route minus the distance traveled, formatted by the same
    // distance label.
    EXPECT_EQ(card->left(),
              Geo::distanceLabel(800 - model().sessionMotion().traveledMeters()) + QStringLiteral(" left"));
    shoot(*inspector, QStringLiteral("route-live"));

    // Pause and resume use the same button, which toggles its text and the card's title and tone.
    pause->click();
    settleView(*inspector);
    EXPECT_TRUE(model().sessionMotion().isRoutePaused());
    EXPECT_EQ(card->title(), QStringLiteral("PAUSED"));
    EXPECT_EQ(card->tone(), ColorRef(BrandColor::warning));
    EXPECT_EQ(pause->text(), QStringLiteral("Resume Route"));
    shoot(*inspector, QStringLiteral("route-paused"));
    pause->click();
    settleView(*inspector);
    EXPECT_FALSE(model().sessionMotion().isRoutePaused());
    EXPECT_EQ(pause->text(), QStringLiteral("Pause Route"));

    // Walk to the end: the route holds its last point and offers to replay.
    ASSERT_TRUE(coretest::settle([&] {
        // Each poll advances ten steps, until the motion switches to holding the last point.
        harness.step(10);
        return model().sessionMotion().motion().is(MotionMode::Kind::hold);
    }));
    settleView(*inspector);
    EXPECT_EQ(card->title(), QStringLiteral("ARRIVED · HOLDING"));
    EXPECT_FALSE(pause->isVisible());
    auto* replay = find<HoverableButton>(*inspector, "replayRouteButton");
    ASSERT_TRUE(replay->isVisible());
    shoot(*inspector, QStringLiteral("route-arrived"));
    // Replay restarts the route from 0 m, in route motion.
    replay->click();
    settleView(*inspector);
    EXPECT_TRUE(model().sessionMotion().motion().is(MotionMode::Kind::route));
    EXPECT_EQ(model().sessionMotion().traveledMeters(), 0.0);
    EXPECT_EQ(card->title(), QStringLiteral("SIMULATING ROUTE"));

    auto* restore = find<HoverableButton>(*inspector, "restoreButton");
    ASSERT_TRUE(restore->isEnabled());
    // The stop gate holds the restore, so the restoring state can be checked.
    harness.engine->stopGate = std::make_shared<coretest::Gate>();
    restore->click();
    settleView(*inspector);
    EXPECT_EQ(model().busy(), Busy::restoring);
    // As the joystick rules also require, restore stays enabled and marked as working while it
    // runs.
    EXPECT_TRUE(restore->isEnabled());
    EXPECT_TRUE(restore->working());
    EXPECT_EQ(restore->text(), QStringLiteral("Restoring…"));
    harness.engine->stopGate->open();
    ASSERT_TRUE(coretest::settle([&] { return !model().sessionRecord().session() && model().busy() == Busy::idle; }));
    settleView(*inspector);
    // After the session ends, the setup controls come back and restore hides.
    EXPECT_TRUE(start->isVisible());
    EXPECT_FALSE(restore->isVisible());
    EXPECT_TRUE(shown(*inspector, "routeChoices"));
    EXPECT_TRUE(shown(*inspector, "loopControl"));
}

// A click on restore hides the clicked button once the session ends. The keyboard focus the click gave it goes to
// no row control: nothing shows a focus ring, the column stays where it was, and Space then changes nothing.
// A step of a running route changes the distances and the progress: the card repaints those and nothing else of the
// column, and nothing is laid out again.
TEST_F(RouteInspectorTest, AStepRepaintsOnlyTheCardsNumbersAndLaysNothingOut)
{
    directRoute();
    auto inspector = make();
    // The route is started through the model rather than the button.
    model().session().startRoute();
    ASSERT_TRUE(coretest::settle(
        [&] { return model().sessionRecord().session().has_value() && model().busy() == Busy::idle; }));
    settleView(*inspector);
    harness.step();
    settleView(*inspector);
    // Pending events are drained first, so only the next three steps' layouts and paints are
    // counted.
    ASSERT_TRUE(testsupport::drainUntilIdle());

    // An app-wide filter counts LayoutRequest events and records the names of painted widgets, for
    // the column and its descendants only. It always returns false, so every event is still
    // delivered.
    struct Watch : QObject {
        QWidget* column = nullptr;
        int layouts = 0;
        QSet<QString> painted;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (!widget || (widget != column && !column->isAncestorOf(widget))) {
                return false;
            }
            if (event->type() == QEvent::LayoutRequest) {
                ++layouts;
            } else if (event->type() == QEvent::Paint && !widget->objectName().isEmpty()) {
                painted.insert(widget->objectName());
            }
            return false;
        }
    } watch;
    watch.column = inspector.get();
    qApp->installEventFilter(&watch);
    for (int i = 0; i < 3; ++i) {
        harness.step();
        QCoreApplication::processEvents();
        // Two passes also deliver the paints and layout requests posted while the step's signals
        // were handled.
        QCoreApplication::processEvents();
    }
    qApp->removeEventFilter(&watch);
    EXPECT_EQ(watch.layouts, 0);
    // Besides the card's parts, the inspector itself may be painted. Anything else named in the
    // painted set fails the test and is printed.
    const QSet<QString> numbers{QStringLiteral("routeInspector"), QStringLiteral("routeProgressCard"),
                                QStringLiteral("routeCardTraveled"), QStringLiteral("routeCardLeft"),
                                QStringLiteral("routeProgressBar")};
    EXPECT_TRUE(watch.painted.contains(QStringLiteral("routeCardTraveled")));
    EXPECT_TRUE(watch.painted.subtract(numbers).isEmpty()) << watch.painted.values().join(u' ').toStdString();
}

TEST_F(RouteInspectorTest, RestoreByMouseHandsTheFocusToNoRowControl)
{
    directRoute();
    // A shorter column with an active window, so the mouse click gives restore the keyboard focus.
    auto inspector = make(700);
    inspector->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(inspector.get()));
    find<HoverableButton>(*inspector, "startRouteButton")->click();
    ASSERT_TRUE(coretest::settle(
        [&] { return model().sessionRecord().session().has_value() && model().busy() == Busy::idle; }));
    settleView(*inspector);
    QScrollBar* scroll = find<QScrollArea>(*inspector, "inspectorScroll")->verticalScrollBar();
    // The scroll position and stops are recorded so the later checks can show neither changed.
    const int scrolled = scroll->value();
    const QStringList stops = titles();

    auto* restore = find<HoverableButton>(*inspector, "restoreButton");
    QTest::mouseClick(restore, Qt::LeftButton, {}, restore->rect().center());
    ASSERT_TRUE(coretest::settle([&] { return !model().sessionRecord().session() && model().busy() == Busy::idle; }));
    settleView(*inspector);
    ASSERT_FALSE(restore->isVisible());

    QWidget* focused = QApplication::focusWidget();
    for (StopRow* row : inspector->stopList()->rows()) {
        for (QWidget* control :
             {static_cast<QWidget*>(row->moveUpButton()), static_cast<QWidget*>(row->moveDownButton()),
              static_cast<QWidget*>(row->removeButton())}) {
            EXPECT_FALSE(control->hasFocus()) << row->place().title.toStdString();
        }
    }
    EXPECT_TRUE(!focused || !inspector->isAncestorOf(focused))
        << "focus went to " << focused->objectName().toStdString();
    EXPECT_EQ(scroll->value(), scrolled);
    // Space goes to whichever widget holds focus, or to the inspector when none does, and must
    // leave the stops as they were.
    QTest::keyClick(focused ? focused : inspector.get(), Qt::Key_Space);
    settleView(*inspector);
    EXPECT_EQ(titles(), stops);
}

TEST_F(RouteInspectorTest, AnotherSessionIsNamedWithOnlyRestoreOffered)
{
    AppModelProbe::setRouteStops(model(), {stop(QStringLiteral("Marienplatz"), 0)});
    // The session has no end time, which the notice shows as Unlimited.
    AppModelProbe::setSession(model(), LiveSession{stop(QStringLiteral("Tokyo Tower"), 0), harness.now, std::nullopt});
    // The motion is a hold, and the route has a single stop, so the column names the session in a
    // notice instead of showing route progress.
    AppModelProbe::setMotion(model(), MotionMode::hold());
    auto inspector = make();
    auto* notice = find<CalloutCard>(*inspector, "otherSessionNotice");
    ASSERT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->title(), QStringLiteral("Location Active is live · Unlimited"));
    EXPECT_TRUE(notice->detail().startsWith(QStringLiteral("A location active session is active at Tokyo Tower.")));
    EXPECT_FALSE(shown(*inspector, "routeProgressCard"));
    EXPECT_FALSE(shown(*inspector, "pauseRouteButton"));
    EXPECT_FALSE(shown(*inspector, "replayRouteButton"));
    EXPECT_TRUE(shown(*inspector, "restoreButton"));
    shoot(*inspector, QStringLiteral("route-other-session"));

    // With a route of two stops the held location shows the route's card and offers a replay.
    AppModelProbe::setRouteStops(model(), {stop(QStringLiteral("Marienplatz"), 0), stop(QStringLiteral("Odeon"), 800)});
    settleView(*inspector);
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(find<RouteProgressCard>(*inspector, "routeProgressCard")->title(), QStringLiteral("ARRIVED · HOLDING"));
    EXPECT_TRUE(shown(*inspector, "replayRouteButton"));
}

TEST_F(RouteInspectorTest, TimeLeftFollowsTheClock)
{
    directRoute();
    AppModelProbe::setSession(
        model(), LiveSession{model().routeEditor().routeStops()[0], harness.now, harness.now.addSecs(1800)});
    AppModelProbe::setMotion(model(), MotionMode::route());
    auto inspector = make();
    auto* card = find<RouteProgressCard>(*inspector, "routeProgressCard");
    EXPECT_EQ(card->remaining(), QStringLiteral("30:00"));
    // Advancing the clock 65 s leaves 1735 s, or 28:55. One event pass, without a refresh, is
    // enough for the card to follow.
    AppModelProbe::setNow(model(), harness.now.addSecs(65));
    QCoreApplication::processEvents();
    EXPECT_EQ(card->remaining(), QStringLiteral("28:55"));
}

TEST_F(RouteInspectorTest, StartNeedsAReadyPhone)
{
    directRoute();
    auto inspector = make();
    auto* start = find<HoverableButton>(*inspector, "startRouteButton");
    // Each row pairs a phase with whether Start should be enabled. Only ready enables it.
    const std::pair<DevicePhase, bool> rows[] = {
        {DevicePhase::ready(), true},       {DevicePhase::noDevice(), false},
        {DevicePhase::needsTrust(), false}, {DevicePhase::needsDeveloperMode(), false},
        {DevicePhase::scanning(), false},   {DevicePhase::unsupported(QStringLiteral("15.0")), false},
    };
    for (const auto& [phase, enabled] : rows) {
        AppModelProbe::setPhase(model(), phase);
        settleView(*inspector);
        EXPECT_EQ(start->isEnabled(), enabled) << static_cast<int>(phase.kind);
        // The hint carries a message exactly when Start is blocked.
        EXPECT_EQ(find<ActionBlockedHint>(*inspector, "actionBlockedHint")->message().has_value(), !enabled);
    }
}

TEST_F(RouteInspectorTest, HeaderButtonsSaveExportAndImport)
{
    directRoute();
    auto inspector = make();
    find<QAbstractButton>(*inspector, "saveRouteButton")->click();
    ASSERT_EQ(model().library().savedRoutes().size(), 1);
    // A saved route is named after its first and last stops, joined by an arrow.
    EXPECT_EQ(model().library().savedRoutes()[0].name, QStringLiteral("Marienplatz → Odeonsplatz"));

    // The fake save panel answers with this path. The export must then write the file there, after
    // offering a name built from the first stop.
    harness.panels->saveAnswer = harness.folder.filePath(QStringLiteral("route.gpx"));
    find<QAbstractButton>(*inspector, "exportGpxButton")->click();
    ASSERT_EQ(harness.panels->saveTitles.size(), 1u);
    EXPECT_EQ(harness.panels->saveTitles[0], QStringLiteral("Export GPX Route"));
    EXPECT_EQ(harness.panels->suggestedNames[0], QStringLiteral("Marienplatz-Route.gpx"));
    EXPECT_TRUE(QFile::exists(*harness.panels->saveAnswer));

    // Import opens that same file after the stops are cleared, so success means two stops come
    // back.
    harness.panels->openAnswer = *harness.panels->saveAnswer;
    AppModelProbe::setRouteStops(model(), {});
    find<QAbstractButton>(*inspector, "importGpxButton")->click();
    ASSERT_EQ(harness.panels->openTitles.size(), 1u);
    EXPECT_EQ(harness.panels->openTitles[0], QStringLiteral("Import GPX Route"));
    // The file is read on a worker thread.
    EXPECT_TRUE(QTest::qWaitFor([&] { return model().routeEditor().routeStops().size() == 2; }, 30'000));
}

TEST_F(RouteInspectorTest, DeveloperModeConfirmationOpensAndCloses)
{
    QWidget window;
    window.resize(900, 700);
    // The column sits at the right of a window. The sheet is then found under the window rather
    // than under the column.
    auto* inspector = new RouteInspector(model(), &window);
    // The column on the right of a window, where the map would be on its left.
    auto* row = new QHBoxLayout(&window);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(inspector);
    window.show();
    QCoreApplication::processEvents();
    // The engine's call count is recorded, so cancelling can be shown to send nothing.
    const qsizetype before = harness.engine->calls.size();

    inspector->setConfirmDeveloper(true);
    auto* sheet = window.findChild<DeveloperConfirm*>();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    uitest::saveScreenshot(&window, QStringLiteral("inspectors"), QStringLiteral("route-developer-confirm-light"));
    sheet->findChild<QAbstractButton*>(QStringLiteral("developerCancel"))->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(inspector->confirmDeveloper());
    EXPECT_FALSE(window.findChild<DeveloperConfirm*>());
    EXPECT_EQ(harness.engine->calls.size(), before);

    inspector->setConfirmDeveloper(true);
    window.findChild<DeveloperConfirm*>()->findChild<QAbstractButton*>(QStringLiteral("developerContinue"))->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(inspector->confirmDeveloper());
    EXPECT_FALSE(window.findChild<DeveloperConfirm*>());
    // Continuing sends an "enable " call to the engine, which may arrive after the click, so the
    // check settles.
    EXPECT_TRUE(coretest::settle([&] { return harness.engine->calls.join(' ').contains(QStringLiteral("enable ")); }));

    // Leaving the section takes an open sheet with the column.
    inspector->setConfirmDeveloper(true);
    // Deleting the column while the sheet is open also removes the sheet from the window.
    delete inspector;
    EXPECT_FALSE(window.findChild<DeveloperConfirm*>());
}

TEST_F(RouteInspectorTest, ManyStopsScrollWithoutSqueezingTheColumn)
{
    model().routeEditor().setRouteShape(RouteShape::many);
    AppModelProbe::setRoutePathMode(model(), RoutePathMode::direct);
    auto inspector = make(700);
    // The round-trip pill's width is taken before the stops arrive, to show later that scrolling
    // took no width from the column.
    const int pillWidth = find<ChoicePill>(*inspector, "loopPill_roundTrip")->width();
    QList<Place> many;
    for (int i = 0; i < 12; ++i) {
        many << stop(QStringLiteral("Waypoint %1").arg(i + 1), i * 150.0,
                     QStringLiteral("A long street name that does not fit in the column, %1").arg(i));
    }
    AppModelProbe::setRouteStops(model(), many);
    settleView(*inspector);
    auto* indicator = inspector->scrollArea()->findChild<ScrollIndicator*>();
    ASSERT_TRUE(indicator);
    // The overlay indicator shows, while the real scroll bar stays hidden.
    EXPECT_TRUE(indicator->isVisible());
    EXPECT_FALSE(inspector->scrollArea()->verticalScrollBar()->isVisible());
    EXPECT_EQ(find<ChoicePill>(*inspector, "loopPill_roundTrip")->width(), pillWidth)
        << "the scroll bar lies over the margin instead of taking width";
    EXPECT_EQ(inspector->stopList()->rows().size(), 12);
    shoot(*inspector, QStringLiteral("route-idle-many-stops"));

    // The view is scrolled to the end for a second pair of screenshots.
    inspector->scrollArea()->verticalScrollBar()->setValue(inspector->scrollArea()->verticalScrollBar()->maximum());
    settleView(*inspector);
    shoot(*inspector, QStringLiteral("route-idle-many-stops-bottom"));
}

TEST_F(RouteInspectorTest, AndroidPhoneRunsTheSameRoute)
{
    // The phone is switched to an Android device before the route is built. The same start button
    // and progress card are expected to work.
    harness.readyAndroid();
    directRoute();
    auto inspector = make();
    EXPECT_TRUE(find<HoverableButton>(*inspector, "startRouteButton")->isEnabled());
    shoot(*inspector, QStringLiteral("route-android-idle"));
    find<HoverableButton>(*inspector, "startRouteButton")->click();
    ASSERT_TRUE(coretest::settle(
        [&] { return model().sessionRecord().session().has_value() && model().busy() == Busy::idle; }));
    settleView(*inspector);
    EXPECT_TRUE(shown(*inspector, "routeProgressCard"));
    shoot(*inspector, QStringLiteral("route-android-live"));
}

} // namespace
} // namespace quillo
