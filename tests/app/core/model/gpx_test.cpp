/*
 * Tests the GPX reader and writer. The reader is fed byte arrays, files, or a QBuffer read in
 * chunks of a chosen size, and is judged by the places it returns: their count, order, coordinates
 * and titles, including what survives broken XML, bad UTF-8 and overlong names. The writer's text
 * is compared exactly, and a file it wrote is read back.
 */
#include "app/core/model/gpx_exporter.h"
#include "app/core/model/gpx_parser.h"

#include "qt_printers.h"
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillo;

namespace {

// Builds a one-track document of count points at latitudes 10.000, 10.001 and so on, longitude 20,
// with extraInside placed in each point.
QByteArray track(int count, const QByteArray& extraInside = {})
{
    QByteArray text = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\"><trk><name>Morning</name><trkseg>\n";
    for (int i = 0; i < count; ++i) {
        text += "<trkpt lat=\"" + QByteArray::number(10 + i * 0.001, 'f', 6) + "\" lon=\"20\">" + extraInside +
                "</trkpt>\n";
    }
    return text + "</trkseg></trk></gpx>\n";
}

QStringList titles(const QList<Place>& places)
{
    QStringList result;
    for (const Place& place : places) {
        result.append(place.title);
    }
    return result;
}

} // namespace

TEST(GPXParser, DefaultTitles)
{
    // Unnamed points are titled by position: the first GPX Start, the last GPX Finish, each one
    // between Waypoint with its 1-based number; a single point is only the start, and no points
    // give no places.
    const auto ten = GPXParser::parseBytes(track(10, "<ele>5</ele>"));
    ASSERT_EQ(ten.size(), 10);
    EXPECT_EQ(titles(ten), (QStringList{"GPX Start", "Waypoint 2", "Waypoint 3", "Waypoint 4", "Waypoint 5",
                                        "Waypoint 6", "Waypoint 7", "Waypoint 8", "Waypoint 9", "GPX Finish"}));
    EXPECT_EQ(ten[0].subtitle, "10.00000, 20.00000");
    EXPECT_EQ(titles(GPXParser::parseBytes(track(1))), QStringList{"GPX Start"});
    EXPECT_EQ(titles(GPXParser::parseBytes(track(2))), (QStringList{"GPX Start", "GPX Finish"}));
    EXPECT_TRUE(GPXParser::parseBytes(track(0)).isEmpty());
}

TEST(GPXParser, ThinningKeepsSixtyFourInOrder)
{
    // Thinning keeps 64 indices, so of 65 exactly one goes, while the first and last stay and
    // order holds without repeats.
    const auto of65 = GPXParser::keptIndices(65);
    ASSERT_EQ(of65.size(), 64);
    EXPECT_EQ(of65.front(), 0);
    EXPECT_EQ(of65.back(), 64);
    EXPECT_TRUE(std::is_sorted(of65.begin(), of65.end()));
    EXPECT_EQ(std::adjacent_find(of65.begin(), of65.end()), of65.end());

    const auto of1000 = GPXParser::keptIndices(1000);
    ASSERT_EQ(of1000.size(), 64);
    // The expected steps fit i × 999 / 63 rounded: 15.86 to 16, 31.71 to 32, 47.57 to 48, 63.43 to
    // 63.
    EXPECT_EQ(of1000.mid(0, 5), (QList<qsizetype>{0, 16, 32, 48, 63}));
    EXPECT_EQ(of1000.back(), 999);
    EXPECT_EQ(GPXParser::keptIndices(64).size(), 64);

    const auto places = GPXParser::parseBytes(track(1000));
    ASSERT_EQ(places.size(), 64);
    EXPECT_DOUBLE_EQ(places.back().latitude, 10 + 999 * 0.001);
    EXPECT_EQ(places.back().title, "GPX Finish");
    // Numbering follows the kept list, so the point from index 16 is titled Waypoint 2, not 17.
    EXPECT_EQ(places[1].title, "Waypoint 2");
}

