#include "app/gui/map/map_view.h"
#include "app/gui/map/tile_fetcher.h"
#include "support/map_test_support.h"
#include "support/tile_server.h"
#include "tests/support/event_drain.h"
#include "tests/support/stepped_animation_clock.h"
#include "ui_test_support.h"

#include <QAbstractAnimation>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace std::chrono_literals;

namespace quillo {
namespace {

using testing::mapOnServer;
using testing::TileServer;
using testing::waitUntil;
using testing::waitUntilAtRest;

CameraState cameraAt(QPointF center, double zoom)
{
    CameraState camera;
    camera.center = center;
    camera.zoom = zoom;
    return camera;
}

bool colorNear(QColor a, QColor b, int tolerance = 6)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

int levelOf(const QString& path)
{
    return path.section(QLatin1Char('/'), 2, 2).toInt();
}

void sendMouse(QWidget& widget, QEvent::Type type, QPointF point, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, point, widget.mapToGlobal(point), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

TEST(MapView, LoadsTheVisibleTilesPolitelyAndPaintsThem)
{
    TileServer server;
    QTemporaryDir cacheDir;
    MapViewOptions options = testing::testMapOptions();
    options.diskCacheDirectory = cacheDir.path();
    auto map = mapOnServer(server, QSize(512, 512), options);
    map->setCamera(cameraAt({0.5, 0.5}, 3.0));
    ASSERT_TRUE(waitUntil([&] { return map->tileCache().count() == 4; }));
    ASSERT_EQ(server.requests().size(), 4);
    for (const TileServer::Request& request : server.requests()) {
        EXPECT_EQ(request.userAgent, QByteArray("QuilloTest/1.0 (+https://quillo.app)"));
        EXPECT_EQ(levelOf(request.path), 3);
    }
    const QImage image = map->grab().toImage();
    EXPECT_TRUE(colorNear(image.pixelColor(60, 60), TileServer::levelColor(3)));
    EXPECT_EQ(map->attributionText(), QStringLiteral("© OpenStreetMap contributors"));

    // The tiles carry a caching lifetime: a second map on the same disk cache needs no request.
    auto second = mapOnServer(server, QSize(512, 512), options);
    second->setCamera(cameraAt({0.5, 0.5}, 3.0));
    ASSERT_TRUE(waitUntil([&] { return second->tileCache().count() == 4; }));
    EXPECT_EQ(server.requests().size(), 4);
}

TEST(MapView, ParentTilesStandInAndDeepViewsScaleTheDeepestLevel)
{
    TileServer server;
    auto map = mapOnServer(server);
    map->setCamera(cameraAt({0.5, 0.5}, 3.0));
    ASSERT_TRUE(waitUntil([&] { return map->tileCache().count() == 4; }));
    server.setOverride([](const TileServer::Request& request) -> std::optional<TileServer::Response> {
        if (levelOf(request.path) == 4) {
            TileServer::Response silence;
            silence.neverAnswer = true;
            return silence;
        }
        return std::nullopt;
    });
    map->setCamera(cameraAt({0.5, 0.5}, 4.0));
    // The deeper level is asked for and never comes: its parents stand in meanwhile.
    ASSERT_TRUE(waitUntil([&] { return server.inFlight() > 0; }));
    EXPECT_TRUE(colorNear(map->grab().toImage().pixelColor(60, 60), TileServer::levelColor(3)));

    server.setOverride({});
    map->setStyle(MapStyle::satellite);
    map->setCamera(cameraAt({0.3, 0.4}, 16.3));
    ASSERT_TRUE(waitUntil([&] { return server.requests().size() > 6 && server.inFlight() == 0; }));
    for (qsizetype i = 6; i < server.requests().size(); ++i) {
        EXPECT_TRUE(server.requests()[i].path.startsWith(QStringLiteral("/imagery/14/")))
            << server.requests()[i].path.toStdString();
    }
}

const QPoint kProbes[] = {QPoint(40, 40), QPoint(300, 280), QPoint(470, 470)};

TEST(MapView, FastPanKeepsTwoRequestsInFlightAndAbortsTilesLeftBehind)
{
    TileServer server;
    server.setDelay(150ms);
    auto map = mapOnServer(server);
    CameraState camera = cameraAt({0.5, 0.5}, 10.0);
    map->setCamera(camera);
    // Each screen is left while the server still holds its first tiles (it answers after 150 ms).
    ASSERT_TRUE(waitUntil([&] { return server.inFlight() > 0; }));
    for (int screen = 0; screen < 10; ++screen) {
        camera = panned(camera, QPointF(-512, 0));
        map->setCamera(camera);
        ASSERT_TRUE(waitUntil([&] { return map->fetcher().requestsInFlight() > 0 && server.inFlight() > 0; }));
    }
    ASSERT_TRUE(waitUntil([&] { return map->fetcher().requestsInFlight() == 0 && server.inFlight() == 0; }, 10s));
    EXPECT_LE(server.mostInFlight(), 2);
    EXPECT_GT(map->fetcher().abortedCount(), 0);
    EXPECT_GT(server.abandoned(), 0);
    // Ten screens hold well over a hundred tiles; only a few were ever asked for.
    EXPECT_LT(server.requests().size(), 40);
    // The view where the pan stopped fills in.
    EXPECT_TRUE(waitUntil([&] {
        const QImage image = map->grab().toImage();
        return std::all_of(std::begin(kProbes), std::end(kProbes), [&](QPoint probe) {
            return colorNear(image.pixelColor(probe), TileServer::levelColor(10));
        });
    }));
}

struct BadTile {
    const char* name;
    TileServer::Response response;
};

class MapViewBadTile : public ::testing::TestWithParam<BadTile> {};

TEST_P(MapViewBadTile, LeavesTheMapUsableAndIsNotAskedForAgain)
{
    TileServer server;
    const QString badPath = QStringLiteral("/base/3/3/3.png");
    int badRequests = 0;
    server.setOverride([&](const TileServer::Request& request) -> std::optional<TileServer::Response> {
        if (request.path == badPath) {
            ++badRequests;
            return GetParam().response;
        }
        return std::nullopt;
    });
    auto map = mapOnServer(server);
    map->setCamera(cameraAt({0.5, 0.5}, 3.0));
    ASSERT_TRUE(waitUntil([&] { return map->tileCache().count() == 3 && map->fetcher().requestsInFlight() == 0; }));
    EXPECT_TRUE(
        map->fetcher().isMissing(server.tileTemplate().replace(QStringLiteral("/base/{z}/{x}/{y}.png"), badPath)));
    EXPECT_FALSE(map->isOffline());
    // Moving away and back asks for the good tiles only.
    map->setCamera(cameraAt({0.5, 0.5}, 4.0));
    ASSERT_TRUE(waitUntil([&] { return map->tileCache().count() == 7; }));
    map->setCamera(cameraAt({0.5, 0.5}, 3.0));
    // A request for it would still be in flight, or answered and counted.
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_EQ(map->fetcher().requestsInFlight(), 0);
    EXPECT_EQ(badRequests, 1);
    // The map still pans.
    const CameraState before = map->camera();
    map->setCamera(panned(before, QPointF(30, 0)));
    EXPECT_NE(map->camera(), before);
}

INSTANTIATE_TEST_SUITE_P(Inputs, MapViewBadTile,
                         ::testing::Values(BadTile{"NotAnImage", {200, "<html>not a tile</html>", "image/png"}},
                                           BadTile{"NotFound", {404, "missing", "text/plain"}},
                                           BadTile{"HugeBody", {200, QByteArray(10 * 1024 * 1024, 'x'), "image/png"}}),
                         [](const ::testing::TestParamInfo<BadTile>& info) { return std::string(info.param.name); });

// A map not yet painted asks for no tile: the window's first frame waits for no request, and a map that a view on top
// covers from the start (the first-run guide) asks for none at all until it shows.
TEST(MapView, AsksForTilesOnlyOnceItHasBeenPainted)
{
    struct Case {
        const char* name;
        std::function<void(QWidget& window, QWidget& cover)> hold;
        std::function<void(QWidget& window, QWidget& cover)> release;
    };
    const Case cases[] = {
        {"not painted yet", [](QWidget& window, QWidget&) { window.setUpdatesEnabled(false); },
         [](QWidget& window, QWidget&) { window.setUpdatesEnabled(true); }},
        {"covered by an opaque view", [](QWidget&, QWidget& cover) { cover.show(); },
         [](QWidget&, QWidget& cover) { cover.hide(); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TileServer server;
        TileTemplates templates;
        templates.standard = server.tileTemplate(QStringLiteral("base"));
        QWidget window;
        window.resize(512, 512);
        auto* map = new MapView(templates, testing::testMapOptions(), &window);
        map->setGeometry(window.rect());
        map->setCamera(cameraAt({0.5, 0.5}, 3.0));
        auto* cover = new QWidget(&window);
        cover->setGeometry(window.rect());
        cover->setAutoFillBackground(true);
        cover->hide();
        test.hold(window, *cover);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // A request would still be in flight, or answered and listed.
        ASSERT_TRUE(testsupport::drainUntilIdle());
        EXPECT_EQ(map->fetcher().requestsInFlight(), 0);
        EXPECT_TRUE(server.requests().isEmpty());

        test.release(window, *cover);
        ASSERT_TRUE(waitUntil([&] { return map->tileCache().count() == 4; }));
        EXPECT_EQ(server.requests().size(), 4);
    }
}

TEST(MapView, TemplateWithoutZoomAsksForNothing)
{
    TileServer server;
    TileTemplates templates;
    templates.standard = QStringLiteral("http://127.0.0.1:%1/base/{x}/{y}.png").arg(server.port());
    MapView map(templates, testing::testMapOptions());
    map.resize(300, 200);
    map.show();
    map.setCamera(cameraAt({0.5, 0.5}, 3.0));
    // A request would still be in flight, or answered and listed.
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_EQ(map.fetcher().requestsInFlight(), 0);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(colorNear(map.grab().toImage().pixelColor(150, 80), QColor(0xE9, 0xE6, 0xE0), 0));
}

TEST(MapView, SlowOrFailingServerShowsTheNoticeAndRetriesWithGrowingPauses)
{
    TileServer server;
    QList<qint64> arrivals;
    server.setOverride([&](const TileServer::Request&) -> std::optional<TileServer::Response> {
        arrivals.append(arrivals.size());
        return TileServer::Response{503, "busy", "text/plain"};
    });
    MapViewOptions options = testing::testMapOptions();
    options.tileTimeout = 300ms;
    options.firstRetryDelay = 25ms;
    auto map = mapOnServer(server, QSize(512, 512), options);
    QSignalSpy offline(map.get(), &MapView::offlineChanged);
    map->setCamera(cameraAt({0.5, 0.5}, 3.0));
    ASSERT_TRUE(waitUntil([&] { return map->isOffline(); }));
    // The first two tiles fail together; then one probe after each pause (nextRetryPause doubles it each time): a
    // handful of probes, not a stream.
    ASSERT_TRUE(waitUntil([&] { return arrivals.size() >= 4; }));
    ASSERT_EQ(arrivals.size(), 4);
    EXPECT_TRUE(map->isOffline());
    uitest::saveScreenshot(map->grab().toImage(), QStringLiteral("map"), QStringLiteral("widget-offline-notice"));

    // A server too slow to answer counts as failing too: the next probe is given up after the tile time-out.
    server.setOverride({});
    server.setDelay(2s);
    const int abandonedBefore = server.abandoned();
    ASSERT_TRUE(
        waitUntil([&] { return server.abandoned() > abandonedBefore && map->fetcher().requestsInFlight() == 0; }, 10s));
    EXPECT_TRUE(map->isOffline());

    server.setDelay(0ms);
    ASSERT_TRUE(waitUntil([&] { return !map->isOffline() && map->tileCache().count() == 4; }, 10s));
    EXPECT_GE(offline.size(), 2);
}

TEST(MapView, TooManyRequestsPausesTheServerInsteadOfGivingUpOnTiles)
{
    TileServer server;
    bool busy = true;
    server.setOverride([&busy](const TileServer::Request&) -> std::optional<TileServer::Response> {
        if (busy) {
            return TileServer::Response{429, "slow down", "text/plain"};
        }
        return std::nullopt;
    });
    auto map = mapOnServer(server);
    map->setCamera(cameraAt({0.5, 0.5}, 3.0));
    ASSERT_TRUE(waitUntil([&] { return map->isOffline(); }));
    busy = false;
    ASSERT_TRUE(waitUntil([&] { return !map->isOffline() && map->tileCache().count() == 4; }, 10s));
}

TEST(MapView, RefusedConnectionsMeanOfflineUntilTheServerIsBack)
{
    TileServer server;
    server.stop();
    auto map = mapOnServer(server);
    map->setCamera(cameraAt({0.5, 0.5}, 3.0));
    ASSERT_TRUE(waitUntil([&] { return map->isOffline(); }));
    ASSERT_TRUE(server.restart());
    ASSERT_TRUE(waitUntil([&] { return !map->isOffline() && map->tileCache().count() == 4; }, 10s));
}

// The notice speaks for the style on show: a labels server that fails in Hybrid takes the notice with it when the map
// goes back to the standard style, whose tiles all came, and Hybrid brings it back.
TEST(MapView, TheOfflineNoticeSpeaksForTheStyleOnShow)
{
    TileServer server;
    TileTemplates templates;
    templates.standard = server.tileTemplate(QStringLiteral("base"));
    templates.imagery = server.tileTemplate(QStringLiteral("imagery"));
    // Another loopback address, where nothing listens: the labels' server refuses every connection.
    templates.labels = QStringLiteral("http://127.0.0.2:%1/labels/{z}/{x}/{y}.png").arg(server.port());
    MapView map(templates, testing::testMapOptions());
    map.resize(512, 512);
    map.show();
    map.setCamera(cameraAt({0.5, 0.5}, 3.0));
    ASSERT_TRUE(waitUntilAtRest(map));
    ASSERT_FALSE(map.isOffline());
    // Where the notice stands in the footer's left corner: the tile under it, or the notice's pale plate.
    const QPointF notice(6, map.height() - 6);
    const auto showsTheTile = [&] {
        return colorNear(uitest::probe(map.grab().toImage(), notice), TileServer::levelColor(3));
    };
    EXPECT_TRUE(showsTheTile());

    const auto shoot = [&](const QString& name, bool withNotice) {
        for (const qreal ratio : {1.0, 1.5, 2.0}) {
            const QImage shot = uitest::saveScreenshot(&map, QStringLiteral("map"),
                                                       name + QStringLiteral("-dpr") + QString::number(ratio), ratio);
            EXPECT_EQ(colorNear(uitest::probe(shot, notice), TileServer::levelColor(3)), !withNotice) << ratio;
        }
    };

    map.setStyle(MapStyle::hybrid);
    // The imagery comes (four tiles beside the standard style's four); the labels do not.
    ASSERT_TRUE(waitUntil([&] { return map.isOffline() && map.tileCache().count() == 8; }));
    EXPECT_FALSE(showsTheTile());
    shoot(QStringLiteral("widget-hybrid-labels-failing"), true);

    map.setStyle(MapStyle::standard);
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_TRUE(map.isComplete());
    EXPECT_FALSE(map.isOffline());
    EXPECT_TRUE(showsTheTile());
    shoot(QStringLiteral("widget-standard-after-hybrid-failing"), false);

    map.setStyle(MapStyle::hybrid);
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_TRUE(map.isOffline());
    // Hidden, the map wants no tiles; shown again, it wants them, and says so, before it paints.
    map.hide();
    ASSERT_TRUE(testsupport::drainUntilIdle());
    map.show();
    EXPECT_TRUE(map.isOffline());
}

TEST(MapView, ClickIsToldApartFromDrag)
{
    TileServer server;
    auto map = mapOnServer(server);
    map->setRegion({48.8584, 2.2945, 0.05, 0.05});
    QSignalSpy clicks(map.get(), &MapView::clicked);
    QSignalSpy ended(map.get(), &MapView::movementEnded);

    sendMouse(*map, QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton);
    sendMouse(*map, QEvent::MouseMove, {101, 100}, Qt::LeftButton);
    sendMouse(*map, QEvent::MouseButtonRelease, {101, 100}, Qt::NoButton);
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0][0].toPointF(), QPointF(101, 100));
    EXPECT_EQ(ended.size(), 0);

    const GeoPoint grabbed = *map->coordinateAt({200, 200});
    sendMouse(*map, QEvent::MouseButtonPress, {200, 200}, Qt::LeftButton);
    sendMouse(*map, QEvent::MouseMove, {220, 210}, Qt::LeftButton);
    sendMouse(*map, QEvent::MouseMove, {260, 240}, Qt::LeftButton);
    sendMouse(*map, QEvent::MouseButtonRelease, {260, 240}, Qt::NoButton);
    EXPECT_EQ(clicks.size(), 1);
    ASSERT_EQ(ended.size(), 1);
    const GeoPoint under = *map->coordinateAt({260, 240});
    EXPECT_NEAR(under.latitude, grabbed.latitude, 1e-9);
    EXPECT_NEAR(under.longitude, grabbed.longitude, 1e-9);
    EXPECT_EQ(ended[0][0].value<GeoRegion>(), map->region());
}

TEST(MapView, WheelZoomsAboutThePointerAndReportsOnceSettled)
{
    TileServer server;
    auto map = mapOnServer(server);
    map->setRegion({48.8584, 2.2945, 0.05, 0.05});
    QSignalSpy ended(map.get(), &MapView::movementEnded);
    const QPointF pointer(120, 380);
    const GeoPoint before = *map->coordinateAt(pointer);
    const double zoom = map->camera().zoom;
    for (int notch = 0; notch < 2; ++notch) {
        QWheelEvent wheel(pointer, map->mapToGlobal(pointer), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(map.get(), &wheel);
    }
    EXPECT_NEAR(map->camera().zoom, zoom + 1.0, 1e-9);
    const GeoPoint after = *map->coordinateAt(pointer);
    EXPECT_NEAR(after.latitude, before.latitude, 1e-9);
    EXPECT_NEAR(after.longitude, before.longitude, 1e-9);
    EXPECT_EQ(ended.size(), 0);
    ASSERT_TRUE(waitUntil([&] { return !ended.isEmpty(); }));
    // Once: the settle timer has run out and nothing else reports.
    ASSERT_TRUE(testsupport::drainPast(250ms));
    EXPECT_EQ(ended.size(), 1);
}

TEST(MapView, ArrowKeysPanWithFocus)
{
    TileServer server;
    auto map = mapOnServer(server);
    const uitest::AnimationsOff off; // the move lands at once
    map->setRegion({10, 20, 1, 1});
    QSignalSpy ended(map.get(), &MapView::movementEnded);
    const GeoPoint centre = *map->coordinateAt({256, 256});
    QTest::keyClick(map.get(), Qt::Key_Right);
    const GeoPoint moved = *map->coordinateAt({256 - 120, 256});
    EXPECT_NEAR(moved.longitude, centre.longitude, 1e-9);
    EXPECT_NEAR(moved.latitude, centre.latitude, 1e-9);
    EXPECT_EQ(ended.size(), 1);
}

TEST(MapView, AnimatedMoveGlidesAndReportsOnceAtItsEnd)
{
    TileServer server;
    auto map = mapOnServer(server, QSize(600, 400));
    map->setRegion({48.8584, 2.2945, 0.05, 0.05});
    testsupport::SteppedAnimationClock clock;
    QSignalSpy ended(map.get(), &MapView::movementEnded);
    QList<CameraState> frames;
    QObject::connect(map.get(), &MapView::cameraChanged, map.get(), [&] { frames.append(map->camera()); });
    const CameraState start = map->camera();
    const GeoRegion target{40.7128, -74.006, 0.2, 0.2};
    map->animateToRegion(target, Curve::easeInOut(0.2));
    EXPECT_TRUE(map->isAnimating());
    // Three frames on the way, each further along than the last, and no report yet.
    for (int step = 1; step <= 3; ++step) {
        clock.advanceBy(50ms);
        ASSERT_EQ(frames.size(), step);
        EXPECT_TRUE(map->isAnimating());
        EXPECT_EQ(ended.size(), 0);
    }
    const double westward = start.center.x() - frames[2].center.x();
    EXPECT_GT(start.center.x() - frames[0].center.x(), 0);
    EXPECT_GT(frames[0].center.x(), frames[1].center.x());
    EXPECT_GT(frames[1].center.x(), frames[2].center.x());
    clock.advanceBy(60ms);
    EXPECT_FALSE(map->isAnimating());
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_EQ(ended.size(), 1);
    EXPECT_GT(start.center.x() - map->camera().center.x(), westward);
    const GeoRegion shown = map->region();
    EXPECT_NEAR(shown.centerLatitude, target.centerLatitude, 1e-9);
    EXPECT_NEAR(shown.centerLongitude, target.centerLongitude, 1e-9);
    EXPECT_NEAR(shown.latitudeDelta, 0.2, 1e-6);
    EXPECT_GT(shown.longitudeDelta, 0.2);

    // A press stops a glide where it is and counts as its end.
    const CameraState before = map->camera();
    map->animateToRegion({0, 0, 10, 10}, Curve::linear(3));
    clock.advanceBy(50ms);
    const CameraState stoppedAt = map->camera();
    EXPECT_NE(stoppedAt, before);
    sendMouse(*map, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
    EXPECT_FALSE(map->isAnimating());
    EXPECT_EQ(ended.size(), 2);
    EXPECT_EQ(map->camera(), stoppedAt);
    sendMouse(*map, QEvent::MouseButtonRelease, {10, 10}, Qt::NoButton);
}

TEST(MapView, AnnotationsAndRouteLinePaintAtTheirCoordinates)
{
    TileServer server;
    auto map = mapOnServer(server, QSize(400, 300));
    map->setRegion({48.8584, 2.2945, 0.05, 0.05});
    const GeoPoint pinPoint{48.86, 2.29};
    QList<QRectF> boxes;
    auto record = [&boxes](QPainter& painter, const QRectF& box) {
        boxes.append(box);
        painter.fillRect(box, Qt::blue);
    };
    map->setAnnotations({
        {QStringLiteral("dot"),
         {48.8584, 2.2945},
         QSizeF(20, 20),
         MapAnnotation::Anchor::center,
         QStringLiteral("<b>Tour</b> Eiffel"),
         record,
         QStringLiteral("blue")},
        {QStringLiteral("pin"), pinPoint, QSizeF(26, 33), MapAnnotation::Anchor::bottomCenter, QString(), record,
         QStringLiteral("blue")},
    });
    map->setPolyline(MapPolyline{{{48.85, 2.28}, {48.85, 2.31}}, QColor(255, 0, 0), 6.0});
    const QImage image = map->grab().toImage();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0], QRectF(190, 140, 20, 20));
    const QPointF pin = map->pointFor(pinPoint);
    EXPECT_EQ(boxes[1], QRectF(pin.x() - 13, pin.y() - 33, 26, 33));
    const QPointF lineMiddle = map->pointFor({48.85, 2.295});
    EXPECT_TRUE(colorNear(image.pixelColor(lineMiddle.toPoint()), QColor(255, 0, 0), 2));
    EXPECT_TRUE(colorNear(image.pixelColor(200, 150), QColor(0, 0, 255), 0));

    // Titles are plain text in the tooltip, markup and all.
    QHelpEvent help(QEvent::ToolTip, QPoint(200, 150), map->mapToGlobal(QPoint(200, 150)));
    QCoreApplication::sendEvent(map.get(), &help);
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("&lt;b&gt;Tour&lt;/b&gt;")));
    QToolTip::hideText();
}

// The areas the map repaints on screen, as its paint events give them.
class PaintRegions final : public QObject {
public:
    explicit PaintRegions(QWidget& widget)
        : m_widget(widget)
    {
        widget.installEventFilter(this);
    }
    QRegion painted() const { return m_painted; }
    int events() const { return m_events; }
    void clear()
    {
        m_painted = QRegion();
        m_events = 0;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_widget && event->type() == QEvent::Paint) {
            m_painted += static_cast<QPaintEvent*>(event)->region();
            ++m_events;
        }
        return false;
    }

private:
    QWidget& m_widget;
    QRegion m_painted;
    int m_events = 0;
};

