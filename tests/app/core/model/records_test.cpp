/*
 * Checks the stored records and the JsonFields helpers they are built on. Each record's toJson
 * returns an optional object and gives nothing when a field has no JSON form, such as a non-finite
 * number or a date writeDate refuses. fromJson returns nullopt when a required field is missing or
 * mistyped. StoredSession's later optional members are tolerated when unreadable, with one log
 * line each.
 */
#include "app/core/model/history_entry.h"
#include "app/core/model/json_fields.h"
#include "app/core/model/saved_route.h"
#include "app/core/model/stored_session.h"

#include "qt_printers.h"
#include "tests/support/captured_log.h"
#include "tests/support/scoped_c_locale.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <clocale>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

using namespace quillo;

namespace {

QJsonObject parseObject(const char* text)
{
    // There is no error check: text that is not a JSON object gives an empty object.
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

Place samplePlace(double latitude = 48.8583701, double longitude = 2.2944813)
{
    // Each call draws a new random id, so two sample places differ unless one is copied.
    return Place{QUuid::createUuid(), QStringLiteral("Eiffel Tower"), QStringLiteral("Paris"), latitude, longitude};
}

QDateTime at(const char* iso)
{
    // The result is dereferenced unchecked, so only valid date text may be passed.
    return *JsonFields::parseDate(QString::fromLatin1(iso));
}

} // namespace

// A picked place is titled "Selected location" and gets a fresh random id on every call. Its
// subtitle shows both coordinates to five decimals, so 151.2092955 becomes 151.20930.
TEST(Place, PickedSubtitles)
{
    const struct {
        double latitude, longitude;
        const char* subtitle;
    } cases[] = {
        {48.8583701, 2.2944813, "48.85837, 2.29448"},
        {-33.8688197, 151.2092955, "-33.86882, 151.20930"},
        {0, 0, "0.00000, 0.00000"},
    };
    for (const auto& c : cases) {
        const Place place = Place::picked(c.latitude, c.longitude);
        EXPECT_EQ(place.title, QStringLiteral("Selected location"));
        EXPECT_EQ(place.subtitle, QString::fromLatin1(c.subtitle));
        EXPECT_EQ(place.latitude, c.latitude);
        EXPECT_EQ(place.longitude, c.longitude);
    }
    EXPECT_NE(Place::picked(1, 2).id, Place::picked(1, 2).id);
}

TEST(Place, PickedSubtitleIgnoresTheLocale)
{
    // The C locale is switched to French for this scope so a decimal comma would appear if the
    // subtitle followed it. The test is skipped, with missing() as the reason, when
    // hasDecimalComma is false.
    const testsupport::ScopedCLocale french(LC_ALL, "fr_FR.UTF-8");
    if (!french.hasDecimalComma()) {
        GTEST_SKIP() << french.missing();
    }
    const QLocale previous;
    // Qt's default locale is made French as well, so neither formatting path may add a comma; the
    // previous default is put back afterwards.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(Place::picked(48.5, 2.25).subtitle, QStringLiteral("48.50000, 2.25000"));
    QLocale::setDefault(previous);
}

TEST(Place, EqualityComparesEveryField)
{
    const Place a = samplePlace();
    Place b = a;
    EXPECT_EQ(a, b);
    b.id = QUuid::createUuid();
    EXPECT_NE(a, b);
    // Doubles compare directly, so a NaN latitude makes a place unequal to itself.
    const Place nanPlace{a.id, a.title, a.subtitle, std::nan(""), 0};
    EXPECT_NE(nanPlace, nanPlace);
}

TEST(Place, JsonRoundTripAndUpperCaseId)
{
    const Place place = samplePlace();
    const auto object = place.toJson();
    ASSERT_TRUE(object);
    // QJsonObject keys come back sorted, and toJson writes exactly these five.
    EXPECT_EQ(object->keys(), (QStringList{"id", "latitude", "longitude", "subtitle", "title"}));
    const QString id = object->value("id").toString();
    EXPECT_EQ(id.size(), 36);
    // The id is written as 36 upper-case characters without braces.
    EXPECT_EQ(id, id.toUpper());
    EXPECT_EQ(Place::fromJson(*object), place);
}

TEST(Place, ReadingRules)
{
    const char* valid =
        R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","title":"T","subtitle":"S","latitude":1,"longitude":2.5,"color":"red"})";
    // An integer latitude is accepted. The unknown color key is ignored on read and not written
    // back.
    const auto place = Place::fromJson(parseObject(valid));
    ASSERT_TRUE(place);
    EXPECT_EQ(place->latitude, 1.0); // a JSON integer reads as a real
    EXPECT_FALSE(place->toJson()->contains("color"));
    EXPECT_TRUE(Place::fromJson(parseObject(
        R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e","title":"T","subtitle":"S","latitude":1,"longitude":2})")));

    // Each is refused: a missing subtitle, a latitude given as a string, an id that is not bare
    // hyphenated hex, a braced id, a null title, and a missing longitude.
    const char* invalid[] = {
        R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","title":"T","latitude":1,"longitude":2})",
        R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","title":"T","subtitle":"S","latitude":"1","longitude":2})",
        R"({"id":"not-a-uuid","title":"T","subtitle":"S","latitude":1,"longitude":2})",
        R"({"id":"{0F8FAD5B-D9CB-469F-A165-70867728950E}","title":"T","subtitle":"S","latitude":1,"longitude":2})",
        R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","title":null,"subtitle":"S","latitude":1,"longitude":2})",
        R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","title":"T","subtitle":"S","latitude":1})",
    };
    for (const char* text : invalid) {
        EXPECT_FALSE(Place::fromJson(parseObject(text))) << text;
    }
    // A value that is not an object is refused.
    EXPECT_FALSE(Place::fromJson(QJsonValue(QStringLiteral("place"))));
}

TEST(Place, NonFiniteNumbersHaveNoJsonForm)
{
    // NaN or infinity makes toJson return nullopt, since JSON has no form for them.
    EXPECT_FALSE(samplePlace(std::nan(""), 1).toJson());
    EXPECT_FALSE(samplePlace(1, INFINITY).toJson());
}

TEST(HistoryEntry, RoundTripAndEquality)
{
    const HistoryEntry entry{QUuid::createUuid(), samplePlace(), at("2024-05-01T12:30:00Z")};
    const auto object = entry.toJson();
    ASSERT_TRUE(object);
    // usedAt is written as whole-second UTC text ending in Z.
    EXPECT_EQ(object->value("usedAt").toString(), QStringLiteral("2024-05-01T12:30:00Z"));
    EXPECT_EQ(HistoryEntry::fromJson(*object), entry);
    HistoryEntry later = entry;
    // A one-second difference in usedAt is enough to break equality.
    later.usedAt = entry.usedAt.addSecs(1);
    EXPECT_NE(entry, later);
}

TEST(HistoryEntry, BadDateOrPlaceFails)
{
    auto object = *HistoryEntry{QUuid::createUuid(), samplePlace(), at("2024-05-01T12:30:00Z")}.toJson();
    // A space in place of T fails the entry. The date is restored afterwards, so the second
    // failure can come only from the nested place.
    object.insert("usedAt", "2024-05-01 12:30:00");
    EXPECT_FALSE(HistoryEntry::fromJson(object));
    object.insert("usedAt", "2024-05-01T12:30:00Z");
    QJsonObject place = object.value("place").toObject();
    place.remove("subtitle");
    object.insert("place", place);
    EXPECT_FALSE(HistoryEntry::fromJson(object));
}

TEST(SavedRoute, DistanceMeters)
{
    // distanceMeters adds the legs between consecutive stops. With no stops or one stop it gives
    // 0, and repeated stops add nothing.
    SavedRoute route{QUuid::createUuid(), QStringLiteral("Walk"), {}, at("2024-05-01T12:30:00Z")};
    EXPECT_EQ(route.distanceMeters(), 0.0);
    route.stops = {samplePlace(0, 0)};
    EXPECT_EQ(route.distanceMeters(), 0.0);
    route.stops = {samplePlace(5, 5), samplePlace(5, 5), samplePlace(5, 5)};
    EXPECT_EQ(route.distanceMeters(), 0.0);
    route.stops = {samplePlace(0, 0), samplePlace(0, 1), samplePlace(0, 2)};
    // Two one-degree steps along the equator must total twice the one-step figure within a metre,
    // which shows the legs are summed.
    EXPECT_NEAR(route.distanceMeters(), 2 * 111194.9, 1.0);
}

TEST(SavedRoute, BadStopFailsTheRoute)
{
    // One unreadable stop fails the whole route, and so does stops holding an object instead of an
    // array.
    SavedRoute route{
        QUuid::createUuid(), QStringLiteral("Walk"), {samplePlace(), samplePlace(1, 1)}, at("2024-05-01T12:30:00Z")};
    auto object = *route.toJson();
    EXPECT_EQ(SavedRoute::fromJson(object), route);
    QJsonArray stops = object.value("stops").toArray();
    QJsonObject bad = stops[1].toObject();
    bad.insert("latitude", "north");
    stops[1] = bad;
    object.insert("stops", stops);
    EXPECT_FALSE(SavedRoute::fromJson(object));
    object.insert("stops", QJsonObject{});
    EXPECT_FALSE(SavedRoute::fromJson(object));
}

namespace {

// A stored session with only its required fields set.
StoredSession requiredFieldsOnly()
{
    // Starts from a default-constructed session and sets only the required fields, leaving the
    // rest at their defaults.
    StoredSession session;
    session.place = samplePlace();
    session.startedAt = at("2024-05-01T12:30:00Z");
    session.deviceName = QStringLiteral("Ann");
    session.iosVersion = QStringLiteral("18.2");
    return session;
}

} // namespace

TEST(StoredSession, MinimalSessionWritesOnlyRequiredKeys)
{
    const StoredSession session = requiredFieldsOnly();
    const auto object = session.toJson();
    ASSERT_TRUE(object);
    // Optional fields left empty are omitted from the object rather than written as null.
    EXPECT_EQ(object->keys(), (QStringList{"deviceName", "iosVersion", "place", "startedAt"}));
    EXPECT_EQ(StoredSession::fromJson(*object), session);
}

TEST(StoredSession, FullSessionRoundTrips)
{
    StoredSession session{samplePlace(),
                          at("2024-05-01T12:30:00Z"),
                          at("2024-05-01T13:30:00Z"),
                          QStringLiteral("Ann"),
                          QStringLiteral("18.2"),
                          QStringLiteral("route"),
                          QList<Place>{samplePlace(), samplePlace(1, 2)},
                          TravelPace::custom,
                          3.5,
                          120.25,
                          1.5,
                          QStringLiteral("R58M12ABC"),
                          DevicePlatform::android,
                          true};
    const auto object = session.toJson();
    ASSERT_TRUE(object);
    EXPECT_EQ(object->value("pace"), QJsonValue("custom"));
    EXPECT_EQ(object->value("udid"), QJsonValue("R58M12ABC"));
    EXPECT_EQ(object->value("platform"), QJsonValue("android"));
    EXPECT_EQ(object->value("ending"), QJsonValue(true));
    EXPECT_EQ(StoredSession::fromJson(*object), session);
    // A single infinite bearing makes toJson fail, even with every other field valid.
    session.bearing = INFINITY;
    EXPECT_FALSE(session.toJson());
}

TEST(StoredSession, OptionalKeyRules)
{
    StoredSession session{samplePlace(),
                          at("2024-05-01T12:30:00Z"),
                          std::nullopt,
                          QStringLiteral("Ann"),
                          QStringLiteral("18.2"),
                          {},
                          {},
                          {},
                          {},
                          {},
                          {},
                          {},
                          {},
                          false};
    QJsonObject object = *session.toJson();
    // An explicit null for pace or expiresAt reads as absent, and motion is taken as free text.
    object.insert("pace", QJsonValue::Null);
    object.insert("expiresAt", QJsonValue::Null);
    object.insert("motion", "sideways"); // free text, kept as it is
    const auto read = StoredSession::fromJson(object);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->pace);
    EXPECT_FALSE(read->expiresAt);
    EXPECT_EQ(read->motion, QStringLiteral("sideways"));

