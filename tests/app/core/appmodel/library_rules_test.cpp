/*
 * Checks the library's pure rules on their own: a saved route's name is made from its first and
 * last stop, GPX export names and the suggested file name follow set patterns, and a nearness
 * bound decides whether a coordinate counts as a favourite.
 */
#include <gtest/gtest.h>

#include "app/core/appmodel/library_rules.h"

using namespace quillo;

namespace {

Place titled(const char* title)
{
    // Every place gets a new id and the same coordinate, so only the title differs between places.
    return Place{QUuid::createUuid(), QString::fromUtf8(title), {}, 1.0, 2.0};
}

} // namespace

TEST(LibraryRules, SavedRouteNameJoinsFirstAndLast)
{
    EXPECT_EQ(savedRouteName({titled("Home"), titled("Cafe"), titled("Office")}), QStringLiteral("Home \u2192 Office"));
}

TEST(LibraryRules, ExportNamesAndSuggestedFile)
{
    // Without a given name, the base is the first stop's title plus "-Route", kept raw; with no
    // stops it is "Quillo-Route"; a given name is used unchanged.
    EXPECT_EQ(gpxExportBaseName(std::nullopt, {titled("A/B: Z"), titled("C")}), QStringLiteral("A/B: Z-Route"));
    EXPECT_EQ(gpxExportBaseName(std::nullopt, {}), QStringLiteral("Quillo-Route"));
    EXPECT_EQ(gpxExportBaseName(QStringLiteral("Morning run"), {titled("A")}), QStringLiteral("Morning run"));
    // The suggested file name turns each "/" and ":" into "-" and appends ".gpx", so "A/B:
    // Z-Route" becomes "A-B- Z-Route.gpx".
    EXPECT_EQ(gpxSuggestedFileName(QStringLiteral("A/B: Z-Route")), QStringLiteral("A-B- Z-Route.gpx"));
}

TEST(LibraryRules, FavoriteWithinAHundredThousandthOfADegree)
{
    const QList<Place> favorites{Place{QUuid::createUuid(), QStringLiteral("Tower"), {}, 48.0, 2.0}};
    EXPECT_TRUE(isNearFavorite(favorites, 48.000009, 2.000009));
    // Offsets just under 0.00001 degrees match in either direction; 0.00001 in latitude or 0.00002
    // in longitude does not, and an empty list never matches.
    EXPECT_TRUE(isNearFavorite(favorites, 47.999991, 1.999991));
    EXPECT_FALSE(isNearFavorite(favorites, 48.00001, 2.0));
    EXPECT_FALSE(isNearFavorite(favorites, 48.0, 2.00002));
    EXPECT_FALSE(isNearFavorite({}, 48.0, 2.0));
}
