// The library filter and the texts the pages build from data.
#include "app/gui/library/library_filter.h"
#include "app/gui/library/library_texts.h"
#include "support/library_fixtures.h"

#include <gtest/gtest.h>

namespace quillo {
namespace {

using librarytest::place;

// One filter case: a label for failure output, the typed text as UTF-8, and whether the single
// place is kept.
struct FilterRow {
    const char* what;
    const char* typed;
    bool kept;
};

TEST(LibraryFilter, MatchesTitleSubtitleOrCoordinateText)
{
    const Place paris = place(QStringLiteral("Paris"), QStringLiteral("Île-de-France"), 48.85837, 2.29448);
    const FilterRow rows[] = {
        {"title, other case, blanks around", "  PARIS  ", true},
        {"subtitle", "france", true},
        {"accent left out", "ile-de", false},
        {"accent typed", "Île", true},
        {"accent typed, other case", "îLE-DE", true},
        {"coordinate text", "48.85", true},
        {"comma decimal", "48,85", false},
        {"separator of the coordinate text", "837, 2.29", true},
        {"only blanks", " \n\t ", true},
        {"no hit", "Berlin", false},
    };
    for (const FilterRow& row : rows) {
        // With a single place the result size is 1 when kept and 0 when filtered out.
        EXPECT_EQ(filterPlaces({paris}, QString::fromUtf8(row.typed)).size(), row.kept ? 1 : 0) << row.what;
    }
}

TEST(LibraryFilter, CaseFoldsButAccentsAndMarksMustMatch)
{
    const Place cafe = place(QStringLiteral("Café de Flore"), QStringLiteral("Saint-Germain"), 48.854, 2.3325);
    // Case folds, so "CAFÉ" matches. A base letter followed by the combining acute matches the
    // precomposed é, while a different mark or no mark fails.
    const FilterRow rows[] = {
        {"without the accent", "cafe", false},
        {"with the accent", "café", true},
        {"capitals with the accent", "CAFÉ", true},
        // The same letter typed as a base letter and a combining accent.
        {"decomposed accent", "cafe\u0301", true},
        {"another mark", "cafè", false},
    };
    for (const FilterRow& row : rows) {
        EXPECT_EQ(filterPlaces({cafe}, QString::fromUtf8(row.typed)).size(), row.kept ? 1 : 0) << row.what;
    }
    // Route names follow the same rule, so "creme" misses "Crème".
    EXPECT_TRUE(
        filterRoutes({librarytest::route(QStringLiteral("Crème brûlée run"), {})}, QStringLiteral("creme")).isEmpty());
}

TEST(LibraryFilter, KeepsTheModelOrderAndSearchesRoutesByNameOnly)
{
    const QList<Place> places = {place(QStringLiteral("Lyon Part-Dieu"), QString(), 45.76, 4.86),
                                 place(QStringLiteral("Berlin"), QString(), 52.52, 13.40),
                                 place(QStringLiteral("Lyon Perrache"), QString(), 45.75, 4.83)};
    // Matches keep their input order: both Lyon places, with Berlin dropped from between them.
    const QList<Place> kept = filterPlaces(places, QStringLiteral("lyon"));
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[0].title, QStringLiteral("Lyon Part-Dieu"));
    EXPECT_EQ(kept[1].title, QStringLiteral("Lyon Perrache"));

    const SavedRoute commute = librarytest::route(QStringLiteral("Commute"), places);
    // A route is searched by name only, so one of its stops, Berlin, does not match.
    EXPECT_TRUE(filterRoutes({commute}, QStringLiteral("Berlin")).isEmpty());
    EXPECT_EQ(filterRoutes({commute}, QStringLiteral("COMM")).size(), 1);
}

TEST(LibraryFilter, HistoryIgnoresTheTimeOfUse)
{
    const HistoryEntry used =
        librarytest::entry(place(QStringLiteral("Nyhavn"), QStringLiteral("Copenhagen"), 55.68, 12.59),
                           QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
    EXPECT_EQ(filterHistory({used}, QStringLiteral("nyh")).size(), 1);
    // Neither the year nor any other part of the time of use is searched.
    EXPECT_TRUE(filterHistory({used}, QStringLiteral("2026")).isEmpty());
}

TEST(LibraryTexts, RouteDetailLinesUseTheUnroundedLengthForTheUnit)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    struct Row {
        double metres;
        const char* label;
    };
    // One degree of latitude is about 111 km, so these spans give the lengths wanted.
    const Row rows[] = {{850, "850 m"}, {12345, "12.3 km"}, {999.6, "1000 m"}, {0, "0 m"}};
    for (const Row& row : rows) {
        // Metres per degree of latitude. Longitude stays fixed, so the span is along latitude
        // alone.
        const double degrees = row.metres / 111194.93;
        SavedRoute route =
            librarytest::route(QStringLiteral("R"), {place(QStringLiteral("A"), QString(), 10, 20),
                                                     place(QStringLiteral("B"), QString(), 10 + degrees, 20)});
        // A fixed English locale keeps the text the same on any machine.
        const QString detail = savedRouteDetail(route, AbbreviatedDates(english));
        EXPECT_TRUE(detail.startsWith(QStringLiteral("2 stops · ") + QString::fromUtf8(row.label) +
                                      QStringLiteral(" · Saved ")))
            << detail.toStdString();
    }
}

TEST(LibraryTexts, CountsAndNoMatchLines)
{
    EXPECT_EQ(tabTitle(QStringLiteral("Places"), 3), QStringLiteral("Places  3"));
    EXPECT_EQ(noMatchLine(QStringLiteral("No favorites match “"), QStringLiteral(" par ")),
              QStringLiteral("No favorites match “ par ”."));
    EXPECT_EQ(clearHistoryMessage(30), QStringLiteral("This removes all 30 recorded locations from Quillo. Your "
                                                      "saved favorites will not be affected."));
}

} // namespace
} // namespace quillo