// A small map over Paris with its tiles in and labels set, or none if its tiles never came.
std::unique_ptr<MapView> labelledMapAtRest(const TileServer& server)
{
    auto map = mapOnServer(server, QSize(400, 300));
    map->setRegion({48.8584, 2.2945, 0.05, 0.05});
    if (!waitUntilAtRest(*map)) {
        return nullptr;
    }
    MapLabelStyle labels;
    labels.font = QFont(QStringLiteral("Inter"), 8);
    map->setLabelStyle(labels);
    return map;
}

TEST(MapView, AtRestItCopiesOnePictureAndDrawsOnlyWhatAnimates)
{
    TileServer server;
    auto map = labelledMapAtRest(server);
    ASSERT_TRUE(map);
    int stillPaints = 0;
    int animatedPaints = 0;
    const auto dot = [](int& count, QColor colour) {
        return [&count, colour](QPainter& painter, const QRectF& box) {
            ++count;
            painter.setBrush(colour);
            painter.drawEllipse(box);
        };
    };
    MapAnnotation pin{QStringLiteral("pin"),         {48.86, 2.30},         QSizeF(20, 20),
                      MapAnnotation::Anchor::center, QStringLiteral("Pin"), dot(stillPaints, Qt::black),
                      QStringLiteral("black")};
    MapAnnotation live{QStringLiteral("live"),        {48.8584, 2.2945},      QSizeF(40, 40),
                       MapAnnotation::Anchor::center, QStringLiteral("Live"), dot(animatedPaints, Qt::green),
                       QStringLiteral("green")};
    live.animated = true;

    // Nothing animates: the annotations and their labels are part of the picture, and a repaint is one copy. The
    // first paint goes straight onto the device; the picture is drawn for the second.
    map->setAnnotations({pin});
    QImage first = map->grab().toImage();
    EXPECT_EQ(stillPaints, 1);
    EXPECT_EQ(map->grab().toImage(), first);
    EXPECT_EQ(stillPaints, 2);
    const int pictures = map->framePictureDraws();
    const int halos = map->labelCache().haloDraws();
    EXPECT_EQ(map->grab().toImage(), first);
    EXPECT_EQ(map->framePictureDraws(), pictures);
    EXPECT_EQ(map->labelCache().haloDraws(), halos);
    EXPECT_EQ(stillPaints, 2);

    // An animated annotation stays out of the picture and is drawn on every paint that reaches it.
    map->setAnnotations({pin, live});
    map->grab();
    EXPECT_EQ(map->framePictureDraws(), pictures + 1); // the labels left the picture
    const int pinPaints = stillPaints;
    for (int frame = 1; frame <= 3; ++frame) {
        map->grab();
        EXPECT_EQ(animatedPaints, 1 + frame);
    }
    EXPECT_EQ(stillPaints, pinPaints);
    EXPECT_EQ(map->framePictureDraws(), pictures + 1);

    // Its frame repaints its own rectangle on screen and nothing else.
    ASSERT_TRUE(testsupport::drainUntilIdle());
    PaintRegions regions(*map);
    map->updateAnnotation(QStringLiteral("live"));
    ASSERT_TRUE(testsupport::drainUntilIdle());
    const QRect own = map->annotationRepaintRect(QStringLiteral("live"));
    EXPECT_FALSE(own.isEmpty());
    EXPECT_EQ(regions.events(), 1);
    EXPECT_TRUE(regions.painted().subtracted(QRegion(own)).isEmpty());
    EXPECT_LT(own.width() * own.height(), 400 * 300 / 8);
    EXPECT_EQ(stillPaints, pinPaints);
    EXPECT_EQ(map->framePictureDraws(), pictures + 1);

    // Moving what animates leaves the picture; moving what does not paints it afresh.
    live.coordinate = {48.857, 2.293};
    map->setAnnotations({pin, live});
    map->grab();
    EXPECT_EQ(map->framePictureDraws(), pictures + 1);
    pin.coordinate = {48.861, 2.301};
    map->setAnnotations({pin, live});
    map->grab();
    EXPECT_EQ(map->framePictureDraws(), pictures + 2);
}

