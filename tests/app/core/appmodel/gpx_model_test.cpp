/*
 * Tests GPX import and export through the model's library, using a MotionHarness whose fake panels
 * record save and open titles and suggested names and answer with a preset path or none. Export
 * writes the active route to the chosen file and reports on the banner; import reads a file made
 * by writeGpx, replaces the route stops and selects the first one. Both paths are checked for
 * refusals: too few points, a cancelled panel, a failing write, and a live session that begins
 * before or during an import. settle and drainUntilIdle pump the event loop so asynchronous reads
 * and banner dismissals finish before the checks.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "support/motion_harness.h"
#include "support/settle.h"
#include "tests/support/event_drain.h"

using namespace quillo;

using namespace motiontest;
using coretest::settle;

namespace {

// Writes a track of `points` trackpoints on one meridian, latitudes stepping 0.001 from 48.0 with
// six decimals (points=2 gives 48.000000 and 48.001000), and returns its path. EXPECT_TRUE records
// a failed open without stopping, so the caller still gets the path.
QString writeGpx(const QString& folder, const QString& name, int points)
{
    QString text = QStringLiteral("<?xml version=\"1.0\"?>\n<gpx version=\"1.1\"><trk><trkseg>\n");
    for (int i = 0; i < points; ++i) {
        text += QStringLiteral("<trkpt lat=\"%1\" lon=\"11.5\"/>\n").arg(48.0 + i * 0.001, 0, 'f', 6);
    }
    text += QStringLiteral("</trkseg></trk></gpx>\n");
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    return path;
}

} // namespace

TEST(GpxModel, ExportWritesTheActiveRouteUnderASafeFileName)
{
    MotionHarness h;
    AppModel& m = *h.model;
    // Direct path mode makes the route's coordinates the stops themselves, so the end stop appears
    // as a trackpoint in the file.
    AppModelProbe::setRoutePathMode(m, RoutePathMode::direct);
    AppModelProbe::setRouteStops(
        m, {place(QStringLiteral("A/B: Z"), 48.0, 11.0), place(QStringLiteral("End"), 48.1, 11.1)});
    const QString target = QDir(h.folder.path()).filePath(QStringLiteral("out.gpx"));
    h.panels->saveAnswer = target;
    m.library().exportGPX();
    ASSERT_EQ(h.panels->saveTitles.size(), 1u);
    EXPECT_EQ(h.panels->saveTitles[0], QStringLiteral("Export GPX Route"));
    // The suggested name turns '/' and ':' into '-' and adds "-Route.gpx": "A/B: Z" becomes "A-B-
    // Z-Route.gpx" with the space kept, while the <name> inside the file keeps the original title.
    EXPECT_EQ(h.panels->suggestedNames[0], QStringLiteral("A-B- Z-Route.gpx"));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(written.contains(QStringLiteral("<name>A/B: Z-Route</name>")));
    EXPECT_TRUE(written.contains(QStringLiteral("<trkpt lat=\"48.100000\" lon=\"11.100000\" />")));
    // The banner names only the chosen file, not its folder.
    EXPECT_EQ(m.bannerDisplay().banner(), Banner::info(QStringLiteral("Exported out.gpx.")));

    // Exporting stays open during a session.
    AppModelProbe::setSession(m, LiveSession{m.routeEditor().routeStops().front(), h.now, std::nullopt});
    // The save panel opens again despite the live session, raising the title count to two.
    m.library().exportGPX();
    EXPECT_EQ(h.panels->saveTitles.size(), 2u);
}

TEST(GpxModel, ExportRefusalsCancelAndFailure)
{
    MotionHarness h;
    AppModel& m = *h.model;
    // One coordinate is too few: the info banner appears and no save panel opens.
    m.library().exportGPX(std::nullopt, QList<Coordinate>{{1, 2}});
    EXPECT_EQ(m.bannerDisplay().banner(),
              Banner::info(QStringLiteral("Add at least two waypoints before exporting GPX.")));
    EXPECT_TRUE(h.panels->saveTitles.empty());
    // Closing the banner also drops its pending dismissal, which would clear any later banner too.
    m.bannerDisplay().close();
    // With no save answer the panel counts as cancelled; an explicit name gets only ".gpx", no
    // "-Route".
    m.library().exportGPX(QStringLiteral("Track"), QList<Coordinate>{{1, 2}, {3, 4}});
    EXPECT_EQ(h.panels->saveTitles.size(), 1u);
    EXPECT_EQ(h.panels->suggestedNames[0], QStringLiteral("Track.gpx"));
    EXPECT_FALSE(m.bannerDisplay().banner()) << "a cancelled panel says nothing";

    // The target sits in folders that do not exist, so the write fails and the failed banner
    // carries the error after its prefix.
    h.panels->saveAnswer = QDir(h.folder.path()).filePath(QStringLiteral("missing/folder/out.gpx"));
    m.library().exportGPX(QStringLiteral("Track"), QList<Coordinate>{{1, 2}, {3, 4}});
    ASSERT_TRUE(m.bannerDisplay().banner());
    EXPECT_TRUE(m.bannerDisplay().banner()->is(Banner::Kind::failed));
    EXPECT_TRUE(m.bannerDisplay().banner()->text.startsWith(QStringLiteral("Could not export GPX file: ")));
    // Unlike the refusal banner, the failed export banner outlasts the dismiss delay.
    ASSERT_TRUE(testsupport::drainPast(MotionHarness::fastTiming().bannerDismiss));
    EXPECT_TRUE(m.bannerDisplay().banner()) << "a failed export stays until it is closed";
}

TEST(GpxModel, ImportMakesTheFilePointsTheRoute)
{
    MotionHarness h;
    AppModel& m = *h.model;
    h.panels->openAnswer = writeGpx(h.folder.path(), QStringLiteral("long.gpx"), 120);
    m.library().importGPX();
    EXPECT_EQ(h.panels->openTitles[0], QStringLiteral("Import GPX Route"));
    // A 120-point file becomes 64 stops; the first is titled "GPX Start", selected, the section
    // switches to the route, and one road request is made for the new route.
    ASSERT_TRUE(settle([&] { return m.routeEditor().routeStops().size() == 64; }));
    EXPECT_EQ(m.routeEditor().routeShape(), RouteShape::many);
    EXPECT_EQ(m.routeEditor().routeStops().front().title, QStringLiteral("GPX Start"));
    EXPECT_EQ(m.placeChoice().selected(), m.routeEditor().routeStops().front());
    EXPECT_EQ(m.placeChoice().section(), AppSection::route);
    EXPECT_EQ(h.roads.requests.size(), 1u);
    EXPECT_EQ(m.bannerDisplay().banner(), Banner::info(QStringLiteral("Imported 64 waypoints from long.gpx.")));

    // A two-point file keeps both points and gives the two-stop shape.
    h.panels->openAnswer = writeGpx(h.folder.path(), QStringLiteral("two.gpx"), 2);
    m.library().importGPX();
    ASSERT_TRUE(settle([&] { return m.routeEditor().routeStops().size() == 2; }));
    EXPECT_EQ(m.routeEditor().routeShape(), RouteShape::two);
}

TEST(GpxModel, ImportReadsTheFileWhileTheWindowGoesOn)
{
    MotionHarness h;
    AppModel& m = *h.model;
    const QList<Place> before{place(QStringLiteral("A"), 1, 1), place(QStringLiteral("B"), 2, 2)};
    AppModelProbe::setRouteStops(m, before);
    h.panels->openAnswer = writeGpx(h.folder.path(), QStringLiteral("long.gpx"), 120);
    m.library().importGPX();
    // The file is read on another thread: nothing has changed when the call returns.
    EXPECT_EQ(m.routeEditor().routeStops(), before);
    EXPECT_FALSE(m.bannerDisplay().banner());
    ASSERT_TRUE(settle([&] { return m.routeEditor().routeStops().size() == 64; }));

    // A file chosen while another is still being read replaces it.
    h.panels->openAnswer = writeGpx(h.folder.path(), QStringLiteral("first.gpx"), 120);
    m.library().importGPX();
    h.panels->openAnswer = writeGpx(h.folder.path(), QStringLiteral("second.gpx"), 3);
    // The second file is chosen while the first is still being read. After settling on its 3
    // stops, draining lets the first read finish, and the count staying 3 shows the older read is
    // dropped.
    m.library().importGPX();
    ASSERT_TRUE(settle([&] { return m.routeEditor().routeStops().size() == 3; }));
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_EQ(m.routeEditor().routeStops().size(), 3);
    EXPECT_EQ(m.bannerDisplay().banner(), Banner::info(QStringLiteral("Imported 3 waypoints from second.gpx.")));

    // A session that starts while the file is read is respected. The refusal's banner dismisses itself quickly
    // here, so it is caught as it is shown.
    const Banner refusal = Banner::info(QStringLiteral("Restore the active session before importing a GPX route."));
    bool refused = false;
    // The refusal may be dismissed before settle returns, so each banner change is watched and
    // refused stays true once the refusal was seen.
    const QMetaObject::Connection watch = QObject::connect(&m.bannerDisplay(), &BannerDisplay::bannerChanged, [&] {
        refused = refused || m.bannerDisplay().banner() == refusal;
    });
    m.library().importGPX();
    // The session starts after importGPX returned but before the file's points arrive.
    AppModelProbe::setSession(m, LiveSession{before[0], h.now, std::nullopt});
    ASSERT_TRUE(settle([&] { return refused; }));
    QObject::disconnect(watch);
    ASSERT_TRUE(testsupport::drainUntilIdle());
    // The stops are still the three from second.gpx.
    EXPECT_EQ(m.routeEditor().routeStops().size(), 3);
}

TEST(GpxModel, ImportRefusesPointlessFilesAndLiveSessions)
{
    MotionHarness h;
    AppModel& m = *h.model;
    const QList<Place> before{place(QStringLiteral("A"), 1, 1), place(QStringLiteral("B"), 2, 2)};
    AppModelProbe::setRouteStops(m, before);

    h.panels->openAnswer = writeGpx(h.folder.path(), QStringLiteral("one.gpx"), 1);
    m.library().importGPX();
    const Banner pointless = Banner::failed(QStringLiteral("No valid route points found in that GPX file."));
    // A single point is too few: a failed banner appears, the stops stay as before, and unlike a
    // failed export this banner is dismissed on its own.
    ASSERT_TRUE(settle([&] { return m.bannerDisplay().banner() == pointless; }));
    EXPECT_EQ(m.routeEditor().routeStops(), before);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m.bannerDisplay().banner(); }, 30'000))
        << "this failure goes away by itself";

    // No open answer stands for a cancelled panel: nothing changes and no banner shows.
    h.panels->openAnswer.reset();
    m.library().importGPX();
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_FALSE(m.bannerDisplay().banner());

    // A session that starts while the modal panel is up is still respected.
    h.panels->openAnswer = writeGpx(h.folder.path(), QStringLiteral("late.gpx"), 5);
    // duringOpen runs while the open panel is up, so the session begins after the panel was
    // opened; the refusal is shown by the time importGPX returns.
    h.panels->duringOpen = [&] { AppModelProbe::setSession(m, LiveSession{before[0], h.now, std::nullopt}); };
    m.library().importGPX();
    EXPECT_EQ(m.routeEditor().routeStops(), before);
    EXPECT_EQ(m.bannerDisplay().banner(),
              Banner::info(QStringLiteral("Restore the active session before importing a GPX route.")));

    h.panels->duringOpen = nullptr;
    // With the session still live, importGPX refuses before any open panel is shown.
    const auto opened = h.panels->openTitles.size();
    m.library().importGPX();
    EXPECT_EQ(h.panels->openTitles.size(), opened) << "no panel during a session";
}