TEST(GPXParser, NamesAttributesAndElements)
{
    const QByteArray text = R"(<gpx>
  <name>File name</name>
  <wpt lat="48.1" lon="11.5"><name>
    Café  </name></wpt>
  <wpt lat="91" lon="0"><name>Too far north</name></wpt>
  <wpt lat="10" lon=" 5"/>
  <wpt lat="10" lon="5,5"/>
  <wpt lat="10" lon="5x"/>
  <wpt lat="nan" lon="5"/>
  <wpt lat="inf" lon="5"/>
  <wpt LAT="10" LON="5"/>
  <gpx:trkpt lat="10" lon="5"/>
  <wpt lat="-90" lon="180"><name>   </name></wpt>
  <RTEPT lat="1e1" lon="+2"><NAME>Route point</NAME></RTEPT>
  <trkpt lat="3" lon="4"><name>First</name><name>Second</name></trkpt>
</gpx>)";
    // Of twelve points four are kept: latitude 91, a leading space, a decimal comma, trailing
    // letters, nan, inf, uppercase attribute names and a prefixed element are refused. Element
    // names match in any case, 1e1 and +2 read as numbers, names are trimmed, a blank one gets the
    // default title, and of two names the last wins.
    const auto places = GPXParser::parseBytes(text);
    ASSERT_EQ(places.size(), 4);
    EXPECT_EQ(places[0].title, QStringLiteral("Café"));
    EXPECT_EQ(places[0].latitude, 48.1);
    EXPECT_EQ(places[1].latitude, -90);
    EXPECT_EQ(places[1].longitude, 180);
    EXPECT_EQ(places[1].title, "Waypoint 2");
    EXPECT_EQ(places[2].title, "Route point");
    EXPECT_EQ(places[2].latitude, 10);
    EXPECT_EQ(places[3].title, "Second");
}

TEST(GPXParser, MixedKindsInDocumentOrder)
{
    const QByteArray text = R"(<gpx><wpt lat="1" lon="1"/><rte><rtept lat="2" lon="2"/></rte>
        <trk><trkseg><trkpt lat="3" lon="3"/></trkseg></trk><wpt lat="4" lon="4"/></gpx>)";
    // Waypoints, route points and track points come out in document order, whatever element holds
    // them.
    const auto places = GPXParser::parseBytes(text);
    ASSERT_EQ(places.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(places[i].latitude, i + 1);
    }
}

TEST(GPXParser, BrokenDocumentsKeepWhatWasRead)
{
    QByteArray cut = track(4);
    cut.truncate(cut.indexOf("</trkseg>"));
    // cut ends after four points; a point whose start tag was read whole counts even if the
    // document stops inside it or breaks right after it, while a tag cut mid-attribute or anything
    // past the break is lost.
    EXPECT_EQ(GPXParser::parseBytes(cut + "<trkpt lat=\"1\" lon=\"2\"><ele>12").size(), 5);
    EXPECT_EQ(GPXParser::parseBytes(cut + "<trkpt lat=\"1\" lo").size(), 4);
    EXPECT_EQ(GPXParser::parseBytes(cut + "<trkpt lat=\"1\" lon=\"2\"></wrong><trkpt lat=\"3\" lon=\"4\"/>").size(), 5);
    // Input that is not XML, empty input and a file that cannot be opened all give no places.
    EXPECT_TRUE(GPXParser::parseBytes("this is not xml").isEmpty());
    EXPECT_TRUE(GPXParser::parseBytes("").isEmpty());
    EXPECT_TRUE(GPXParser::parse(QStringLiteral("/nonexistent/route.gpx")).isEmpty());
}