// Hidden (the window closed to the tray), the map keeps no picture of itself; shown again, it shows what it showed.
TEST(MapView, HiddenItKeepsNoPicture)
{
    TileServer server;
    auto map = labelledMapAtRest(server);
    ASSERT_TRUE(map);
    map->setAnnotations({MapAnnotation{QStringLiteral("pin"),
                                       {48.86, 2.30},
                                       QSizeF(20, 20),
                                       MapAnnotation::Anchor::center,
                                       QStringLiteral("Pin"),
                                       [](QPainter& painter, const QRectF& box) { painter.fillRect(box, Qt::black); },
                                       QStringLiteral("black")}});
    const QImage shown = map->grab().toImage();
    map->grab();
    EXPECT_GT(map->pictureBytes(), 0);
    map->hide();
    EXPECT_EQ(map->pictureBytes(), 0);
    map->show();
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_EQ(map->grab().toImage(), shown);
}

// A camera that follows a place moving by small steps keeps the picture of the map: steps under half a pixel change
// nothing on screen (the place itself is drawn on whole pixels), and a longer one moves the picture by whole pixels
// and draws only what came into view. Apart from the place, it shows what a map drawn afresh on its camera shows.
TEST(MapView, FollowingMovesThePictureByWholePixelsInsteadOfDrawingItAfresh)
{
    TileServer server;
    auto map = labelledMapAtRest(server);
    ASSERT_TRUE(map);
    int stillPaints = 0;
    const auto dot = [](int* count, QColor colour) {
        return [count, colour](QPainter& painter, const QRectF& box) {
            if (count) {
                ++*count;
            }
            painter.setBrush(colour);
            painter.drawEllipse(box);
        };
    };
    MapAnnotation pin{QStringLiteral("pin"),         {48.86, 2.30},         QSizeF(20, 20),
                      MapAnnotation::Anchor::center, QStringLiteral("Pin"), dot(&stillPaints, Qt::black),
                      QStringLiteral("black")};
    MapAnnotation live{QStringLiteral("live"),        {48.85803, 2.29437},    QSizeF(40, 40),
                       MapAnnotation::Anchor::center, QStringLiteral("Live"), dot(nullptr, Qt::green),
                       QStringLiteral("green")};
    live.animated = true;
    const auto content = [&](MapView& view) {
        view.setAnnotations({pin, live});
        view.setPolyline(MapPolyline{{{48.85, 2.28}, {48.8584, 2.2945}, {48.87, 2.31}}, QColor(20, 90, 200), 3.5});
    };
    content(*map);
    map->grab();
    ASSERT_TRUE(testsupport::drainUntilIdle());
    const int pictures = map->framePictureDraws();
    const int pinPaints = stillPaints;
    GeoRegion region = map->region();
    const double degreesPerPixel = region.latitudeDelta / map->height();
    const auto follow = [&](double pixels) {
        testsupport::SteppedAnimationClock clock;
        region.centerLatitude += pixels * degreesPerPixel;
        map->followTo(region, Curve::linear(0.32));
        for (int step = 0; step < 16; ++step) {
            EXPECT_TRUE(map->isAnimating());
            clock.advanceBy(20ms);
        }
        clock.advanceBy(2ms); // a wait rounded to whole milliseconds may end it a millisecond late
        EXPECT_FALSE(map->isAnimating());
        ASSERT_TRUE(testsupport::drainUntilIdle());
        // The camera rests on the whole pixel the map shows, the nearest to where it was going.
        EXPECT_EQ(map->camera(), map->shownCamera());
        EXPECT_NEAR(map->region().centerLatitude, region.centerLatitude, 0.5 * degreesPerPixel + 1e-9);
    };

    // The following begins: the place goes to its whole pixel, the one repaint. Then nothing changes on screen.
    PaintRegions regions(*map);
    follow(0.2);
    EXPECT_LE(regions.events(), 1);
    regions.clear();
    follow(0.2);
    const QPointF exact = map->pointFor(live.coordinate);
    const QPointF pixel(std::round(exact.x()), std::round(exact.y()));
    live.coordinate = *map->coordinateAt(pixel + (exact - pixel) / 2);
    content(*map);
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_EQ(regions.events(), 0);
    EXPECT_EQ(map->pictureMoves(), 0);

    follow(5.3);
    QImage followed = map->grab().toImage();
    EXPECT_GE(map->pictureMoves(), 1); // on its way and at its end
    EXPECT_EQ(map->framePictureDraws(), pictures);
    EXPECT_EQ(stillPaints, pinPaints); // the pin stayed in view: moved, not drawn again

    auto fresh = testing::mapOnServer(server, map->size());
    fresh->setLabelStyle(map->labelStyle());
    fresh->setCamera(map->camera());
    ASSERT_TRUE(waitUntilAtRest(*fresh));
    content(*fresh);
    QImage drawnAfresh = fresh->grab().toImage();
    const QRect place = QRectF(map->pointFor(live.coordinate) - QPointF(40, 40), QSizeF(80, 80)).toAlignedRect();
    for (QImage* image : {&followed, &drawnAfresh}) {
        QPainter painter(image);
        painter.fillRect(place, Qt::magenta);
    }
    EXPECT_EQ(drawnAfresh, followed);

    // Any other move ends the following: the map is drawn afresh on its own camera.
    sendMouse(*map, QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton);
    sendMouse(*map, QEvent::MouseMove, {140, 130}, Qt::LeftButton);
    sendMouse(*map, QEvent::MouseButtonRelease, {140, 130}, Qt::NoButton);
    EXPECT_EQ(map->shownCamera(), map->camera());
    ASSERT_TRUE(waitUntilAtRest(*map));
    EXPECT_GT(map->framePictureDraws(), pictures);
}

