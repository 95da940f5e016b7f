/*
 * Drives Geocoder against two fakes that record what they were asked and return a preset answer,
 * where an empty optional stands for a failed lookup. Coordinate parsing and de-duplication are
 * checked directly. Search and reverse lookup run to completion through QCoro::waitFor and are
 * judged by the titles and subtitles they produce and by which fake was consulted.
 */
#include "app/core/model/geocoder.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace quillo;

namespace {

class FakeSearch final : public PlaceSearchService {
public:
    std::optional<QList<MapItem>> answer;
    QStringList queries;
    // Only the region of the latest call is kept, so a test checks it right after the search it
    // cares about.
    std::optional<SearchRegion> lastRegion;

    QCoro::Task<std::optional<QList<MapItem>>> search(QString query, std::optional<SearchRegion> region) override
    {
        queries.append(query);
        lastRegion = region;
        co_return answer;
    }
};

class FakeReverse final : public ReverseGeocodingService {
public:
    std::optional<QList<Placemark>> answer;
    QList<Coordinate> asked;

    QCoro::Task<std::optional<QList<Placemark>>> reverseGeocode(Coordinate coordinate) override
    {
        asked.append(coordinate);
        co_return answer;
    }
};

MapItem item(std::optional<QString> name, Placemark placemark)
{
    return MapItem{std::move(name), std::move(placemark)};
}

} // namespace

