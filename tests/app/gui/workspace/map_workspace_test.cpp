/*
 * Exercises the map workspace pane against a built core harness and a test tile server, by driving
 * the app model directly or through synthetic mouse and key events. Tests then check the map's
 * region, annotations and labels, the search column, the route hint, the status banner and the
 * joystick pad. The fixture owns an animations-off guard, the server and the harness, and every
 * pane it makes reads that harness's model. AppModelProbe writes model state directly where a test
 * needs a given session, motion, banner or stop list. Several tests save light and dark
 * screenshots through shoot, which waits for the map to report complete first.
 */
#include "app/gui/workspace/map_workspace.h"
#include "tests/app/core/appmodel/support/app_model_probe.h"

#include "app/gui/kit/hoverable_button.h"
#include "app/gui/kit/motion.h"
#include "app/gui/kit/spinner.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/typography.h"
#include "app/gui/workspace/floating_chrome.h"
#include "app/gui/workspace/joystick_pad.h"
#include "app/gui/workspace/map_annotations.h"
#include "app/gui/workspace/map_overlays.h"
#include "app/gui/workspace/overlay_button.h"
#include "app/gui/workspace/search_column.h"
#include "app/gui/workspace/status_banner.h"
#include "core_harness.h"
#include "screenshot_check.h"
#include "support/map_test_support.h"
#include "support/pane_services.h"
#include "support/tile_server.h"
#include "tests/support/event_drain.h"
#include "tests/support/stepped_animation_clock.h"
#include "ui_test_support.h"

#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <cmath>
#include <gtest/gtest.h>
#include <tuple>

using namespace std::chrono_literals;

namespace quillo {
namespace {

using testing::waitUntil;

// Every pane gets this size. shoot checks each screenshot against it times
// uitest::screenshotRatio, and the click points used below, such as (400, 300) and (200, 200), lie
// inside it.
const QSize kPaneSize(1000, 680);

class MapWorkspaceTest : public ::testing::Test {
protected:
    // Runs before each test and its pane. Every pane therefore opens on the same region, centred
    // near 48.8584, 2.2945 with 0.05 spans, unless a test sets another region first.
    void SetUp() override
    {
        harness.build();
        harness.model->placeChoice().setMapRegion({48.8584, 2.2945, 0.05, 0.05});
    }

    // Builds a pane over the harness model, with services bound to the fixture's server and the
    // given search function; it defaults to empty for tests that never search. The pane is
    // resized, shown and given one event pass, so layout and the first map paint have run before
    // the test reads geometry.
    std::unique_ptr<MapWorkspace> makePane(MapSearch::SearchFunction search = {})
    {
        auto pane =
            std::make_unique<MapWorkspace>(*harness.model, nullptr, testing::paneServicesOn(server, std::move(search)));
        pane->resize(kPaneSize);
        pane->show();
        QCoreApplication::processEvents();
        return pane;
    }

    // Sends a press and then a release at a point in map coordinates straight to the map widget.
    // The press carries LeftButton in its button state and the release carries NoButton, as a real
    // click would. sendEvent delivers each event at once, so its effect on the model can be
    // checked right after the call.
    void click(MapWorkspace& pane, QPointF point)
    {
        QWidget* map = pane.map();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, point, map->mapToGlobal(point), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(map, &event);
        }
    }