TEST(MapView, APulseFrameAtAPhaseShownBeforeIsOneCopyOfTheSamePixels)
{
    TileServer server;
    auto map = labelledMapAtRest(server);
    ASSERT_TRUE(map);
    qreal phase = 0;
    MapAnnotation live{QStringLiteral("live"),
                       {48.8584, 2.2945},
                       QSizeF(40, 40),
                       MapAnnotation::Anchor::center,
                       QStringLiteral("Live"),
                       [&phase](QPainter& painter, const QRectF& box) {
                           painter.setPen(Qt::NoPen);
                           painter.setBrush(QColor(52, 199, 89, int(200 * (1 - phase))));
                           const qreal radius = 8 + 12 * phase;
                           painter.drawEllipse(box.center(), radius, radius);
                       },
                       QStringLiteral("live"),
                       16};
    live.animated = true;
    live.phase = [&phase] { return phase; };
    const MapAnnotation pin{
        QStringLiteral("pin"),  {48.8586, 2.2947},
        QSizeF(16, 16),         MapAnnotation::Anchor::center,
        QStringLiteral("Pin"),  [](QPainter& painter, const QRectF& box) { painter.fillRect(box, Qt::black); },
        QStringLiteral("black")};
    map->setAnnotations({live, pin});
    ASSERT_TRUE(testsupport::drainUntilIdle());
    const QRect area = map->annotationRepaintRect(QStringLiteral("live"));
    const int drawnBefore = map->pulseFrameDraws();
    const struct {
        qreal phase;
        int draws;
    } frames[] = {{0.5, 1}, {0.25, 2}, {0.5, 2}, {0.75, 3}, {0.25, 3}, {0.5, 3}};
    for (const auto& frame : frames) {
        SCOPED_TRACE(::testing::Message() << "phase " << frame.phase);
        phase = frame.phase;
        map->updateAnnotation(QStringLiteral("live"));
        ASSERT_TRUE(testsupport::drainUntilIdle());
        EXPECT_EQ(map->pulseFrameDraws() - drawnBefore, frame.draws);
        // What the copy left on screen is what painting the map afresh gives.
        const QImage onScreen = map->screen()->grabWindow(map->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage afresh = map->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int apart = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                apart += onScreen.pixel(x, y) != afresh.pixel(x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(apart, 0);
    }

    // Anything else that changes drops the frames kept: the next pulse draws again.
    const MapAnnotation more{
        QStringLiteral("more"), {48.85, 2.28}, QSizeF(10, 10), MapAnnotation::Anchor::center, QString(), {}, QString()};
    map->setAnnotations({live, pin, more});
    ASSERT_TRUE(testsupport::drainUntilIdle());
    phase = 0.5;
    map->updateAnnotation(QStringLiteral("live"));
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_EQ(map->pulseFrameDraws() - drawnBefore, 4);
}

// Share of pixels whose colours differ by more than antialiasing and filtering explain.
double shareUnlike(const QImage& a, const QImage& b, QRect area)
{
    int unlike = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            unlike += colorNear(a.pixelColor(x, y), b.pixelColor(x, y), 48) ? 0 : 1;
        }
    }
    return double(unlike) / (double(area.width()) * area.height());
}