// A track declared UTF-8 whose bytes stop being UTF-8 right after the given point.
QByteArray trackWithBadByteAfter(int count, int goodPoints, const QByteArray& badBytes)
{
    // Each point's name ends in its 1-based number; badBytes follow point goodPoints, so a
    // goodPoints of 0 never inserts them and the track stays valid.
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx><trk><trkseg>\n";
    for (int i = 0; i < count; ++i) {
        text += "<trkpt lat=\"" + QByteArray::number(10 + i * 0.001, 'f', 6) + "\" lon=\"20\"><name>Caf\xC3\xA9 " +
                QByteArray::number(i + 1) + "</name></trkpt>\n";
        if (i + 1 == goodPoints) {
            text += badBytes;
        }
    }
    return text + "</trkseg></trk></gpx>\n";
}

QList<Place> parseInPieces(const QByteArray& bytes, qsizetype chunkSize)
{
    // Lets the test choose how many bytes each read hands the parser, so characters and tags fall
    // across piece boundaries.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return GPXParser::parseDevice(buffer, chunkSize);
}

TEST(GPXParser, BadUtf8KeepsThePointsBeforeItAtAnyChunkSize)
{
    // Four different invalid sequences follow point 40 of 61; at every chunk size, through
    // parseBytes and through a file, exactly the 40 points before them are kept with their names
    // intact.
    const QByteArray badBytes[] = {"\xFF", "\xC3(", "\xED\xA0\x80", "\xE2\x82"};
    for (const QByteArray& bad : badBytes) {
        const QByteArray text = trackWithBadByteAfter(61, 40, bad);
        for (const qsizetype chunk : {1, 2, 3, 7, 64, 1000, 4096, 8192, 65536}) {
            SCOPED_TRACE(chunk);
            const QList<Place> places = parseInPieces(text, chunk);
            ASSERT_EQ(places.size(), 40);
            EXPECT_EQ(places.front().title, QStringLiteral("Caf\u00E9 1"));
            EXPECT_EQ(places.back().title, QStringLiteral("Caf\u00E9 40"));
        }
        EXPECT_EQ(GPXParser::parseBytes(text).size(), 40);
    }
    QTemporaryDir dir;
    const QString file = dir.filePath("broken.gpx");
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(trackWithBadByteAfter(61, 40, "\xFF"));
    }
    EXPECT_EQ(GPXParser::parse(file).size(), 40);
}

TEST(GPXParser, WellFormedTextReadsWhole)
{
    // Characters split between pieces, a byte-order mark, another declared encoding, no declaration at all.
    const QByteArray utf8 = trackWithBadByteAfter(61, 0, {});
    const QByteArray withMark = "\xEF\xBB\xBF" + utf8;
    // Besides UTF-8 with and without a byte-order mark, a declared Latin-1 encoding is honoured
    // and a document without a declaration is read as UTF-8, even when split one byte at a time.
    const QByteArray latin1 = "<?xml version='1.0' encoding='ISO-8859-1'?><gpx><wpt lat=\"1\" lon=\"2\"><name>Caf\xE9"
                              "</name></wpt><wpt lat=\"3\" lon=\"4\"/></gpx>";
    const QByteArray bare = "<gpx><wpt lat=\"1\" lon=\"2\"><name>\xE2\x82\xAC</name></wpt></gpx>";
    for (const qsizetype chunk : {1, 2, 5, 4096}) {
        SCOPED_TRACE(chunk);
        EXPECT_EQ(parseInPieces(utf8, chunk).size(), 61);
        EXPECT_EQ(parseInPieces(utf8, chunk)[60].title, QStringLiteral("Caf\u00E9 61"));
        EXPECT_EQ(parseInPieces(withMark, chunk).size(), 61);
        const QList<Place> latin = parseInPieces(latin1, chunk);
        ASSERT_EQ(latin.size(), 2);
        EXPECT_EQ(latin.front().title, QStringLiteral("Caf\u00E9"));
        const QList<Place> euro = parseInPieces(bare, chunk);
        ASSERT_EQ(euro.size(), 1);
        EXPECT_EQ(euro.front().title, QStringLiteral("\u20AC"));
    }
}