    // Switches the pane to a colour scheme and waits until the map reports complete. It then saves
    // a screenshot in the map folder, with the name suffixed -light or -dark, and checks that the
    // file was written at the pane size times the screenshot ratio.
    QImage shoot(MapWorkspace& pane, ColorScheme scheme, const QString& name)
    {
        uitest::useScheme(&pane, scheme);
        QCoreApplication::processEvents();
        // The event pass before the wait lets the scheme change reach the map, and the wait keeps
        // an incomplete map out of the image. The pass after it runs paints queued when loading
        // ended.
        EXPECT_TRUE(waitUntil([&] { return pane.map()->isComplete(); }));
        QCoreApplication::processEvents();
        const QString file = name + (scheme == ColorScheme::dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
        const QImage shot = uitest::saveScreenshot(&pane, QStringLiteral("map"), file);
        EXPECT_TRUE(uitest::screenshotWritten(shot, QStringLiteral("map"), file)) << file.toStdString();
        EXPECT_EQ(shot.size(), pane.size() * uitest::screenshotRatio) << file.toStdString();
        return shot;
    }

    // While the model has a banner, its card shows, with a message.
    void expectBannerAsInModel(const MapWorkspace& pane) const
    {
        // With no banner in the model, nothing about the card is asserted.
        if (harness.model->bannerDisplay().banner()) {
            EXPECT_TRUE(pane.statusBanner()->isVisible());
            EXPECT_FALSE(pane.statusBanner()->text().isEmpty());
        }
    }

    // Declared first, so it is constructed before the server and harness and destroyed after them.
    uitest::AnimationsOff animationsOff;
    // Passed into each pane's services by makePane.
    testing::TileServer server;
    // Owns the app model that panes observe and that tests change, both through it and through
    // AppModelProbe.
    coretest::CoreHarness harness;
};

TEST_F(MapWorkspaceTest, ClickPicksOrAddsStopsBySection)
{
    auto pane = makePane();
    const QPointF point(400, 300);
    // The coordinate under the point is read before clicking, so the checks compare against the
    // map's own point-to-coordinate conversion.
    const GeoPoint clicked = *pane->map()->coordinateAt(point);

    // In the section the model starts in, a click selects a place at the clicked coordinate,
    // titled "Selected location".
    click(*pane, point);
    ASSERT_TRUE(harness.model->placeChoice().selected());
    EXPECT_EQ(harness.model->placeChoice().selected()->title, QStringLiteral("Selected location"));
    EXPECT_NEAR(harness.model->placeChoice().selected()->latitude, clicked.latitude, 1e-9);

    // In the route section the same click adds a stop instead. Its subtitle is the coordinate
    // printed with five decimals, latitude first, separated by a comma and a space.
    harness.model->placeChoice().setSection(AppSection::route);
    click(*pane, point);
    ASSERT_EQ(harness.model->routeEditor().routeStops().size(), 1);
    EXPECT_EQ(harness.model->routeEditor().routeStops()[0].subtitle,
              QString::asprintf("%.5f, %.5f", clicked.latitude, clicked.longitude));

    // Once a live session runs, clicks neither add stops nor move the selection: the stop count
    // stays 1 and the selection equals the one read just before the click.
    harness.showReadyPhone();
    harness.goLive(harness.place(QStringLiteral("Live"), 48.85, 2.29));
    const auto selectedBefore = harness.model->placeChoice().selected();
    click(*pane, QPointF(200, 200));
    EXPECT_EQ(harness.model->routeEditor().routeStops().size(), 1);
    EXPECT_EQ(harness.model->placeChoice().selected(), selectedBefore);
}

TEST_F(MapWorkspaceTest, CameraRulesWriteTheRegionAndMoveTheMap)
{
    auto pane = makePane();
    // A region whose longitude span (0.5) is far wider than its latitude span (0.03), set after
    // the pane exists, so the later checks can tell requested spans from shown ones.
    harness.model->placeChoice().setMapRegion({48.8584, 2.2945, 0.03, 0.5});
    QList<MapRegion> written;
    // Records every region the choice publishes while the selection moves the camera. The pane is
    // the context object, so the connection ends when the pane is destroyed.
    QObject::connect(&harness.model->placeChoice(), &PlaceChoice::mapRegionChanged, pane.get(),
                     [&] { written.append(harness.model->placeChoice().mapRegion()); });
    // Selecting with true moves the camera. Per the first expected write, the target keeps the
    // 0.03 latitude span and asks for a 0.04 longitude span around the Louvre.
    harness.model->placeChoice().select(harness.place(QStringLiteral("Louvre"), 48.8606, 2.3376), true);
    // The target first, then (at the end of the movement) the region actually shown.
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(written[0], (MapRegion{48.8606, 2.3376, 0.03, 0.04}));
    EXPECT_NEAR(written[1].latitudeDelta, 0.03, 1e-4);
    EXPECT_GT(written[1].longitudeDelta, 0.04); // the wide pane shows more than asked
    const GeoRegion shown = pane->map()->region();
    EXPECT_NEAR(shown.centerLatitude, 48.8606, 1e-9);

    // The zoom column halves the span; the movement's end reports the region actually shown.
    pane->zoomColumn()->zoomInButton()->click();
    // After the zoom button, the model's region matches the map's shown one, and the shown
    // latitude span is 0.03 halved, 0.015.
    EXPECT_NEAR(harness.model->placeChoice().mapRegion().latitudeDelta, pane->map()->region().latitudeDelta, 1e-9);
    EXPECT_NEAR(pane->map()->region().latitudeDelta, 0.015, 1e-4);

    // With no session and no selection there is nothing to recentre on. The button is disabled,
    // and a direct recenter call leaves the model's region exactly as it was.
    EXPECT_FALSE(harness.model->sessionRecord().session());
    AppModelProbe::setSelected(*harness.model, std::nullopt);
    EXPECT_FALSE(pane->zoomColumn()->recenterButton()->isEnabled());
    const MapRegion before = harness.model->placeChoice().mapRegion();
    pane->recenter();
    EXPECT_EQ(harness.model->placeChoice().mapRegion(), before);
}

TEST_F(MapWorkspaceTest, LiveMovesAreFollowedOnlyWhileFollowing)
{
    auto pane = makePane();
    harness.showReadyPhone();
    harness.goLive(harness.place(QStringLiteral("Live"), 40.0, -3.0));
    // Bumping the live move tick is what the pane reacts to here; while following, the map centres
    // on the live place at latitude 40.
    AppModelProbe::setLiveMoveTick(*harness.model, harness.model->sessionMotion().liveMoveTick() + 1);
    EXPECT_NEAR(pane->map()->region().centerLatitude, 40.0, 1e-9);
    // With following turned off, the live place moves to 41 and the tick is bumped again, yet the
    // map stays centred on 40.
    harness.model->setFollowLivePin(false);
    harness.goLive(harness.place(QStringLiteral("Live"), 41.0, -3.0));
    AppModelProbe::setLiveMoveTick(*harness.model, harness.model->sessionMotion().liveMoveTick() + 1);
    EXPECT_NEAR(pane->map()->region().centerLatitude, 40.0, 1e-9);
}

TEST_F(MapWorkspaceTest, MarkersSitOnTheirCoordinates)
{
    auto pane = makePane();
    harness.model->placeChoice().setSection(AppSection::route);
    const Place first = harness.place(QStringLiteral("A"), 48.85, 2.28);
    const Place second = harness.place(QStringLiteral("B"), 48.87, 2.31);
    // Two stops in direct path mode, written through the probe, give exactly two annotations, one
    // per stop.
    AppModelProbe::setRouteStops(*harness.model, {first, second});
    AppModelProbe::setRoutePathMode(*harness.model, RoutePathMode::direct);
    QCoreApplication::processEvents();
    const QList<MapAnnotation>& annotations = pane->map()->annotations();
    ASSERT_EQ(annotations.size(), 2);
    const QPointF a = pane->map()->pointFor({48.85, 2.28});
    // A stop badge's box starts 12 pixels left of and 12 above the stop's screen point and has
    // kStopBadgeSize.
    EXPECT_EQ(annotationBox(annotations[0], a), QRectF(a - QPointF(12, 12), kStopBadgeSize));

    // In the change section with a live session, the annotations are the live marker first,
    // anchored at its centre, then the pin, anchored at its bottom centre.
    harness.model->placeChoice().setSection(AppSection::change);
    harness.showReadyPhone();
    harness.goLive(harness.place(QStringLiteral("Live"), 48.86, 2.30));
    harness.model->placeChoice().select(harness.place(QStringLiteral("<b>Pin</b>"), 48.855, 2.2945), false);
    QCoreApplication::processEvents();
    ASSERT_EQ(pane->map()->annotations().size(), 2);
    const MapAnnotation& live = pane->map()->annotations()[0];
    const MapAnnotation& pin = pane->map()->annotations()[1];
    EXPECT_EQ(live.anchor, MapAnnotation::Anchor::center);
    EXPECT_EQ(pin.anchor, MapAnnotation::Anchor::bottomCenter);
    const QPointF pinPoint = pane->map()->pointFor({48.855, 2.2945});
    // The pin box is 26 wide and 33 tall with its bottom centre on the coordinate: x runs from
    // point.x − 13 to point.x + 13, and y from point.y − 33 to point.y.
    EXPECT_EQ(annotationBox(pin, pinPoint), QRectF(pinPoint.x() - 13, pinPoint.y() - 33, 26, 33));
    // The title is kept exactly as given, markup characters included.
    EXPECT_EQ(pin.title, QStringLiteral("<b>Pin</b>"));

    // A pin 0.000009 degrees from the live place in each axis leaves a single annotation, not two.
    harness.model->placeChoice().select(harness.place(QStringLiteral("Same"), 48.860009, 2.300009), false);
    QCoreApplication::processEvents();
    EXPECT_EQ(pane->map()->annotations().size(), 1);
}

TEST_F(MapWorkspaceTest, BannerReplacesTheHintAndItsCloseButtonClearsIt)
{
    auto pane = makePane();
    harness.model->placeChoice().setSection(AppSection::route);
    QCoreApplication::processEvents();
    // In the route section with no banner, the hint is shown with its placement instruction.
    EXPECT_TRUE(pane->routeHint()->isVisible());
    EXPECT_EQ(pane->routeHint()->text(), QStringLiteral("Click the map to place Start & Destination"));
    // A banner takes the hint's place: the hint hides while the banner card shows the
    // dropped-connection message.
    AppModelProbe::setBanner(*harness.model, Banner::dropped());
    QCoreApplication::processEvents();
    EXPECT_FALSE(pane->routeHint()->isVisible());
    EXPECT_TRUE(pane->statusBanner()->isVisible());
    EXPECT_EQ(pane->statusBanner()->text(),
              QStringLiteral("Connection closed and simulated location stopped. Restart your phone if needed."));
    // The card's close button clears the banner in the model, and with it gone the hint shows
    // again.
    pane->statusBanner()->closeButton()->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(harness.model->bannerDisplay().banner());
    EXPECT_TRUE(pane->routeHint()->isVisible());
}

// Whether the shadow layer paints a shadow for this rectangle of the pane, at this opacity.
bool castsAt(const MapWorkspace& pane, const QRect& rect, qreal opacity)
{
    // A cast matches only if its shape equals the rectangle exactly and its opacity is within
    // 1e-6. Callers therefore pass geometry and opacity read at the same moment of an animation.
    for (const FloatingShadowLayer::Cast& cast : pane.shadowLayer()->casts()) {
        if (cast.shape == QRectF(rect) && std::abs(cast.opacity - opacity) < 1e-6) {
            return true;
        }
    }
    return false;
}

TEST_F(MapWorkspaceTest, RouteHintSlidesInFromTheTopEdgeAndFades)
{
    auto pane = makePane();
    harness.model->placeChoice().setSection(AppSection::route);
    QCoreApplication::processEvents();
    // With animations off it is at rest at once: this is where it settles.
    const QRect rest = pane->routeHint()->geometry();
    ASSERT_TRUE(pane->routeHint()->isVisible());
    // At rest the hint carries no graphics effect; the fade effect exists only while it moves.
    EXPECT_EQ(pane->routeHint()->graphicsEffect(), nullptr);
    harness.model->placeChoice().setSection(AppSection::change);
    QCoreApplication::processEvents();
    EXPECT_FALSE(pane->routeHint()->isVisible());

    // It enters with the column's animation when a banner goes (a change of section shows it at once).
    AppModelProbe::setBanner(*harness.model, Banner::info(QStringLiteral("Copied")));
    harness.model->placeChoice().setSection(AppSection::route);
    QCoreApplication::processEvents();
    // While the banner is up, entering the route section leaves the hint hidden.
    EXPECT_FALSE(pane->routeHint()->isVisible());
    // The animations below are sampled at times advanced on this clock: 100 ms is half of the 0.2
    // s move, and a further 150 ms passes its end.
    testsupport::SteppedAnimationClock clock;
    MotionSwitch::setAnimationsEnabled(true);
    // Closing the banner is what starts the hint's entry.
    harness.model->bannerDisplay().close();
    // On its way in, half-way through its 0.2 s: above its place, partly transparent.
    clock.advanceBy(100ms);
    ASSERT_TRUE(pane->routeHint()->isVisible());
    const auto* fade = qobject_cast<QGraphicsOpacityEffect*>(pane->routeHint()->graphicsEffect());
    ASSERT_NE(fade, nullptr);
    EXPECT_GT(fade->opacity(), 0.0);
    EXPECT_LT(fade->opacity(), 1.0);
    // Mid-way the hint is above its rest position at the same x, so it moves only vertically.
    EXPECT_LT(pane->routeHint()->y(), rest.y());
    EXPECT_EQ(pane->routeHint()->x(), rest.x());
    // Its shadow comes with it, where it is now and as faded as it is.
    EXPECT_TRUE(castsAt(*pane, pane->routeHint()->geometry(), fade->opacity()));
    // At rest after the 0.2 s ease-in-out: in its place, opaque, without the effect.
    clock.advanceBy(150ms);
    // Draining events lets the finished animation's cleanup run, and the checks show the effect
    // removed and the geometry back at rest.
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_EQ(pane->routeHint()->graphicsEffect(), nullptr);
    EXPECT_EQ(pane->routeHint()->geometry(), rest);
    EXPECT_TRUE(pane->routeHint()->isVisible());

    // A banner takes the slot: the hint leaves the same way.
    AppModelProbe::setBanner(*harness.model, Banner::info(QStringLiteral("Copied")));
    // 100 ms into the exit the hint is still visible, still above its rest point and still
    // carrying its fade effect.
    clock.advanceBy(100ms);
    EXPECT_TRUE(pane->routeHint()->isVisible());
    EXPECT_LT(pane->routeHint()->y(), rest.y());
    EXPECT_NE(pane->routeHint()->graphicsEffect(), nullptr);
    // The banner coming in, and its shadow with it.
    const auto* bannerFade = qobject_cast<QGraphicsOpacityEffect*>(pane->statusBanner()->graphicsEffect());
    ASSERT_NE(bannerFade, nullptr);
    EXPECT_TRUE(castsAt(*pane, pane->statusBanner()->geometry(), bannerFade->opacity()));
    // After the exit ends, the hint is hidden and the banner is at rest without an effect, with
    // its shadow cast at full opacity.
    clock.advanceBy(150ms);
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_FALSE(pane->routeHint()->isVisible());
    EXPECT_TRUE(pane->statusBanner()->isVisible());
    EXPECT_EQ(pane->statusBanner()->graphicsEffect(), nullptr);
    EXPECT_TRUE(castsAt(*pane, pane->statusBanner()->geometry(), 1.0));
    // The switch is global, so it is turned off again before the test ends.
    MotionSwitch::setAnimationsEnabled(false);
}

TEST_F(MapWorkspaceTest, FocusRequestFocusesTheFieldAndResetsTheFlag)
{
    auto pane = makePane();
    // The window is activated so the search field can take keyboard focus.
    pane->activateWindow();
    // The request is consumed: the model's flag reads false once the pane has focused the field.
    harness.model->placeChoice().requestSearchFocus();
    EXPECT_FALSE(harness.model->placeChoice().focusSearch());
    EXPECT_TRUE(pane->search().focused());
}

TEST_F(MapWorkspaceTest, SearchColumnShowsResultsAndTheEmptyNotice)
{
    QList<Place> answer = {
        harness.place(QStringLiteral("Eiffel Tower"), 48.8584, 2.2945),
        harness.place(QStringLiteral("<i>Tour</i> Eiffel restaurant with a very long name indeed"), 48.8582, 2.2944)};
    answer[0].subtitle = QStringLiteral("Avenue Anatole France, Paris, France");
    // The search function captures the list by reference, so later edits to answer change what the
    // next query returns.
    auto pane = makePane([&answer](QString, MapRegion) -> QCoro::Task<QList<Place>> {
        co_return QList<Place>(answer); // a copy: the list stays the test's
    });
    // Each scheme runs the same results, empty-notice and clear sequence.
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        pane->search().setQuery(QStringLiteral("Eiffel"));
        ASSERT_TRUE(waitUntil([&] { return pane->searchColumn()->rows().size() == 2; }));
        EXPECT_EQ(pane->searchColumn()->rows()[1]->place().title, answer[1].title);
        // Rows take their natural height: two lines 1.5 apart, inset 8 above and below.
        const qreal lines = QFontMetricsF(brandFont(style::TypeScale::searchResultTitle)).height() + 1.5 +
                            QFontMetricsF(brandFont(style::TypeScale::searchResultSubtitle)).height();
        for (SearchResultRow* row : pane->searchColumn()->rows()) {
            // Each row is the title height + 1.5 + the subtitle height + 16, within half a pixel.
            EXPECT_NEAR(row->height(), lines + 16, 0.5);
        }
        // The results area is two rows plus 1, within one pixel.
        EXPECT_NEAR(pane->searchColumn()->resultsRect().height(), 2 * (lines + 16) + 1, 1);
        shoot(*pane, scheme, QStringLiteral("pane-search-results"));

        // Emptying the answer makes the next query return no places, which must show the empty
        // notice. The list is restored after the shot so the next pass gets two results again.
        const QList<Place> saved = answer;
        answer.clear();
        pane->search().setQuery(QStringLiteral("Eiffelzz"));
        ASSERT_TRUE(waitUntil([&] { return pane->searchColumn()->showsEmptyNotice(); }));
        // The notice is one line of the prompt font plus 20.
        EXPECT_DOUBLE_EQ(pane->searchColumn()->noticeRect().height(),
                         QFontMetricsF(brandFont(style::TypeScale::searchPrompt)).height() + 20);
        shoot(*pane, scheme, QStringLiteral("pane-search-empty"));
        answer = saved;
        // Clearing the query hides the empty notice.
        pane->search().clear();
        EXPECT_FALSE(pane->searchColumn()->showsEmptyNotice());
    }
    // A click on a result selects it and fills the field with its title.
    pane->search().setQuery(QStringLiteral("Eiffel"));
    ASSERT_TRUE(waitUntil([&] { return pane->searchColumn()->rows().size() == 2; }));
    // A click on the first row selects its place, puts its title in the field and empties the row
    // list.
    pane->searchColumn()->rows()[0]->click();
    EXPECT_EQ(harness.model->placeChoice().selected()->title, QStringLiteral("Eiffel Tower"));
    EXPECT_EQ(pane->searchColumn()->field()->text(), QStringLiteral("Eiffel Tower"));
    EXPECT_TRUE(pane->searchColumn()->rows().isEmpty());
}

// Only a plain Return or Enter in the field picks the first result: with a modifier it is another command's key.
TEST_F(MapWorkspaceTest, OnlyAPlainReturnInTheFieldPicksTheFirstResult)
{
    const QList<Place> answer = {harness.place(QStringLiteral("Eiffel Tower"), 48.8584, 2.2945)};
    auto pane =
        makePane([&answer](QString, MapRegion) -> QCoro::Task<QList<Place>> { co_return QList<Place>(answer); });
    // One case: a key, its modifiers and whether the press must select the first result.
    struct Press {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool picks;
    };
    // Keypad Enter arrives with KeypadModifier alone, which counts as plain; adding Control to it
    // makes it a modified key that must not pick.
    const Press presses[] = {
        {Qt::Key_Return, Qt::ControlModifier, false}, {Qt::Key_Return, Qt::AltModifier, false},
        {Qt::Key_Return, Qt::ShiftModifier, false},   {Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, false},
        {Qt::Key_Return, Qt::NoModifier, true},       {Qt::Key_Enter, Qt::KeypadModifier, true},
    };
    for (const Press& press : presses) {
        SCOPED_TRACE(::testing::Message() << "key " << press.key << " modifiers " << press.modifiers.toInt());
        // Each case starts with no selection and one fresh result, so a selection afterwards can
        // only come from this key press.
        AppModelProbe::setSelected(*harness.model, std::nullopt);
        pane->search().setQuery(QStringLiteral("Eiffel"));
        ASSERT_TRUE(waitUntil([&] { return pane->searchColumn()->rows().size() == 1; }));
        QTest::keyClick(pane->searchColumn()->field(), press.key, press.modifiers);
        // Events are drained so any selection caused by the key has happened before the check.
        ASSERT_TRUE(testsupport::drainUntilIdle());
        EXPECT_EQ(harness.model->placeChoice().selected().has_value(), press.picks);
    }
}

// Labels never overlap: the live marker's title stays over a stop's and the pin's beside it; apart, all show.
TEST_F(MapWorkspaceTest, LiveMarkerOnAStopKeepsItsOwnLabel)
{
    // The model is set up before the pane exists, so the first layout already has the live marker
    // on the start stop.
    harness.model->placeChoice().setSection(AppSection::route);
    const Place start = harness.place(QStringLiteral("Champ de Mars"), 48.8556, 2.2986);
    const Place end = harness.place(QStringLiteral("Trocadéro"), 48.8620, 2.2876);
    AppModelProbe::setRouteStops(*harness.model, {start, end});
    harness.goLive(harness.place(QStringLiteral("To Trocadéro"), start.latitude, start.longitude));
    auto pane = makePane();
    QCoreApplication::processEvents();
    MapView* map = pane->map();
    // Labels are looked up by key: "live" for the live marker, a stop's id as a string, and
    // "selected" for the pin.
    EXPECT_TRUE(map->labelShown(QStringLiteral("live")));
    EXPECT_FALSE(map->labelShown(start.id.toString())) << "under the live marker";
    EXPECT_TRUE(map->labelShown(end.id.toString())) << "far from it";
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        shoot(*pane, scheme, QStringLiteral("pane-live-on-stop"));
    }