    // pace must match a case name exactly. Unlike the later members, an unknown pace fails the
    // whole record.
    for (const char* pace : {"Walk", "run"}) {
        object.insert("pace", pace);
        EXPECT_FALSE(StoredSession::fromJson(object)) << pace;
    }
    object.insert("pace", "walk");
    EXPECT_EQ(StoredSession::fromJson(object)->pace, TravelPace::walk);
    // A mistyped traveledMeters fails the record, and so does a missing deviceName once
    // traveledMeters is removed.
    object.insert("traveledMeters", "12");
    EXPECT_FALSE(StoredSession::fromJson(object));
    object.remove("traveledMeters");
    object.remove("deviceName");
    EXPECT_FALSE(StoredSession::fromJson(object));
}

// The phone that held the session and the quit's mark came later: a file without them reads as before, and a value
// this version cannot read there (one a later version may write) is ignored with a log line, never failing the record.
TEST(StoredSession, TheMembersAddedLaterAreOptionalAndAnUnreadableValueIsIgnored)
{
    // A record written with only the required fields reads back with udid and platform absent and
    // ending false.
    QJsonObject object = *requiredFieldsOnly().toJson();
    const auto read = StoredSession::fromJson(object);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->udid);
    EXPECT_FALSE(read->platform);
    EXPECT_FALSE(read->ending);

    object.insert("udid", "R58M12ABC");
    object.insert("platform", "ios");
    object.insert("ending", true);
    EXPECT_EQ(StoredSession::fromJson(object)->platform, DevicePlatform::ios);
    EXPECT_TRUE(StoredSession::fromJson(object)->ending);
    // A null platform reads as absent.
    object.insert("platform", QJsonValue::Null);
    EXPECT_FALSE(StoredSession::fromJson(object)->platform);

    const struct {
        const char* key;
        QJsonValue value;
    } unreadable[] = {
        {"platform", "harmony"}, {"platform", "Android"}, {"platform", 1},           {"udid", 12},
        {"udid", QJsonArray{}},  {"ending", "yes"},       {"ending", QJsonObject{}},
    };
    const StoredSession base = requiredFieldsOnly();
    for (const auto& c : unreadable) {
        // All three later members start readable and one is then replaced. Only that member drops
        // to absent, or to false for ending, while the rest of the record, place included, reads
        // as written.
        QJsonObject written = *base.toJson();
        written.insert("platform", "android");
        written.insert("udid", "R58M12ABC");
        written.insert("ending", true);
        written.insert(c.key, c.value);
        // CapturedLog collects the quillo.store lines emitted during this read. Exactly one is
        // expected, naming the key that was ignored.
        CapturedLog log("quillo.store");
        const auto tolerated = StoredSession::fromJson(written);
        ASSERT_TRUE(tolerated) << c.key;
        EXPECT_EQ(tolerated->place, base.place) << c.key;
        const QString key = QString::fromLatin1(c.key);
        EXPECT_EQ(tolerated->platform.has_value(), key != QStringLiteral("platform")) << c.key;
        EXPECT_EQ(tolerated->udid.has_value(), key != QStringLiteral("udid")) << c.key;
        EXPECT_EQ(tolerated->ending, key != QStringLiteral("ending")) << c.key;
        ASSERT_EQ(log.lines.size(), 1) << c.key;
        EXPECT_TRUE(log.lines.at(0).startsWith(QStringLiteral("Ignored a value of ") + key))
            << log.lines.at(0).toStdString();
    }
}