namespace quillo {
namespace {

TEST(LibraryTexts, HistoryTimesShowHoursAndMinutes)
{
    // 9:05:42 shows the seconds must be dropped and the minutes zero-padded.
    const QDateTime when = QDateTime(QDate(2026, 3, 1), QTime(9, 5, 42), Qt::LocalTime);
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedKingdom), QLocale(QLocale::German),
                                  QLocale(QLocale::English, QLocale::UnitedStates)}) {
        const QString text = abbreviatedDateTime(when, locale);
        EXPECT_FALSE(text.contains(QStringLiteral("42"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("05"))) << text.toStdString();
    }
}

} // namespace
} // namespace quillo

namespace quillo {
namespace {

TEST(LibraryTexts, DatesUseTheAbbreviatedStyleInEveryLocale)
{
    const QDateTime when(QDate(2026, 2, 14), QTime(15, 5), Qt::LocalTime);
    struct Row {
        QLocale locale;
        const char* date;
        const char* dateTime;
    };
    // The locale's own order, month abbreviation and join of the time (a narrow no-break space before "PM").
    const Row rows[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "Feb 14, 2026", "Feb 14, 2026, 3:05\u202fPM"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "14 Feb 2026", "14 Feb 2026, 15:05"},
        {QLocale(QLocale::German, QLocale::Germany), "14. Feb. 2026", "14. Feb. 2026, 15:05"},
        {QLocale(QLocale::Spanish, QLocale::Spain), "14 feb 2026", "14 feb 2026, 15:05"},
        {QLocale(QLocale::Danish, QLocale::Denmark), "14. feb. 2026", "14. feb. 2026 15.05"},
        {QLocale(QLocale::French, QLocale::France), "14 févr. 2026", "14 févr. 2026, 15:05"},
        {QLocale(QLocale::Japanese, QLocale::Japan), "2026年2月14日", "2026年2月14日 15:05"},
    };
    for (const Row& row : rows) {
        // The free functions and AbbreviatedDates must give the same text for each locale.
        EXPECT_EQ(abbreviatedDate(when, row.locale), QString::fromUtf8(row.date)) << row.locale.name().toStdString();
        EXPECT_EQ(abbreviatedDateTime(when, row.locale), QString::fromUtf8(row.dateTime))
            << row.locale.name().toStdString();
        const AbbreviatedDates dates(row.locale);
        EXPECT_EQ(dates.date(when), QString::fromUtf8(row.date));
        EXPECT_EQ(dates.dateTime(when), QString::fromUtf8(row.dateTime));
    }
}

// The pages format with the user's locale, not the C locale's numeric dates.
TEST(LibraryTexts, DetailLinesFollowTheUsersLocale)
{
    // The default locale is saved and then restored before any check, so later tests keep the
    // original.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QDateTime when(QDate(2026, 2, 14), QTime(15, 5), Qt::LocalTime);
    SavedRoute route = librarytest::route(QStringLiteral("Walk"), {place(QStringLiteral("A"), QString(), 10, 20),
                                                                   place(QStringLiteral("B"), QString(), 10.001, 20)});
    route.createdAt = when;
    const HistoryEntry used = librarytest::entry(place(QStringLiteral("A"), QString(), 10, 20), when);
    const QString detail = savedRouteDetail(route, AbbreviatedDates());
    const QString meta = historyMeta(used, AbbreviatedDates());
    QLocale::setDefault(before);
    EXPECT_TRUE(detail.endsWith(QStringLiteral(" · Saved Feb 14, 2026"))) << detail.toStdString();
    EXPECT_TRUE(meta.startsWith(QStringLiteral("10.00000, 20.00000  ·  Feb 14, 2026, 3:05"))) << meta.toStdString();
    // The end is checked apart from the start because the join before PM is a narrow no-break
    // space.
    EXPECT_TRUE(meta.endsWith(QStringLiteral("PM"))) << meta.toStdString();
}

} // namespace
} // namespace quillo