    // The pin just south of the live marker in Change Location, its title on the live one's, gives way to it too.
    harness.model->placeChoice().setSection(AppSection::change);
    // 0.0008 degrees south of the live marker puts the pin's title on the live one's, so the pin's
    // label is hidden.
    harness.model->placeChoice().select(harness.place(QStringLiteral("Pin"), start.latitude - 0.0008, start.longitude),
                                        false);
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_TRUE(map->labelShown(QStringLiteral("live")));
    EXPECT_FALSE(map->labelShown(QStringLiteral("selected")));
    // Moved apart, both titles show again.
    harness.model->placeChoice().select(end, false);
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_TRUE(map->labelShown(QStringLiteral("selected")));
}

// Move Freely from a route's first stop: the pin and the live marker stand on one another, both named after the stop.
// The name shows once, under the live marker; a pin of another name there keeps its own label, and so does a pin of
// the same name elsewhere.
TEST_F(MapWorkspaceTest, APinOnTheLiveMarkerSaysItsNameOnlyWhereItDiffers)
{
    harness.model->placeChoice().setSection(AppSection::joystick);
    const Place start = harness.place(QStringLiteral("GPX Start"), 48.8584, 2.2945);
    harness.model->placeChoice().select(start, false);
    // A step away from the stop: too far for the pin to give way to the live marker, close enough to stand on it.
    harness.goLive(harness.place(QStringLiteral("GPX Start"), start.latitude + 0.00002, start.longitude));
    auto pane = makePane();
    QCoreApplication::processEvents();
    MapView* map = pane->map();
    // The live marker and the pin carry the same title; only the live marker's label shows.
    ASSERT_EQ(map->annotations().size(), 2);
    EXPECT_TRUE(map->labelShown(QStringLiteral("live")));
    EXPECT_FALSE(map->labelShown(QStringLiteral("selected")));
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const QString name = QStringLiteral("pane-pin-on-live-same-name");
        shoot(*pane, scheme, name);
        const QString look = scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
        // Extra shots at device pixel ratios 1 and 1.5. arg formats the ratio as "1" or "1.5",
        // giving names such as pane-pin-on-live-same-name-dark-dpr1.5.
        for (const qreal ratio : {1.0, 1.5}) {
            const QString file = QStringLiteral("%1-%2-dpr%3").arg(name, look).arg(ratio);
            const QImage shot = uitest::saveScreenshot(pane.get(), QStringLiteral("map"), file, ratio);
            EXPECT_TRUE(uitest::screenshotWritten(shot, QStringLiteral("map"), file)) << file.toStdString();
        }
    }

    // Two pins that keep their label beside the live one: a different name on the stop's spot, and
    // the same name 0.01 degrees north of the stop.
    const struct {
        const char* title;
        double northOfTheStop;
    } pins[] = {{"Trocadéro Gardens", 0.0}, {"GPX Start", 0.01}};
    for (const auto& pin : pins) {
        SCOPED_TRACE(pin.title);
        harness.model->placeChoice().select(
            harness.place(QString::fromUtf8(pin.title), start.latitude + pin.northOfTheStop, start.longitude), false);
        ASSERT_TRUE(testsupport::drainUntilIdle());
        EXPECT_TRUE(map->labelShown(QStringLiteral("live")));
        EXPECT_TRUE(map->labelShown(QStringLiteral("selected")));
    }
}