TEST(GPXParser, LongNamesAreTrimmedThenBoundedInAnyPieces)
{
    const QString pair = QString::fromUtf8("\xF0\x9F\x97\xBC");
    // Each name is trimmed before it is bounded, so surrounding whitespace never uses up the
    // limit; the cases include a 200,000-character name, a four-byte UTF-8 character after 999
    // letters, long inner and trailing runs of spaces, and a name of only spaces.
    const QString names[] = {
        QStringLiteral("  Caf\u00E9 \n"),
        QString(200'000, QLatin1Char('n')),
        QStringLiteral(" \n") + QString(999, QLatin1Char('a')) + pair + QStringLiteral("b"),
        QStringLiteral("A") + QString(2000, QLatin1Char(' ')) + QStringLiteral("B"),
        QStringLiteral("A") + QString(2000, QLatin1Char(' ')),
        QString(1000, QLatin1Char('k')) + QStringLiteral("   \n "),
        QString(1000, QLatin1Char(' ')),
    };
    for (const QString& name : names) {
        const QByteArray text =
            "<gpx><wpt lat=\"1\" lon=\"2\"><name>" + name.toUtf8() + "</name></wpt><wpt lat=\"3\" lon=\"4\"/></gpx>";
        const QString expected = boundedTitle(name.trimmed());
        ASSERT_LE(expected.size(), maximumTitleLength);
        for (const qsizetype chunk : {1, 3, 7, 4096, 1 << 20}) {
            SCOPED_TRACE(chunk);
            const QList<Place> places = parseInPieces(text, chunk);
            ASSERT_EQ(places.size(), 2);
            // A name that trims to nothing leaves the first point its default title.
            EXPECT_EQ(places.front().title, expected.isEmpty() ? QStringLiteral("GPX Start") : expected);
        }
    }
}

TEST(GPXExporter, Document)
{
    // Ampersands and angle brackets in the name are escaped but quotes are not, an already escaped
    // &amp; is escaped again, and coordinates are written with six decimals.
    const QString text = GPXExporter::generate(QStringLiteral("A & B <x> \"q\" &amp;"),
                                               {{48.1234565, -0.5}, {-33.8688197, 151.2092955}});
    EXPECT_EQ(text,
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<gpx version=\"1.1\" creator=\"Quillo\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
                             "  <trk>\n"
                             "    <name>A &amp; B &lt;x&gt; \"q\" &amp;amp;</name>\n"
                             "    <trkseg>\n"
                             "      <trkpt lat=\"48.123457\" lon=\"-0.500000\" />\n"
                             "      <trkpt lat=\"-33.868820\" lon=\"151.209295\" />\n"
                             "    </trkseg>\n"
                             "  </trk>\n"
                             "</gpx>\n"));
    const QString empty = GPXExporter::generate(QStringLiteral("Empty"), {});
    // An empty path still writes an empty track segment.
    EXPECT_TRUE(empty.contains("    <trkseg>\n    </trkseg>\n"));
}

TEST(GPX, RoundTripThroughAFile)
{
    QList<Coordinate> path;
    for (int i = 0; i < 30; ++i) {
        // Thirty points stay under the 64-point limit, so all come back; 5e-7 is half the last of
        // the six written decimals.
        path.append({45 + i * 0.0101, -73 - i * 0.0203});
    }
    QTemporaryDir dir;
    const QString file = dir.filePath("route.gpx");
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(GPXExporter::generate(QStringLiteral("Trip"), path).toUtf8());
    }
    const auto places = GPXParser::parse(file);
    ASSERT_EQ(places.size(), path.size());
    for (int i = 0; i < path.size(); ++i) {
        EXPECT_NEAR(places[i].latitude, path[i].latitude, 5e-7);
        EXPECT_NEAR(places[i].longitude, path[i].longitude, 5e-7);
    }
    EXPECT_EQ(places.front().title, "GPX Start"); // the track's name is not a point name
}