TEST(Geocoder, ParseCoordinate)
{
    // Hemisphere letters set the sign, but an explicit minus with S stays negative rather than
    // flipping twice; links yield coordinates from an at-sign part or from ll, q or query
    // parameters. Limits of ±90 and ±180 are inclusive, while degree-minute forms, decimal commas,
    // nan and inf are refused.
    const struct {
        const char* text;
        std::optional<Coordinate> expected;
    } cases[] = {
        {"48.8584, 2.2945", Coordinate{48.8584, 2.2945}},
        {"48.8584 N 2.2945 E", Coordinate{48.8584, 2.2945}},
        {"48.8584n, 2.2945e", Coordinate{48.8584, 2.2945}},
        {"33.8688° S, 151.2093° E", Coordinate{-33.8688, 151.2093}},
        {"40.7128 N, 74.0060 W", Coordinate{40.7128, -74.006}},
        {"-33.8688 S, 151.2093", Coordinate{-33.8688, 151.2093}},
        {"(48.8584, 2.2945)", Coordinate{48.8584, 2.2945}},
        {"  \n48.8584\t2.2945 \n", Coordinate{48.8584, 2.2945}},
        {"https://maps.example.com/place/Eiffel/@48.8584,2.2945,17z", Coordinate{48.8584, 2.2945}},
        {"https://maps.example.com/?ll=48.8584,2.2945&z=3", Coordinate{48.8584, 2.2945}},
        {"https://maps.example.com/?q=48.8584,2.2945", Coordinate{48.8584, 2.2945}},
        {"https://maps.example.com/?query=-48.8584,-2.2945", Coordinate{-48.8584, -2.2945}},
        // The at-sign form is out of range, so the query parameter is used.
        {"https://maps.example.com/@95.0,10.0?q=1.5,2.5", Coordinate{1.5, 2.5}},
        {"@95.0,10.0", std::nullopt},
        {"91, 10", std::nullopt},
        {"10, 181", std::nullopt},
        {"90, 180", Coordinate{90, 180}},
        {"-90, -180", Coordinate{-90, -180}},
        {"48°51'N 2°21'E", std::nullopt},
        {"1 2 3", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"Eiffel Tower", std::nullopt},
        // Pasted text often separates with no-break or thin spaces.
        {"48.8584,\u00A02.2945", Coordinate{48.8584, 2.2945}},
        {"48.8584\u2009N\u20092.2945\u2009E", Coordinate{48.8584, 2.2945}},
        {"\u00A048.8584 2.2945\u00A0", Coordinate{48.8584, 2.2945}},
        {"48,8584 2,2945", std::nullopt},
        {"nan, 5", std::nullopt},
        {"inf, 5", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto parsed = Geocoder::parseCoordinate(QString::fromUtf8(c.text));
        // Asserting presence first keeps the dereference below from touching an empty optional.
        ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.text;
        if (parsed) {
            EXPECT_EQ(*parsed, *c.expected) << c.text;
        }
    }
}

TEST(Geocoder, Unique)
{
    // Later repeats are dropped and first occurrences keep their order.
    EXPECT_EQ(Geocoder::unique({"Paris", "Paris", "France", "Paris"}), (QStringList{"Paris", "France"}));
    EXPECT_EQ(Geocoder::unique({}), QStringList{});
}

TEST(Geocoder, BlankQueryAsksNothing)
{
    FakeSearch search;
    FakeReverse reverse;
    // A query of only whitespace returns no places without calling either service.
    EXPECT_TRUE(QCoro::waitFor(Geocoder::search(search, reverse, QStringLiteral(" \n "), std::nullopt)).isEmpty());
    EXPECT_TRUE(search.queries.isEmpty());
    EXPECT_TRUE(reverse.asked.isEmpty());
}

TEST(Geocoder, CoordinateQueryGivesOnePlaceEvenWhenTheLookupFails)
{
    FakeSearch search;
    FakeReverse reverse;
    const auto places =
        QCoro::waitFor(Geocoder::search(search, reverse, QStringLiteral(" 48.85837, 2.29448 "), std::nullopt));
    // With the reverse answer still nullopt, the parsed point still comes back as one place under
    // the fallback title, and the place search is never asked.
    ASSERT_EQ(places.size(), 1);
    EXPECT_EQ(places[0].title, "Selected location");
    EXPECT_EQ(places[0].subtitle, "48.85837, 2.29448");
    EXPECT_EQ(places[0].latitude, 48.85837);
    EXPECT_TRUE(search.queries.isEmpty());
    ASSERT_EQ(reverse.asked.size(), 1);

    // Once a placemark comes back, its name becomes the title and its remaining parts are joined
    // with commas into the subtitle.
    reverse.answer = QList<Placemark>{
        Placemark{{48.85837, 2.29448}, "Eiffel Tower", "Avenue Gustave Eiffel", "Paris", "Île-de-France", "France"}};
    const auto named =
        QCoro::waitFor(Geocoder::search(search, reverse, QStringLiteral("48.85837, 2.29448"), std::nullopt));
    ASSERT_EQ(named.size(), 1);
    EXPECT_EQ(named[0].title, "Eiffel Tower");
    EXPECT_EQ(named[0].subtitle, QStringLiteral("Avenue Gustave Eiffel, Paris, Île-de-France, France"));
}

TEST(Geocoder, SearchResults)
{
    FakeSearch search;
    FakeReverse reverse;
    QList<MapItem> items;
    for (int i = 0; i < 10; ++i) {
        items.append(item(QString::number(i), Placemark{{1.0 * i, 2}, {}, {}, "Lyon", "Lyon", "France"}));
    }
    search.answer = items;
    const SearchRegion region{{45, 4}, 1, 2};
    const auto places = QCoro::waitFor(Geocoder::search(search, reverse, QStringLiteral("  cafe "), region));
    // Ten results are cut to the first six in order; the query is trimmed before it reaches the
    // service and the region is passed through unchanged.
    ASSERT_EQ(places.size(), 6);
    EXPECT_EQ(places[0].title, "0");
    EXPECT_EQ(places[5].title, "5");
    // Both middle parts read Lyon, yet the subtitle names it once.
    EXPECT_EQ(places[0].subtitle, "Lyon, France");
    EXPECT_EQ(search.queries, QStringList{"cafe"});
    ASSERT_TRUE(search.lastRegion);
    EXPECT_EQ(search.lastRegion->longitudeDelta, 2);

    search.answer = QList<MapItem>{
        item(std::nullopt, Placemark{{1, 2}, std::nullopt, {}, {}, {}, {}}),
        item(std::nullopt, Placemark{{1, 2}, "Placemark name", {}, {}, {}, "France"}),
        item("France", Placemark{{1, 2}, {}, {}, {}, {}, "France"}),
    };
    const auto named = QCoro::waitFor(Geocoder::search(search, reverse, QStringLiteral("x"), std::nullopt));
    ASSERT_EQ(named.size(), 3);
    // With no name anywhere the title falls back to Place and the subtitle to the coordinates at
    // five decimals; a placemark name stands in for a missing item name.
    EXPECT_EQ(named[0].title, "Place");
    EXPECT_EQ(named[0].subtitle, "1.00000, 2.00000");
    EXPECT_EQ(named[1].title, "Placemark name");
    EXPECT_EQ(named[2].subtitle, "France"); // used even when it equals the title

    search.answer.reset();
    // A failed search yields no places.
    EXPECT_TRUE(QCoro::waitFor(Geocoder::search(search, reverse, QStringLiteral("x"), std::nullopt)).isEmpty());
}

TEST(Geocoder, Reverse)
{
    FakeReverse reverse;
    const Coordinate at{-33.8688197, 151.2092955};
    // Coordinates show five decimals, so -33.8688197 rounds to -33.86882 and 151.2092955 to
    // 151.20930. No answer, an empty list, or a placemark with nothing set fall back to the
    // generic title; without a name the locality titles it; a subtitle part equal to the title is
    // dropped, leaving the coordinates; only the first placemark counts, and the repeated Sydney
    // appears once.
    const struct {
        std::optional<QList<Placemark>> answer;
        Geocoder::PlaceLabel label;
    } cases[] = {
        {std::nullopt, {"Selected location", "-33.86882, 151.20930"}},
        {QList<Placemark>{}, {"Selected location", "-33.86882, 151.20930"}},
        {QList<Placemark>{Placemark{at, {}, {}, "Sydney", "NSW", "Australia"}}, {"Sydney", "Sydney, NSW, Australia"}},
        {QList<Placemark>{Placemark{at, {}, {}, {}, {}, {}}}, {"Selected location", "-33.86882, 151.20930"}},
        {QList<Placemark>{Placemark{at, "Australia", {}, {}, {}, "Australia"}}, {"Australia", "-33.86882, 151.20930"}},
        {QList<Placemark>{Placemark{at, "Opera House", "Bennelong Point", "Sydney", "Sydney", "Australia"},
                          Placemark{at, "Other", {}, {}, {}, {}}},
         {"Opera House", "Bennelong Point, Sydney, Australia"}},
    };
    for (const auto& c : cases) {
        reverse.answer = c.answer;
        const auto label = QCoro::waitFor(Geocoder::reverse(reverse, at));
        EXPECT_EQ(label.title, c.label.title);
        EXPECT_EQ(label.subtitle, c.label.subtitle);
    }
}