TEST_F(MapWorkspaceTest, ProgressRingShowsWhileSearchingInPlaceOfTheClearButton)
{
    const Place found = harness.place(QStringLiteral("Rome"), 41.9, 12.5);
    auto pane = makePane([found](QString, MapRegion) -> QCoro::Task<QList<Place>> {
        // The search sleeps 300 ms on a token that is never cancelled, so the searching state
        // lasts long enough to be observed.
        CancelToken never;
        co_await cancellableSleep(never, 300ms);
        co_return QList<Place>{found};
    });
    pane->search().setQuery(QStringLiteral("Rome"));
    // While searching, the progress ring shows where the clear button was; once rows arrive, the
    // two swap back.
    ASSERT_TRUE(waitUntil([&] { return pane->search().searching(); }));
    EXPECT_TRUE(pane->searchColumn()->progress()->isVisible());
    EXPECT_FALSE(pane->searchColumn()->clearButton()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return !pane->searchColumn()->rows().isEmpty(); }));
    EXPECT_FALSE(pane->searchColumn()->progress()->isVisible());
    EXPECT_TRUE(pane->searchColumn()->clearButton()->isVisible());
}

TEST_F(MapWorkspaceTest, PadDragSteersOnlyWhenThePhoneIsReady)
{
    auto pane = makePane();
    harness.model->placeChoice().setSection(AppSection::joystick);
    QCoreApplication::processEvents();
    FloatingJoystickHUD* pad = pane->joystickPad();
    ASSERT_TRUE(pad->isVisible());
    const QPointF centre = pad->padRect().center();
    // Presses at the pad's centre and moves to a point without releasing, sending both events
    // straight to the pad.
    auto drag = [&](QPointF to) {
        for (auto [type, point, buttons] : {std::tuple{QEvent::MouseButtonPress, centre, Qt::LeftButton},
                                            std::tuple{QEvent::MouseMove, to, Qt::LeftButton}}) {
            QMouseEvent event(type, point, pad->mapToGlobal(point), Qt::LeftButton, buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(pad, &event);
        }
    };
    // Ends a drag with a release that carries no buttons in its state.
    auto release = [&](QPointF at) {
        QMouseEvent event(QEvent::MouseButtonRelease, at, pad->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(pad, &event);
    };

    // Before the phone is ready, a drag leaves the offset at zero and the lock button is disabled.
    drag(centre + QPointF(100, 0));
    EXPECT_EQ(harness.model->joystick().joystickOffset(), QSizeF(0, 0));
    EXPECT_FALSE(pad->lockButton()->isEnabled());
    release(centre + QPointF(100, 0));

    harness.showReadyPhone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(pad->lockButton()->isEnabled());
    drag(centre + QPointF(100, 0));
    // A drag 100 pixels right gives an offset of only 44, 0, at fraction 1 and bearing π/2, so the
    // offset is limited to 44.
    EXPECT_EQ(harness.model->joystick().joystickOffset(), QSizeF(44, 0));
    EXPECT_DOUBLE_EQ(harness.model->joystick().joystickFraction(), 1.0);
    ASSERT_TRUE(harness.model->joystick().joystickBearing());
    EXPECT_NEAR(*harness.model->joystick().joystickBearing(), M_PI / 2, 1e-12);
    release(centre + QPointF(100, 0));
    // Releasing returns the offset to zero and clears the bearing.
    EXPECT_EQ(harness.model->joystick().joystickOffset(), QSizeF(0, 0));
    EXPECT_FALSE(harness.model->joystick().joystickBearing());
}

TEST_F(MapWorkspaceTest, ScreenshotsOfSectionsStylesAndBanners)
{
    auto pane = makePane();
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        // Each scheme pass starts from no session, no banner, the change section and the standard
        // style, so both passes take the same shots.
        AppModelProbe::setSession(*harness.model, std::nullopt);
        harness.model->bannerDisplay().close();
        harness.model->placeChoice().setSection(AppSection::change);
        harness.model->setMapStyle(MapStyleOption::standard);
        harness.model->placeChoice().select(harness.place(QStringLiteral("Eiffel Tower"), 48.8584, 2.2945), false);
        shoot(*pane, scheme, QStringLiteral("pane-change-standard"));
        expectBannerAsInModel(*pane);

        // The info banner is shown over the hybrid style.
        harness.model->setMapStyle(MapStyleOption::hybrid);
        AppModelProbe::setBanner(*harness.model, Banner::info(QStringLiteral("Copied 48.85840, 2.29450")));
        shoot(*pane, scheme, QStringLiteral("pane-change-hybrid-info-banner"));
        expectBannerAsInModel(*pane);

        harness.model->setMapStyle(MapStyleOption::satellite);
        // A long failure message tests how the card wraps over the satellite style.
        harness.model->bannerDisplay().showFailure(
            QStringLiteral("The phone refused the location change. Unlock it, keep it connected with the cable, and "
                           "try again; if this keeps happening, restart the phone and reconnect it."));
        shoot(*pane, scheme, QStringLiteral("pane-change-satellite-failed-banner"));
        expectBannerAsInModel(*pane);

        harness.model->setMapStyle(MapStyleOption::standard);
        harness.model->bannerDisplay().close();
        harness.model->placeChoice().setSection(AppSection::route);
        // With no stops and no banner, the route section shows the hint.
        AppModelProbe::setRouteStops(*harness.model, {});
        shoot(*pane, scheme, QStringLiteral("pane-route-hint"));
        expectBannerAsInModel(*pane);
        EXPECT_TRUE(pane->routeHint()->isVisible());

        // Three stops in direct mode, a live place between them and route motion, under a working
        // banner.
        AppModelProbe::setRoutePathMode(*harness.model, RoutePathMode::direct);
        AppModelProbe::setRouteStops(*harness.model, {harness.place(QStringLiteral("Start"), 48.853, 2.27),
                                                      harness.place(QStringLiteral("Via"), 48.866, 2.29),
                                                      harness.place(QStringLiteral("End"), 48.858, 2.32)});
        harness.showReadyPhone();
        harness.goLive(harness.place(QStringLiteral("To End"), 48.8605, 2.285));
        AppModelProbe::setMotion(*harness.model, MotionMode{MotionMode::Kind::route});
        AppModelProbe::setBanner(*harness.model, Banner::working(QStringLiteral("Starting route…")));
        shoot(*pane, scheme, QStringLiteral("pane-route-live-working-banner"));
        expectBannerAsInModel(*pane);

        // The restored banner with a held position in the joystick section.
        AppModelProbe::setBanner(*harness.model, Banner::restored());
        AppModelProbe::setSession(*harness.model, std::nullopt);
        AppModelProbe::setMotion(*harness.model, MotionMode{MotionMode::Kind::hold});
        harness.model->placeChoice().setSection(AppSection::joystick);
        shoot(*pane, scheme, QStringLiteral("pane-joystick-restored-banner"));
        expectBannerAsInModel(*pane);

        harness.model->bannerDisplay().close();
        // Joystick motion with bearing 0.8, fraction 0.7 and offset 22, −21, so the pad is drawn
        // mid-drag; all three are reset after the shot.
        harness.goLive(harness.place(QStringLiteral("Moving"), 48.8584, 2.2945));
        AppModelProbe::setMotion(*harness.model, MotionMode{MotionMode::Kind::joystick});
        AppModelProbe::setJoystickBearing(*harness.model, 0.8);
        AppModelProbe::setJoystickFraction(*harness.model, 0.7);
        harness.model->joystick().setJoystickOffset(QSizeF(22, -21));
        shoot(*pane, scheme, QStringLiteral("pane-joystick-moving"));
        expectBannerAsInModel(*pane);
        EXPECT_TRUE(pane->joystickPad()->isVisible());
        AppModelProbe::setJoystickBearing(*harness.model, std::nullopt);
        AppModelProbe::setJoystickFraction(*harness.model, 0);
        harness.model->joystick().setJoystickOffset(QSizeF());

        harness.model->placeChoice().setSection(AppSection::change);
        AppModelProbe::setBanner(*harness.model, Banner::dropped());
        AppModelProbe::setSession(*harness.model, std::nullopt);
        AppModelProbe::setMotion(*harness.model, MotionMode{MotionMode::Kind::hold});
        shoot(*pane, scheme, QStringLiteral("pane-change-dropped-banner"));
        expectBannerAsInModel(*pane);

        // The unconfirmed banner has a fixed message and no action: either no button exists or it
        // is hidden.
        AppModelProbe::setBanner(*harness.model, Banner::unconfirmed());
        shoot(*pane, scheme, QStringLiteral("pane-change-unconfirmed-banner"));
        expectBannerAsInModel(*pane);
        EXPECT_EQ(pane->statusBanner()->text(),
                  QStringLiteral("The phone did not confirm that the simulated location stopped. Restart your phone "
                                 "to get its real location back."));
        EXPECT_TRUE(pane->statusBanner()->actionButton() == nullptr ||
                    pane->statusBanner()->actionButton()->isHidden());

        // A failure that offers an action has its button under the message; the next banner has none.
        int acted = 0;
        harness.model->bannerDisplay().showFailure(
            QStringLiteral("Quillo could not read your saved places: the state file was damaged. Quillo kept it as "
                           "state.json.unreadable-20260301-090000 in /home/ada/.local/share/Quillo and started with "
                           "empty lists and its default settings."),
            QStringLiteral("Show in Folder"), [&] { ++acted; });
        shoot(*pane, scheme, QStringLiteral("pane-change-failed-banner-with-action"));
        expectBannerAsInModel(*pane);
        QuietTextButton* action = pane->statusBanner()->actionButton();
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->isVisible());
        EXPECT_EQ(action->text(), QStringLiteral("Show in Folder"));
        action->click();
        EXPECT_EQ(acted, 1);
        // The button pointer read earlier is checked again: after the restored banner replaces the
        // failure, that button is hidden.
        AppModelProbe::setBanner(*harness.model, Banner::restored());
        QCoreApplication::processEvents();
        EXPECT_TRUE(action->isHidden());
    }
}

} // namespace
} // namespace quillo