TEST(JsonFields, DateForms)
{
    // dateText drops milliseconds rather than rounding them: 15.999 seconds is written as 15.
    EXPECT_EQ(JsonFields::dateText(QDateTime(QDate(2024, 5, 1), QTime(12, 30, 15, 999), Qt::UTC)),
              QStringLiteral("2024-05-01T12:30:15Z"));
    EXPECT_EQ(JsonFields::parseDate(u"2024-05-01T14:30:00+02:00"), at("2024-05-01T12:30:00Z"));
    for (const char* bad : {"2024-05-01T12:30:00", "2024-05-01T12:30:00.5Z", "2024-13-01T12:30:00Z", "2024-05-01",
                            "x2024-05-01T12:30:00Z", ""}) {
        EXPECT_FALSE(JsonFields::parseDate(QString::fromLatin1(bad))) << bad;
    }
}

TEST(JsonFields, DatesThatWouldNotReadBackAreNeverWritten)
{
    // writeDate gives text only for a date that parseDate reads back. An invalid QDateTime, or one
    // in year 10000, gives nullopt, and any record holding such a date in a date field, including
    // StoredSession's optional expiresAt, writes no JSON.
    const auto written = JsonFields::writeDate(at("2024-05-01T12:30:00Z"));
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, QStringLiteral("2024-05-01T12:30:00Z"));
    const QDateTime farFuture(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC);
    for (const QDateTime& bad : {QDateTime(), farFuture}) {
        EXPECT_FALSE(JsonFields::writeDate(bad)) << bad.toString().toStdString();
        EXPECT_FALSE((HistoryEntry{QUuid::createUuid(), samplePlace(), bad}.toJson()));
        EXPECT_FALSE((SavedRoute{QUuid::createUuid(), QStringLiteral("R"), {}, bad}.toJson()));
        StoredSession session;
        session.place = samplePlace();
        session.startedAt = bad;
        EXPECT_FALSE(session.toJson());
        session.startedAt = at("2024-05-01T12:30:00Z");
        session.expiresAt = bad;
        EXPECT_FALSE(session.toJson());
    }
}

TEST(JsonFields, Integers)
{
    // An integral double such as -2.0 reads as -2. A fraction, a value as large as 1e30, or a
    // numeric string gives nullopt.
    EXPECT_EQ(JsonFields::readInteger(QJsonValue(75)), 75);
    EXPECT_EQ(JsonFields::readInteger(QJsonValue(-2.0)), -2);
    EXPECT_FALSE(JsonFields::readInteger(QJsonValue(1.5)));
    EXPECT_FALSE(JsonFields::readInteger(QJsonValue(1e30)));
    EXPECT_FALSE(JsonFields::readInteger(QJsonValue("3")));
}