TEST(MapView, FramesInMotionShowWhatTheSettledFrameShowsAndStayInTheirRegion)
{
    TileServer server;
    auto map = mapOnServer(server, QSize(400, 300));
    const CameraState start = cameraAt({0.5, 0.5}, 3.3);
    const CameraState end = cameraAt({0.52, 0.49}, 3.4); // between levels: tiles scale
    map->setCamera(end);
    ASSERT_TRUE(waitUntil([&] { return map->isComplete(); }));
    const QColor outside(255, 0, 255);
    for (const double ratio : {1.0, 2.0}) {
        const QPoint offset(30, 20);
        const QRect region(50, 40, 200, 150);
        auto canvas = [&] {
            QImage image(QSize(460, 340) * ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(outside);
            return image;
        };
        // A frame whose camera changed since the last one is drawn as in motion.
        map->setCamera(start);
        QImage scratch = canvas();
        map->render(&scratch);
        map->setCamera(end);
        QImage moving = canvas();
        map->render(&moving, offset, QRegion(region));
        QImage settled = canvas();
        map->render(&settled, offset, QRegion(region));

        // The region's top left corner lands on the offset.
        const QRect inside = QRect(offset * ratio, region.size() * ratio);
        EXPECT_LT(shareUnlike(moving, settled, inside), 0.03) << "ratio " << ratio;
        for (const QPoint probe :
             {inside.topLeft() - QPoint(1, 1), inside.bottomRight() + QPoint(1, 1),
              QPoint(inside.left() - 1, inside.center().y()), QPoint(inside.center().x(), inside.bottom() + 1)}) {
            EXPECT_EQ(moving.pixelColor(probe), outside) << "ratio " << ratio;
        }
        EXPECT_NE(moving.pixelColor(inside.topLeft()), outside);
        EXPECT_NE(moving.pixelColor(inside.bottomRight()), outside);
    }
}

TEST(MapView, FramesInMotionOnScreenStayInsideTheMapUnderItsOverlays)
{
    TileServer server;
    QWidget window;
    window.setAttribute(Qt::WA_StyledBackground);
    window.setAutoFillBackground(true);
    QPalette red;
    red.setColor(QPalette::Window, QColor(255, 0, 0));
    window.setPalette(red);
    TileTemplates templates;
    templates.standard = server.tileTemplate(QStringLiteral("base"));
    auto* map = new MapView(templates, testing::testMapOptions(), &window);
    map->setGeometry(100, 30, 300, 200);
    auto* overlay = new QWidget(map);
    overlay->setAutoFillBackground(true);
    QPalette blue;
    blue.setColor(QPalette::Window, QColor(0, 0, 255));
    overlay->setPalette(blue);
    overlay->setGeometry(10, 10, 40, 40);
    window.resize(460, 280);
    window.show();
    map->setCamera(cameraAt({0.5, 0.5}, 3.4));
    ASSERT_TRUE(waitUntilAtRest(*map));

    // The next frame is one in motion, painted into the window's pixels at the map's place.
    map->setCamera(cameraAt({0.51, 0.5}, 3.45));
    QCoreApplication::processEvents();
    const QImage screen = window.screen()->grabWindow(window.winId()).toImage();
    EXPECT_TRUE(colorNear(screen.pixelColor(50, 100), QColor(255, 0, 0)));              // left of the map
    EXPECT_TRUE(colorNear(screen.pixelColor(250, 10), QColor(255, 0, 0)));              // above it
    EXPECT_TRUE(colorNear(screen.pixelColor(420, 100), QColor(255, 0, 0)));             // right of it
    EXPECT_TRUE(colorNear(screen.pixelColor(250, 250), QColor(255, 0, 0)));             // below it
    EXPECT_TRUE(colorNear(screen.pixelColor(130, 60), QColor(0, 0, 255)));              // the overlay
    EXPECT_TRUE(colorNear(screen.pixelColor(300, 170), TileServer::levelColor(3), 40)); // tiles

    // The tiles sit where the settled frame puts them: the tile border crossing row 170 is in the same column.
    ASSERT_TRUE(waitUntilAtRest(*map));
    const QImage settled = window.screen()->grabWindow(window.winId()).toImage();
    auto borderColumn = [](const QImage& image) {
        for (int x = 101; x < 399; ++x) {
            if (image.pixelColor(x, 170).lightness() > 230) {
                return x;
            }
        }
        return -1;
    };
    ASSERT_GT(borderColumn(settled), 0);
    EXPECT_NEAR(borderColumn(screen), borderColumn(settled), 1);
}

TEST(MapView, ScreenshotsOfEachStyle)
{
    TileServer server;
    auto map = mapOnServer(server, QSize(640, 420));
    map->setCamera(cameraAt({0.5, 0.5}, 3.0));
    ASSERT_TRUE(waitUntil([&] { return map->isComplete(); }));
    map->setPolyline(MapPolyline{{{20, -40}, {10, 0}, {30, 40}}, QColor(10, 132, 255), 3.5});
    uitest::saveScreenshot(map->grab().toImage(), QStringLiteral("map"), QStringLiteral("widget-standard"));
    for (MapStyle style : {MapStyle::satellite, MapStyle::hybrid}) {
        map->setStyle(style);
        ASSERT_TRUE(waitUntil([&] { return map->isComplete(); }));
        uitest::saveScreenshot(map->grab().toImage(), QStringLiteral("map"),
                               style == MapStyle::satellite ? QStringLiteral("widget-satellite")
                                                            : QStringLiteral("widget-hybrid"));
    }
    map->setCamera(cameraAt({0.5, 0.5}, 3.4)); // between levels: tiles scale
    ASSERT_TRUE(waitUntil([&] { return map->isComplete(); }));
    uitest::saveScreenshot(map->grab().toImage(), QStringLiteral("map"),
                           QStringLiteral("widget-hybrid-fractional-zoom"));
}

// The attribution is the same pixels wherever the view stands on the device's pixels, whether it is copied with
// the picture at rest or painted while an annotation pulses: at a ratio of 1.5 a view rendered one point further
// along (a device pixel and a half) shows its plate, and the map under it, moved by whole pixels only.
TEST(MapView, TheAttributionIsTheSamePixelsWhereverTheViewStands)
{
    TileServer server;
    // No tile ever comes: the map under the plate is its plain background.
    server.setOverride([](const TileServer::Request&) -> std::optional<TileServer::Response> {
        TileServer::Response silence;
        silence.neverAnswer = true;
        return silence;
    });
    auto map = mapOnServer(server, QSize(300, 200));
    map->setCamera(cameraAt({0.5, 0.5}, 3.0));
    MapAnnotation pulsing{QStringLiteral("pulsing"),
                          {10, 10},
                          QSizeF(20, 20),
                          MapAnnotation::Anchor::center,
                          QString(),
                          [](QPainter& painter, const QRectF& box) { painter.fillRect(box, Qt::green); },
                          QStringLiteral("green")};
    pulsing.animated = true;
    const QRectF box = map->attributionRect();
    ASSERT_FALSE(box.isEmpty());
    constexpr double ratio = 1.5;
    const QSize pixels(int(std::ceil(box.width() * ratio)), int(std::ceil(box.height() * ratio)));
    for (const bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "an annotation pulses" : "at rest");
        map->setAnnotations(animated ? QList<MapAnnotation>{pulsing} : QList<MapAnnotation>{});
        QList<QImage> plates;
        for (const int offset : {2, 3}) {
            QImage image(QSize(310, 210) * ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::black);
            map->render(&image, QPoint(offset, offset));
            const QPoint corner(int(std::round((offset + box.left()) * ratio)),
                                int(std::round((offset + box.top()) * ratio)));
            // Less the outermost pixels, which the view's own edge may cut.
            plates.append(image.copy(QRect(corner, pixels).adjusted(1, 1, -1, -1)));
        }
        EXPECT_EQ(plates[0], plates[1]);
    }
}

} // namespace
} // namespace quillo
