/*
 * Tests Store. On construction it loads the state file from the app's folder under the given root,
 * creates that folder, and copies a legacy file once. An unreadable file is set aside under a
 * time-stamped name and defaults are used in its place. Save writes the whole state back as JSON
 * with sorted members, one per line. The StoreTest fixture gives each test a fresh temporary root
 * and helpers to write raw files and read back the saved object. Some tests switch to an ordinary
 * user and strip the folder's write permission so that saves fail.
 */
#include "app/core/model/android_stops_owed.h"
#include "app/core/model/json_fields.h"
#include "app/core/model/store.h"

#include "qt_printers.h"
#include "tests/support/as_ordinary_user.h"
#include "tests/support/captured_log.h"
#include "tests/support/event_drain.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

#include <numbers>

#include <gtest/gtest.h>

using namespace quillo;

namespace {

class StoreTest : public ::testing::Test {
protected:
    // Each test's root; the state file lives in the app's folder inside it, at the path statePath
    // gives.
    QTemporaryDir dir;

    QString statePath() const { return dir.filePath(QStringLiteral("Quillo/state.json")); }

    void writeFile(const QString& path, const QByteArray& bytes)
    {
        // Creates missing parent folders first, so a file can be placed in the app's or the legacy
        // folder before any store has made them.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // ASSERT_TRUE here returns only from this helper; the calling test runs on without the
        // file.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    void writeState(const QJsonObject& root) { writeFile(statePath(), QJsonDocument(root).toJson()); }

    QByteArray readState() const
    {
        QFile file(statePath());
        // A missing or unopenable file reads as empty bytes, which stateObject turns into an empty
        // object.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Text that is not a JSON object also yields an empty object, so contains() checks read false
    // instead of failing.
    QJsonObject stateObject() const { return QJsonDocument::fromJson(readState()).object(); }

    // The app's folder takes new files, or refuses them (run as an ordinary user: root writes anywhere).
    void allowWrites(bool allowed)
    {
        // setPermissions replaces all bits rather than adding to them, so group and other access
        // are cleared as well as the owner's write bit.
        QFile::setPermissions(dir.filePath("Quillo"),
                              QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                  (allowed ? QFileDevice::WriteOwner : QFileDevice::Permissions()));
    }

    // Holds the members a load requires. Removing history, or setting customHours to null, makes
    // the file unreadable, while absent optional members fall back to defaults.
    static QJsonObject minimalState()
    {
        return QJsonObject{{"favorites", QJsonArray{}}, {"history", QJsonArray{}}, {"onboardingDone", false},
                           {"length", "thirty"},        {"customHours", 2},        {"customMinutes", 15}};
    }
};

// Each call gets a new id, so two places at the same spot differ by id and title only.
Place placeAt(double latitude, double longitude, const char* title = "P")
{
    return Place{QUuid::createUuid(), QString::fromLatin1(title), QStringLiteral("sub"), latitude, longitude};
}

} // namespace

TEST_F(StoreTest, FreshStartWritesDefaults)
{
    // Constructing the store alone makes the folder and writes the defaults, before any save is
    // called.
    Store store(dir.path());
    EXPECT_TRUE(QFileInfo(dir.filePath("Quillo")).isDir());
    const QJsonObject root = stateObject();
    // keys() returns member names in sorted order. The list therefore also shows that neither a
    // session nor an owed-phones member is written while there is none.
    EXPECT_EQ(root.keys(), (QStringList{"appearance", "customHours", "customMinutes", "favorites", "history", "length",
                                        "naturalDrift", "onboardingDone", "onboardingVersion", "routePathMode",
                                        "savedRoutes", "sidebarCollapsed"}));
    EXPECT_EQ(root["favorites"], QJsonArray{});
    EXPECT_EQ(root["savedRoutes"], QJsonArray{});
    EXPECT_EQ(root["history"], QJsonArray{});
    EXPECT_EQ(root["onboardingDone"], false);
    EXPECT_EQ(root["length"], "oneHour");
    EXPECT_EQ(root["customHours"], 1);
    EXPECT_EQ(root["customMinutes"], 0);
    EXPECT_EQ(root["appearance"], "light");
    EXPECT_EQ(root["routePathMode"], "roads");
    EXPECT_EQ(root["naturalDrift"], false);
    EXPECT_EQ(root["sidebarCollapsed"], false);
    EXPECT_EQ(root["onboardingVersion"], 0);
    EXPECT_EQ(store.filePath(), statePath());
    // An empty set-aside path means no file had to be moved.
    EXPECT_TRUE(store.setAsidePath().isEmpty());
}

TEST_F(StoreTest, LegacyFileIsCopiedOnceAndKept)
{
    QJsonObject legacy = minimalState();
    legacy["customHours"] = 7;
    const QString legacyPath = dir.filePath("Tessel/state.json");
    writeFile(legacyPath, QJsonDocument(legacy).toJson());
    {
        // Scoped so this store is destroyed before the files are checked and a second store is
        // made.
        Store store(dir.path());
        EXPECT_EQ(store.customHours, 7);
        // The length "thirty" also comes from the legacy file, showing that the whole file was
        // read and not only customHours.
        EXPECT_EQ(store.length, SessionLength::thirty);
    }
    EXPECT_TRUE(QFile::exists(legacyPath));
    EXPECT_TRUE(QFile::exists(statePath()));

    // Once state.json exists the legacy file is not read again.
    legacy["customHours"] = 9;
    writeFile(legacyPath, QJsonDocument(legacy).toJson());
    Store again(dir.path());
    // Still 7, not 9: the state file written on the first launch is what loads.
    EXPECT_EQ(again.customHours, 7);
}

TEST_F(StoreTest, MissingOptionalMembersTakeDefaults)
{
    writeState(minimalState());
    Store store(dir.path());
    EXPECT_TRUE(store.savedRoutes.isEmpty());
    EXPECT_EQ(store.appearance, AppearanceMode::light);
    EXPECT_EQ(store.routePathMode, RoutePathMode::roads);
    EXPECT_FALSE(store.naturalDrift);
    EXPECT_FALSE(store.sidebarCollapsed);
    EXPECT_EQ(store.onboardingVersion, 0);
    EXPECT_EQ(store.customHours, 2);
    EXPECT_EQ(store.customMinutes, 15);
    // No session member in the file means no stored session.
    EXPECT_FALSE(store.session().has_value());
}

TEST_F(StoreTest, OnboardingVersionRule)
{
    const struct {
        std::optional<int> version;
        bool done;
    } cases[] = {{std::nullopt, false}, {1, false}, {2, true}, {7, true}};
    for (const auto& c : cases) {
        QJsonObject root = minimalState();
        root["onboardingDone"] = true;
        if (c.version) {
            root["onboardingVersion"] = *c.version;
        }
        writeState(root);
        Store store(dir.path());
        EXPECT_EQ(store.onboardingDone, c.done) << c.version.value_or(-1);
        // Set done again so the save has something current to write; whatever version was read,
        // version 2 is written.
        store.onboardingDone = true;
        store.save();
        EXPECT_EQ(stateObject()["onboardingVersion"], 2);
    }
}

TEST_F(StoreTest, EightHoursAndClamping)
{
    const struct {
        qint64 hours, minutes, loadedHours, loadedMinutes;
    } cases[] = {{30, 75, 30, 59}, {-2, -3, -2, 0}, {1, 59, 1, 59}};
    for (const auto& c : cases) {
        QJsonObject root = minimalState();
        root["length"] = "eightHours";
        root["customHours"] = c.hours;
        root["customMinutes"] = c.minutes;
        writeState(root);
        Store store(dir.path());
        // "eightHours" loads as fourHours, and one save replaces the old value in the file.
        EXPECT_EQ(store.length, SessionLength::fourHours);
        EXPECT_EQ(store.customHours, c.loadedHours);
        EXPECT_EQ(store.customMinutes, c.loadedMinutes);
        store.save();
        EXPECT_EQ(stateObject()["length"], "fourHours");
    }
}

TEST_F(StoreTest, UnknownKeysAreDropped)
{
    QJsonObject root = minimalState();
    root["theme"] = "purple";
    QJsonObject favorite = *placeAt(1, 2).toJson();
    favorite["color"] = "red";
    root["favorites"] = QJsonArray{favorite};
    writeState(root);
    Store store(dir.path());
    ASSERT_EQ(store.favorites.size(), 1);
    // Save writes only the members the store knows. An unknown top-level key and an unknown key
    // inside a favourite both vanish after one load and save.
    store.save();
    const QJsonObject saved = stateObject();
    EXPECT_FALSE(saved.contains("theme"));
    EXPECT_FALSE(saved["favorites"].toArray()[0].toObject().contains("color"));
}

TEST_F(StoreTest, UnreadableFilesAreSetAsideAndDefaultsUsed)
{
    QJsonObject badLength = minimalState();
    // Enum texts are matched exactly: "OneHour" with a capital O is not the known "oneHour".
    badLength["length"] = "OneHour";
    QJsonObject noHistory = minimalState();
    noHistory.remove("history");
    QJsonObject nullRequired = minimalState();
    nullRequired["customHours"] = QJsonValue::Null;
    QJsonObject badFavorite = minimalState();
    // One malformed favourite fails the whole file, not just itself.
    badFavorite["favorites"] = QJsonArray{*placeAt(1, 2).toJson(), QJsonObject{{"id", "x"}}};
    // Besides the broken members: plain text, a JSON array instead of an object, and an empty
    // file.
    const QByteArray cases[] = {QJsonDocument(badLength).toJson(),
                                QJsonDocument(noHistory).toJson(),
                                QJsonDocument(nullRequired).toJson(),
                                QJsonDocument(badFavorite).toJson(),
                                "not json",
                                "[]",
                                ""};
    for (const QByteArray& bytes : cases) {
        // A new root for each case, so no case finds the fresh file written by the one before.
        QTemporaryDir caseDir;
        writeFile(caseDir.filePath("Quillo/state.json"), bytes);
        Store store(caseDir.path());
        EXPECT_EQ(store.length, SessionLength::oneHour) << bytes.constData();
        EXPECT_EQ(store.customHours, 1);
        EXPECT_TRUE(store.favorites.isEmpty());
        ASSERT_FALSE(store.setAsidePath().isEmpty());
        QFile kept(store.setAsidePath());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        // The set-aside file holds the exact original bytes.
        EXPECT_EQ(kept.readAll(), bytes);
        // Saving afterwards writes a fresh file without touching the one set aside.
        store.saveFavorite(placeAt(3, 4));
        EXPECT_TRUE(QFile::exists(caseDir.filePath("Quillo/state.json")));
        EXPECT_TRUE(QFile::exists(store.setAsidePath()));
    }
}

// The name of a file set aside tells when, by the store's own clock; a second one in the same second gets a number.
TEST_F(StoreTest, UnreadableFileIsSetAsideUnderTheStoresTime)
{
    const QDateTime when(QDate(2026, 12, 15), QTime(9, 30, 5), Qt::UTC);
    const QString base = dir.filePath("Quillo/state.json.unreadable-20261215-093005");
    // The first launch takes the stamped name. The state file is then made broken again, and the
    // second launch, with the same clock, finds that name taken and adds "-2".
    for (const QString& expected : {base, base + QStringLiteral("-2")}) {
        writeFile(statePath(), "not json");
        // The clock function stands in for the current time, so the stamp in the name is the UTC
        // time written as date and time digits.
        Store store(dir.path(), [when] { return when; });
        EXPECT_EQ(store.setAsidePath(), expected);
    }
}

TEST_F(StoreTest, UnreadableLegacyFileIsSetAsideOnlyOnce)
{
    const QString legacyPath = dir.filePath("Tessel/state.json");
    writeFile(legacyPath, "not json");
    for (int launch = 0; launch < 3; ++launch) {
        Store store(dir.path());
        EXPECT_EQ(store.length, SessionLength::oneHour);
        // Only the first launch sets aside a copy of the broken legacy file. It then writes a
        // fresh state file, so later launches load that file and never read the legacy one again.
        EXPECT_EQ(store.setAsidePath().isEmpty(), launch > 0) << launch;
    }
    const QStringList setAside =
        QDir(dir.filePath("Quillo")).entryList({QStringLiteral("state.json.unreadable-*")}, QDir::Files);
    EXPECT_EQ(setAside.size(), 1) << setAside.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(QFile::exists(legacyPath));
    EXPECT_EQ(stateObject()["length"], "oneHour");
}

TEST_F(StoreTest, UnmovableUnreadableFileIsNeverOverwritten)
{
    writeFile(statePath(), "broken");
    // Switching to an ordinary user makes the permission change bind; an empty failure text means
    // the switch worked.
    const testsupport::AsOrdinaryUser user({dir.path().toStdString()});
    ASSERT_EQ(user.failure(), "");
    // With the folder read-only, the broken file cannot be moved aside, and the store must not
    // write over it either.
    QFile::setPermissions(dir.filePath("Quillo"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    {
        Store store(dir.path());
        store.saveFavorite(placeAt(1, 1));
        // The change is kept in memory even though nothing reaches disk.
        EXPECT_EQ(store.favorites.size(), 1);
    }
    // Write permission is restored so the test can go on and the temporary directory can be
    // removed.
    QFile::setPermissions(dir.filePath("Quillo"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(readState(), QByteArray("broken"));
}

TEST_F(StoreTest, RoundTripWithSessionAndSortedKeys)
{
    {
        // A fixed clock, so the remembered place's usedAt is a known time.
        Store store(dir.path(), [] { return *JsonFields::parseDate(u"2024-05-01T12:30:00Z"); });
        store.saveFavorite(placeAt(48.85, 2.35, "Paris"));
        store.saveRoute(SavedRoute{QUuid::createUuid(),
                                   "Loop",
                                   {placeAt(1, 1), placeAt(1, 2)},
                                   *JsonFields::parseDate(u"2024-05-02T08:00:00Z")});
        store.remember(placeAt(10, 10));
        store.appearance = AppearanceMode::dark;
        store.routePathMode = RoutePathMode::direct;
        store.naturalDrift = true;
        store.sidebarCollapsed = true;
        StoredSession session{placeAt(5, 6), *JsonFields::parseDate(u"2024-05-01T12:30:00Z"),
                              std::nullopt,  "Ann",
                              "18.2",        "hold",
                              std::nullopt,  TravelPace::walk,
                              1.4,           std::nullopt,
                              std::nullopt,  std::nullopt,
                              std::nullopt,  false};
        store.setSession(session);
        store.save();
    }
    const QByteArray text = readState();
    // These are the first positions of the member names in the text. Sorted positions mean the
    // members are written in key order. A first position above 0 means appearance does not open
    // the text; the opening brace does.
    const qsizetype positions[] = {
        text.indexOf("\"appearance\""),      text.indexOf("\"customHours\""),    text.indexOf("\"customMinutes\""),
        text.indexOf("\"favorites\""),       text.indexOf("\"history\""),        text.indexOf("\"length\""),
        text.indexOf("\"naturalDrift\""),    text.indexOf("\"onboardingDone\""), text.indexOf("\"onboardingVersion\""),
        text.indexOf("\"routePathMode\""),   text.indexOf("\"savedRoutes\""),    text.indexOf("\"session\""),
        text.indexOf("\"sidebarCollapsed\"")};
    EXPECT_TRUE(std::is_sorted(std::begin(positions), std::end(positions)));
    EXPECT_GT(positions[0], 0);
    // The clock's time is written as UTC text ending in Z.
    EXPECT_TRUE(text.contains("\"usedAt\": \"2024-05-01T12:30:00Z\"")) << text.constData();
    EXPECT_GT(text.count('\n'), 20); // one member per line

    Store store(dir.path());
    ASSERT_EQ(store.favorites.size(), 1);
    EXPECT_EQ(store.favorites[0].title, "Paris");
    ASSERT_EQ(store.savedRoutes.size(), 1);
    EXPECT_EQ(store.savedRoutes[0].stops.size(), 2);
    ASSERT_EQ(store.history.size(), 1);
    EXPECT_EQ(store.appearance, AppearanceMode::dark);
    EXPECT_EQ(store.routePathMode, RoutePathMode::direct);
    EXPECT_TRUE(store.naturalDrift);
    EXPECT_TRUE(store.sidebarCollapsed);
    ASSERT_TRUE(store.session());
    EXPECT_EQ(store.session()->pace, TravelPace::walk);
    // Clearing the session and saving removes the member entirely rather than writing null.
    store.setSession(std::nullopt);
    store.save();
    EXPECT_FALSE(stateObject().contains("session"));
}

// A later version may write a value this one cannot read into a member this app added: the member is ignored with a
// log line, and everything else of the file loads, the stored session included.
TEST_F(StoreTest, AValueALaterVersionWritesCostsTheFileNothing)
{
    const struct {
        const char* key;
        QJsonValue value;
    } laterValues[] = {{"platform", "harmony"}, {"udid", 12}, {"ending", "soon"}};
    for (const auto& c : laterValues) {
        QTemporaryDir caseDir;
        {
            Store written(caseDir.path());
            written.saveFavorite(placeAt(1, 2, "Kept"));
            written.remember(placeAt(3, 4));
            written.saveRoute(SavedRoute{QUuid::createUuid(),
                                         "Loop",
                                         {placeAt(1, 1), placeAt(1, 2)},
                                         *JsonFields::parseDate(u"2024-05-02T08:00:00Z")});
            StoredSession session;
            session.place = placeAt(5, 6);
            session.startedAt = *JsonFields::parseDate(u"2024-05-01T12:30:00Z");
            session.deviceName = QStringLiteral("Pixel 8");
            session.iosVersion = QStringLiteral("14");
            session.udid = QStringLiteral("R58M12ABC");
            session.platform = DevicePlatform::android;
            written.setSession(session);
            written.save();
        }
        const QString path = caseDir.filePath("Quillo/state.json");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        QJsonObject session = root["session"].toObject();
        // Only the session object is edited; the rest of the file stays as the store wrote it.
        session.insert(QString::fromLatin1(c.key), c.value);
        root["session"] = session;
        writeFile(path, QJsonDocument(root).toJson());

        CapturedLog log("quillo.store");
        Store store(caseDir.path());
        EXPECT_TRUE(store.setAsidePath().isEmpty()) << c.key;
        EXPECT_EQ(store.favorites.size(), 1) << c.key;
        EXPECT_EQ(store.history.size(), 1) << c.key;
        EXPECT_EQ(store.savedRoutes.size(), 1) << c.key;
        ASSERT_TRUE(store.session()) << c.key;
        EXPECT_EQ(store.session()->place.latitude, 5) << c.key;
        // Only the unreadable member is lost: platform is missing only in the platform case, and
        // udid only in the udid case.
        EXPECT_EQ(store.session()->platform.has_value(), QLatin1String(c.key) != QLatin1String("platform")) << c.key;
        EXPECT_EQ(store.session()->udid.has_value(), QLatin1String(c.key) != QLatin1String("udid")) << c.key;
        // One log line for the one dropped value.
        EXPECT_EQ(log.lines.size(), 1) << c.key;
    }
}

// The phones owed a stop live in the file only while there are any, so a file without them reads as before; a value
// this version cannot read there is ignored with a log line.
TEST_F(StoreTest, PhonesOwedAStopAreKeptWhileThereAreAny)
{
    writeState(minimalState());
    {
        Store store(dir.path());
        EXPECT_TRUE(store.androidStopsOwed.isEmpty());
        store.save();
        // An empty list writes no member at all.
        EXPECT_FALSE(stateObject().contains("androidStopsOwed"));
        store.androidStopsOwed = {QStringLiteral("R58M12ABC"), QStringLiteral("emulator-5554")};
        store.save();
        // The serials are written in list order.
        EXPECT_EQ(stateObject()["androidStopsOwed"], (QJsonArray{"R58M12ABC", "emulator-5554"}));
    }
    {
        Store store(dir.path());
        EXPECT_EQ(store.androidStopsOwed, (QStringList{"R58M12ABC", "emulator-5554"}));
        store.androidStopsOwed.clear();
        store.save();
        EXPECT_FALSE(stateObject().contains("androidStopsOwed"));
    }
}

// A value of the list this version cannot read costs the owed phones nothing it can read: the serials among its
// elements stay owed, each once, and each kind of loss leaves one log line.
TEST_F(StoreTest, TheOwedPhonesAmongAListsElementsStayOwed)
{
    const QString serial = QStringLiteral("R58M12ABC");
    struct Case {
        const char* name;
        QJsonValue value;
        QStringList owed;
        // The number of lines logged under the store's category during the load. Each kind of loss
        // counts once, however many elements it affects.
        int logLines;
    } cases[] = {
        {"not a list", QJsonValue(serial), {}, 1},
        {"a number among them", QJsonValue(QJsonArray{serial, 12, ""}), {serial}, 1},
        {"records of a later version", QJsonValue(QJsonArray{QJsonObject{{"serial", serial}}}), {}, 1},
        {"an empty text", QJsonValue(QJsonArray{""}), {}, 1},
        // Listed again: owed again, at its newer place.
        {"the same phone twice", QJsonValue(QJsonArray{serial, "emulator-5554", serial}), {"emulator-5554", serial}, 0},
    };
    for (const Case& c : cases) {
        QJsonObject root = minimalState();
        // A favourite is included so the check below shows the rest of the file still loads.
        root["favorites"] = QJsonArray{*placeAt(1, 2).toJson()};
        root["androidStopsOwed"] = c.value;
        writeState(root);
        CapturedLog log("quillo.store");
        Store store(dir.path());
        EXPECT_TRUE(store.setAsidePath().isEmpty()) << c.name;
        EXPECT_EQ(store.favorites.size(), 1) << c.name;
        EXPECT_EQ(store.androidStopsOwed, c.owed) << c.name;
        EXPECT_EQ(log.lines.size(), c.logLines) << c.name;
    }
}

// A user has a handful of phones: the list keeps the newest of them, read from a file or owed in this run, so that a
// long list can hold up neither the start nor the quit.
TEST_F(StoreTest, TheNewestPhonesOwedAStopAreKept)
{
    QJsonArray many;
    QStringList newest;
    for (int i = 0; i < 100'000; ++i) {
        const QString serial = QStringLiteral("SERIAL%1").arg(i);
        many.append(serial);
        // newest collects the last androidStopsOwedLimit serials, the tail that should survive the
        // trim on load.
        if (i >= 100'000 - androidStopsOwedLimit) {
            newest.append(serial);
        }
    }
    QJsonObject root = minimalState();
    root["androidStopsOwed"] = many;
    writeState(root);
    CapturedLog log("quillo.store");
    Store store(dir.path());
    EXPECT_EQ(store.androidStopsOwed, newest);
    // The trim leaves a single log line, not one per dropped serial.
    EXPECT_EQ(log.lines.size(), 1);

    // Owing a new phone writes at once, and nullopt means no error. It pushes out the oldest
    // serial, keeping the list at the limit.
    EXPECT_EQ(store.oweAndroidStop(QStringLiteral("NEW")), std::nullopt);
    newest.removeFirst();
    newest.append(QStringLiteral("NEW"));
    // A second store reads the file, showing the change is on disk and not only in memory.
    EXPECT_EQ(Store(dir.path()).androidStopsOwed, newest);
    EXPECT_EQ(store.oweAndroidStop(newest.first()), std::nullopt); // owed already: owed anew, the newest
    // The re-owed phone moves from the front to the back.
    newest.append(newest.takeFirst());
    EXPECT_EQ(Store(dir.path()).androidStopsOwed, newest);
    // Settling removes the phone from the list and writes the shortened list.
    store.settleAndroidStop(QStringLiteral("NEW"));
    newest.removeAll(QStringLiteral("NEW"));
    EXPECT_EQ(Store(dir.path()).androidStopsOwed, newest);
}

// A phone listed twice keeps the newer of its places, so the trim to the newest phones keeps it and drops the oldest
// other one.
TEST_F(StoreTest, APhoneListedTwiceIsOwedAtItsNewerPlace)
{
    QJsonArray listed;
    QStringList kept;
    // The list holds limit + 1 serials, then SERIAL0 again at the end. Keeping SERIAL0 at its
    // later place leaves limit + 1 distinct entries, so the trim drops SERIAL1, the oldest of the
    // rest: kept is SERIAL2 onward, then SERIAL0.
    for (int i = 0; i <= androidStopsOwedLimit; ++i) {
        listed.append(QStringLiteral("SERIAL%1").arg(i));
        if (i >= 2) {
            kept.append(QStringLiteral("SERIAL%1").arg(i));
        }
    }
    listed.append(QStringLiteral("SERIAL0"));
    kept.append(QStringLiteral("SERIAL0"));
    QJsonObject root = minimalState();
    root["androidStopsOwed"] = listed;
    writeState(root);
    EXPECT_EQ(Store(dir.path()).androidStopsOwed, kept);
}

// A file set aside takes nothing of the phones it owes a stop: those it lists and the Android phone of the session it
// stored stay owed in the file written in its place.
TEST_F(StoreTest, AFileSetAsideKeepsThePhonesItOwes)
{
    QJsonObject root = minimalState();
    root["appearance"] = "sepia"; // a value this version does not know fails the whole file
    root["androidStopsOwed"] = QJsonArray{"R58M12ABC", 7};
    // The session has only a udid and platform, yet as an Android session its udid joins the owed
    // list even though the file as a whole fails.
    root["session"] = QJsonObject{{"udid", "emulator-5554"}, {"platform", "android"}};
    writeState(root);
    Store store(dir.path());
    ASSERT_FALSE(store.setAsidePath().isEmpty());
    EXPECT_EQ(store.appearance, AppearanceMode::light);
    // The readable serials from the list come first, then the session's phone; the 7 is skipped.
    EXPECT_EQ(store.androidStopsOwed, (QStringList{"R58M12ABC", "emulator-5554"}));
    // The fresh file written in place of the set-aside one already carries the owed phones.
    EXPECT_EQ(stateObject()["androidStopsOwed"], (QJsonArray{"R58M12ABC", "emulator-5554"}));

    // An iPhone's session owes no Android stop.
    root.remove("androidStopsOwed");
    // The same file with an iOS session and no list owes nothing.
    root["session"] = QJsonObject{{"udid", "00008110-1234"}, {"platform", "ios"}};
    writeState(root);
    EXPECT_TRUE(Store(dir.path()).androidStopsOwed.isEmpty());
}

// A save in the background returns before the disk is reached; whatever comes after it, the file ends as the last save
// left it: a plain save waits for it, and so does the end of the store.
TEST_F(StoreTest, BackgroundSavesReachTheFileInTheOrderTheyWereMade)
{
    // Builds a session that differs only in traveled distance, so each background save writes a
    // distinguishable state.
    const auto movingSession = [](double traveled) {
        return StoredSession{placeAt(5, 6), *JsonFields::parseDate(u"2024-05-01T12:30:00Z"),
                             std::nullopt,  "Ann",
                             "18.2",        "route",
                             std::nullopt,  TravelPace::walk,
                             1.4,           traveled,
                             std::nullopt,  std::nullopt,
                             std::nullopt,  false};
    };
    {
        Store store(dir.path());
        // Fifty rounds give a background write many chances to land after the plain save. A late
        // one would put a session back into the file and fail the check in that round or a later
        // one.
        for (int round = 0; round < 50; ++round) {
            // Steps saved in the background, then a restore that clears the session and saves at once.
            for (int step = 1; step <= 3; ++step) {
                store.setSession(movingSession(round * 10.0 + step));
                store.saveInBackground();
            }
            store.setSession(std::nullopt);
            store.save();
            // Checked straight after each plain save, before any later event handling.
            ASSERT_FALSE(stateObject().contains("session")) << "round " << round;
        }
        store.setSession(movingSession(42));
        store.saveInBackground();
    }
    // The store ended with the last step still to write: it was written.
    EXPECT_EQ(stateObject().value("session").toObject().value("traveledMeters").toDouble(), 42.0);
}

TEST_F(StoreTest, NonFiniteNumberLeavesTheFileAsItWas)
{
    Store store(dir.path());
    store.saveFavorite(placeAt(1, 1));
    const QByteArray before = readState();
    store.favorites.prepend(placeAt(std::nan(""), 1));
    store.save();
    // The save refuses the whole state rather than writing part of it, so the earlier bytes stay.
    EXPECT_EQ(readState(), before);
    EXPECT_EQ(store.favorites.size(), 2); // the memory image keeps the change
}

TEST_F(StoreTest, FailedWritesAndSetAsideFilesLeaveOneLogLine)
{
    CapturedLog log("quillo.store");
    writeFile(statePath(), "broken");
    Store store(dir.path());
    ASSERT_EQ(log.lines.size(), 1);
    // The first line comes from the load, when the broken file is moved.
    EXPECT_TRUE(log.lines.at(0).startsWith(QStringLiteral("Unreadable state file moved to ")));
    store.favorites.prepend(placeAt(std::nan(""), 1));
    store.save();
    ASSERT_EQ(log.lines.size(), 2);
    // The second comes from the refused save.
    EXPECT_TRUE(log.lines.at(1).startsWith(QStringLiteral("State not saved: ")));
}

// A phone's owed stop is on disk once the store says so: written at once, or held by the file already. When the
// folder refuses the write, the store says why in the system's words, the file keeps what it had, and the next ask
// writes again.
TEST_F(StoreTest, AnOwedStopIsOnDiskOnceTheStoreSaysSo)
{
    Store store(dir.path());
    const testsupport::AsOrdinaryUser user({dir.path().toStdString()});
    ASSERT_EQ(user.failure(), "");
    // The expected text is the system's message for EACCES, the error for a write into a folder
    // without write permission.
    const QString refused = QString::fromLocal8Bit(std::strerror(EACCES));
    allowWrites(false);
    EXPECT_EQ(store.oweAndroidStop(QStringLiteral("A1")), refused);
    // Refused, so the member never reached the file.
    EXPECT_FALSE(stateObject().contains("androidStopsOwed"));
    EXPECT_EQ(store.oweAndroidStop(QStringLiteral("A1")), refused); // owed in memory only: written again
    allowWrites(true);
    EXPECT_EQ(store.oweAndroidStop(QStringLiteral("A1")), std::nullopt);
    EXPECT_EQ(stateObject()["androidStopsOwed"], QJsonArray{"A1"});
    allowWrites(false);
    EXPECT_EQ(store.oweAndroidStop(QStringLiteral("A1")), std::nullopt); // the file holds it: nothing to write
    EXPECT_EQ(store.oweAndroidStop(QStringLiteral("B2")), refused);
    EXPECT_EQ(store.androidStopsOwed, QStringList{"A1"}) << "a phone sent nothing is owed nothing";
    store.remember(placeAt(1, 1)); // fails as well
    EXPECT_EQ(store.oweAndroidStop(QStringLiteral("A1")), std::nullopt) << "a failed save unowed a phone on disk";
    allowWrites(true);

    // Seventeen phones: the sixteen newest are kept. A refused one leaves the oldest owed.
    for (int phone = 0; phone < 15; ++phone) {
        ASSERT_EQ(store.oweAndroidStop(QStringLiteral("P%1").arg(phone)), std::nullopt);
    }
    const QStringList sixteen = store.androidStopsOwed;
    ASSERT_EQ(sixteen.size(), 16);
    allowWrites(false);
    // Q is refused: the list stays as it was, neither holding Q nor having dropped its oldest
    // entry, A1.
    EXPECT_EQ(store.oweAndroidStop(QStringLiteral("Q")), refused);
    EXPECT_EQ(store.androidStopsOwed, sixteen);
    allowWrites(true);
}

// A failed save is told once, from the event loop, whether it was made at once or in the background; again only
// after a save has succeeded. A failure its caller told itself is not told again.
TEST_F(StoreTest, AFailedSaveIsToldOnceUntilASaveSucceeds)
{
    Store store(dir.path());
    QStringList told;
    // Collects every failure the store reports, in order.
    store.onSaveFailure([&](const QString& why) { told.append(why); });
    const testsupport::AsOrdinaryUser user({dir.path().toStdString()});
    ASSERT_EQ(user.failure(), "");
    const QString refused = QString::fromLocal8Bit(std::strerror(EACCES));
    allowWrites(false);
    store.saveInBackground();
    EXPECT_TRUE(told.isEmpty()); // told from the event loop, never inside the save
    // qWaitFor spins the event loop until the report arrives.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }));
    EXPECT_EQ(told, QStringList{refused});
    store.saveFavorite(placeAt(1, 1));
    store.remember(placeAt(2, 2));
    // drainUntilIdle runs pending events, so any report queued by the two failing saves above
    // would have arrived before the check.
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_EQ(told, QStringList{refused});

    allowWrites(true);
    // A successful save re-arms the report, so the next failure is told again.
    store.save();
    allowWrites(false);
    store.saveInBackground();
    ASSERT_TRUE(QTest::qWaitFor([&] { return told.size() == 2; }));
    // A failing plain save right after a failure has been told adds nothing.
    store.save();
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_EQ(told, (QStringList{refused, refused}));

    allowWrites(true);
    store.save();
    allowWrites(false);
    // The failure text goes back to the caller of oweAndroidStop.
    EXPECT_EQ(store.oweAndroidStop(QStringLiteral("A1")), refused);
    // Marks this failure as already shown, so the failing save that follows leaves told at two.
    store.saveFailureShown();
    store.save();
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_EQ(told.size(), 2);
    allowWrites(true);
}

TEST_F(StoreTest, UnwritableDateLeavesTheFileAsItWas)
{
    Store store(dir.path());
    store.remember(placeAt(1, 1));
    const QByteArray before = readState();
    // An invalid QDateTime cannot be written, so the whole save is refused.
    store.history.prepend(HistoryEntry{QUuid::createUuid(), placeAt(2, 2), QDateTime()});
    store.save();
    EXPECT_EQ(readState(), before);
    // What is on disk still loads in full.
    Store reopened(dir.path());
    EXPECT_EQ(reopened.history.size(), 1);
    // The file on disk is not set aside on reopening.
    EXPECT_TRUE(reopened.setAsidePath().isEmpty());
}

TEST_F(StoreTest, FavoritesBySpot)
{
    Store store(dir.path());
    const Place first = placeAt(48.0, 2.0);
    store.saveFavorite(first);
    // Deleting the file shows whether the later calls write: a repeat at the same spot changes
    // nothing and does not save.
    QFile::remove(statePath());
    store.saveFavorite(first);
    // About 0.6 m north and 0.4 m east of the first place, which still counts as the same spot.
    store.saveFavorite(placeAt(48.000005, 2.000005, "Near"));
    EXPECT_EQ(store.favorites.size(), 1);
    EXPECT_FALSE(QFile::exists(statePath())); // nothing was written the second and third time

    // About 2.2 m north counts as a separate spot, and the new favourite goes to the front.
    store.saveFavorite(placeAt(48.00002, 2.0, "Apart"));
    EXPECT_EQ(store.favorites.size(), 2);
    EXPECT_EQ(store.favorites[0].title, "Apart");

    // Removal matches by spot, whatever the id.
    store.removeFavorite(placeAt(48.0, 2.0, "Other id, same spot"));
    ASSERT_EQ(store.favorites.size(), 1);
    EXPECT_EQ(store.favorites[0].title, "Apart");
    Place sameId = store.favorites[0];
    sameId.latitude = -10;
    // And by id, whatever the spot.
    store.removeFavorite(sameId);
    EXPECT_TRUE(store.favorites.isEmpty());
}

TEST_F(StoreTest, HistoryMovesRepeatsToTheFrontAndKeepsFifty)
{
    int tick = 0;
    // Each reading of the clock is one second later than the one before.
    Store store(dir.path(), [&] { return QDateTime::fromSecsSinceEpoch(1'700'000'000 + tick++, Qt::UTC); });
    const Place home = placeAt(1, 1, "Home");
    store.remember(home);
    store.remember(placeAt(2, 2));
    // After the second remember, Home's entry has moved to index 1.
    const QUuid firstId = store.history[1].id;
    // A point 0.000001 degrees from Home counts as the same spot: the old entry goes, and a new
    // one with a new id and time goes to the front.
    store.remember(placeAt(1.000001, 1.000001, "Home again"));
    ASSERT_EQ(store.history.size(), 2);
    EXPECT_EQ(store.history[0].place.title, "Home again");
    EXPECT_NE(store.history[0].id, firstId);
    // The clock's third reading, one per remember call so far.
    EXPECT_EQ(store.history[0].usedAt, QDateTime::fromSecsSinceEpoch(1'700'000'002, Qt::UTC));

    for (int i = 0; i < 60; ++i) {
        store.remember(placeAt(10 + i * 0.01, 10));
    }
    EXPECT_EQ(store.history.size(), 50);
    // Capped at 50, newest first: the last place added, at latitude 10 + 59 × 0.01, leads.
    EXPECT_EQ(store.history[0].place.latitude, 10 + 59 * 0.01);
}

// A history written far past the 50 entries the store keeps (by another program, or by hand) loads as its first 50,
// the newest, in the file's order; entries after them are not read, so one of them that would not read costs the file
// nothing, and the next save writes the 50. The same holds for a file too short to be scanned before it is parsed.
TEST_F(StoreTest, AHistoryFarPastTheCapLoadsItsNewestFifty)
{
    // 20,000 entries push the broken trailing entry far past the cap; 60 entries make the short
    // file the comment above mentions.
    for (const int entries : {20'000, 60}) {
        QJsonArray history;
        for (int i = 0; i < entries; ++i) {
            // Latitudes spread from −80 to 80, so no two entries share a spot and none is merged
            // as a repeat.
            HistoryEntry entry{QUuid::createUuid(), placeAt(-80.0 + 160.0 * i / entries, 2, "Used"),
                               QDateTime::fromSecsSinceEpoch(1'800'000'000 - i, Qt::UTC)};
            history.append(*entry.toJson());
        }
        // A malformed entry after every readable one, which must not fail the load.
        history.append(QJsonObject{{"id", "not an entry"}});
        QJsonObject root = minimalState();
        root["history"] = history;
        writeState(root);
        Store store(dir.path());
        EXPECT_TRUE(store.setAsidePath().isEmpty()) << entries;
        ASSERT_EQ(store.history.size(), 50) << entries;
        for (int i = 0; i < 50; ++i) {
            // Ids are compared as upper-case text without braces, the form the file holds.
            EXPECT_EQ(store.history[i].id.toString(QUuid::WithoutBraces).toUpper(),
                      history[i].toObject()["id"].toString())
                << entries << " " << i;
        }
        store.save();
        EXPECT_EQ(stateObject()["history"].toArray().size(), 50) << entries;
    }
}

TEST_F(StoreTest, SavedRoutesKeepForty)
{
    Store store(dir.path());
    const SavedRoute route{QUuid::createUuid(), "Same", {}, QDateTime::currentDateTimeUtc()};
    store.saveRoute(route);
    // Saving the same route twice keeps both copies.
    store.saveRoute(route);
    EXPECT_EQ(store.savedRoutes.size(), 2);
    // One removal takes away both copies.
    store.removeRoute(route);
    EXPECT_TRUE(store.savedRoutes.isEmpty());
    for (int i = 0; i < 41; ++i) {
        store.saveRoute(SavedRoute{QUuid::createUuid(), QString::number(i), {}, QDateTime::currentDateTimeUtc()});
    }
    // Of 41 routes, 40 are kept, newest first, so "0" is the one dropped.
    ASSERT_EQ(store.savedRoutes.size(), 40);
    EXPECT_EQ(store.savedRoutes.front().name, "40");
    EXPECT_EQ(store.savedRoutes.back().name, "1");
}

namespace {

QJsonObject placeJson(double latitude, double longitude, const QString& title = QStringLiteral("P"))
{
    // toJson returns an optional, dereferenced here.
    return *Place{QUuid::createUuid(), title, QStringLiteral("sub"), latitude, longitude}.toJson();
}

} // namespace

TEST_F(StoreTest, EntriesWithCoordinatesOffTheEarthAreDroppedOnLoadWithALogLine)
{
    CapturedLog log("quillo.store");
    QJsonObject root = minimalState();
    root["favorites"] =
        QJsonArray{placeJson(500, 2, "Far north"), placeJson(-90, 180, "Edge"), placeJson(1, -180.5, "Far west")};
    root["history"] = QJsonArray{QJsonObject{{"id", JsonFields::uuidText(QUuid::createUuid())},
                                             {"place", placeJson(3, 4, "Kept")},
                                             {"usedAt", "2024-05-01T12:30:00Z"}},
                                 QJsonObject{{"id", JsonFields::uuidText(QUuid::createUuid())},
                                             {"place", placeJson(3, 400, "Gone")},
                                             {"usedAt", "2024-05-01T12:30:00Z"}}};
    // One stop off the earth drops its whole route.
    root["savedRoutes"] = QJsonArray{QJsonObject{{"id", JsonFields::uuidText(QUuid::createUuid())},
                                                 {"name", "Broken"},
                                                 {"stops", QJsonArray{placeJson(1, 1), placeJson(-91, 1)}},
                                                 {"createdAt", "2024-05-02T08:00:00Z"}},
                                     QJsonObject{{"id", JsonFields::uuidText(QUuid::createUuid())},
                                                 {"name", "Fine"},
                                                 {"stops", QJsonArray{placeJson(1, 1), placeJson(2, 2)}},
                                                 {"createdAt", "2024-05-02T08:00:00Z"}}};
    // A session whose place is off the earth is dropped as a whole.
    root["session"] = QJsonObject{{"place", placeJson(500, 2)},
                                  {"startedAt", "2024-05-01T12:30:00Z"},
                                  {"deviceName", "Ann"},
                                  {"iosVersion", "18.2"}};
    writeState(root);

    Store store(dir.path());
    EXPECT_TRUE(store.setAsidePath().isEmpty()); // the rest of the file is used
    ASSERT_EQ(store.favorites.size(), 1);
    EXPECT_EQ(store.favorites[0].title, "Edge");
    ASSERT_EQ(store.history.size(), 1);
    EXPECT_EQ(store.history[0].place.title, "Kept");
    ASSERT_EQ(store.savedRoutes.size(), 1);
    EXPECT_EQ(store.savedRoutes[0].name, "Fine");
    EXPECT_FALSE(store.session().has_value());
    // The rest of the file still loads, such as the length taken from minimalState.
    EXPECT_EQ(store.length, SessionLength::thirty);
    // One line per kind of record, each with its count.
    EXPECT_EQ(log.lines, (QStringList{"Dropped 2 favorites with a coordinate out of range",
                                      "Dropped 1 history entries with a coordinate out of range",
                                      "Dropped 1 saved routes with a coordinate out of range",
                                      "Dropped the stored session with a coordinate out of range"}));

    // A session whose route holds a stop off the earth goes too; one with sound stops stays.
    for (const double stopLatitude : {95.0, 45.0}) {
        root["favorites"] = QJsonArray{};
        root["history"] = QJsonArray{};
        root["savedRoutes"] = QJsonArray{};
        root["session"] = QJsonObject{{"place", placeJson(45, 7)},
                                      {"startedAt", "2024-05-01T12:30:00Z"},
                                      {"deviceName", "Ann"},
                                      {"iosVersion", "18.2"},
                                      {"stops", QJsonArray{placeJson(45, 7), placeJson(stopLatitude, 7)}}};
        writeState(root);
        // Latitude 95 is past the pole and drops the session; 45 keeps it.
        EXPECT_EQ(Store(dir.path()).session().has_value(), stopLatitude < 90) << stopLatitude;
    }
}

TEST_F(StoreTest, OverlongTextsAreCutOnLoadWithoutSplittingACharacter)
{
    const QString longTitle(5000, QLatin1Char('t'));
    // 999 units and then a character outside the basic plane, which takes two.
    const QString straddling = QString(999, QLatin1Char('s')) + QString::fromUtf8("\xF0\x9F\x97\xBC") + "tail";
    QJsonObject root = minimalState();
    QJsonObject favorite = placeJson(1, 1, longTitle);
    favorite["subtitle"] = straddling;
    root["favorites"] = QJsonArray{favorite, placeJson(2, 2, QString(1000, QLatin1Char('k')))};
    root["savedRoutes"] = QJsonArray{QJsonObject{{"id", JsonFields::uuidText(QUuid::createUuid())},
                                                 {"name", longTitle},
                                                 {"stops", QJsonArray{placeJson(1, 1, straddling)}},
                                                 {"createdAt", "2024-05-02T08:00:00Z"}}};
    root["session"] = QJsonObject{{"place", placeJson(45, 7, longTitle)},
                                  {"startedAt", "2024-05-01T12:30:00Z"},
                                  {"deviceName", "Ann"},
                                  {"iosVersion", "18.2"}};
    writeState(root);

    CapturedLog log("quillo.store");
    Store store(dir.path());
    ASSERT_EQ(store.favorites.size(), 2);
    EXPECT_EQ(store.favorites[0].title, QString(1000, QLatin1Char('t')));
    // A cut at 1000 would fall between the two units of the pair, so the whole character goes with
    // the tail, and 999 units remain.
    EXPECT_EQ(store.favorites[0].subtitle, QString(999, QLatin1Char('s')));
    EXPECT_EQ(store.favorites[1].title, QString(1000, QLatin1Char('k'))); // at the limit: kept whole
    ASSERT_EQ(store.savedRoutes.size(), 1);
    EXPECT_EQ(store.savedRoutes[0].name.size(), 1000);
    EXPECT_EQ(store.savedRoutes[0].stops[0].title, QString(999, QLatin1Char('s')));
    ASSERT_TRUE(store.session().has_value());
    EXPECT_EQ(store.session()->place.title.size(), 1000);
    // The five cuts are the favourite's title and subtitle, the route name, the stop title and the
    // session place's title. The title of exactly 1000 units is not counted.
    EXPECT_EQ(log.lines, QStringList{"Shortened 5 texts to 1000 characters"});
}

TEST(Titles, BoundedTitleCutsAtTheLimitButNeverInsideAPair)
{
    const QString pair = QString::fromUtf8("\xF0\x9F\x97\xBC");
    EXPECT_EQ(boundedTitle(QStringLiteral("abc"), 3), QStringLiteral("abc"));
    EXPECT_EQ(boundedTitle(QStringLiteral("abcd"), 3), QStringLiteral("abc"));
    // A limit of 3 would keep only the first half of the pair, so the cut falls back to 2.
    EXPECT_EQ(boundedTitle(QStringLiteral("ab") + pair, 3), QStringLiteral("ab"));
    // Here the pair fills the second and third units, so it fits whole and only the b is cut.
    EXPECT_EQ(boundedTitle(QStringLiteral("a") + pair + QStringLiteral("b"), 3), QStringLiteral("a") + pair);
    EXPECT_EQ(boundedTitle(QStringLiteral("ab") + pair, 4), QStringLiteral("ab") + pair);
}

namespace {

// One stored value: where it lies in the file, what it is there, and what the store holds once it has loaded.
struct StoredValueCase {
    const char* name;
    const char* record; // "session", "history" or "savedRoutes"
    const char* key;
    QJsonValue stored;
    QJsonValue loaded; // Undefined: the value is dropped
    // The single log line the load should leave, or null for none.
    const char* logLine;
};

// A minimal readable session with motion and pace set, onto which each case writes one key.
QJsonObject sessionJson()
{
    return QJsonObject{{"place", placeJson(45, 7)}, {"startedAt", "2024-05-01T12:30:00Z"},
                       {"deviceName", "Ann"},       {"iosVersion", "18.2"},
                       {"motion", "route"},         {"pace", "custom"}};
}

QJsonObject historyJson()
{
    return QJsonObject{{"id", JsonFields::uuidText(QUuid::createUuid())},
                       {"place", placeJson(3, 4)},
                       {"usedAt", "2024-05-01T12:30:00Z"}};
}

QJsonObject routeJson()
{
    return QJsonObject{{"id", JsonFields::uuidText(QUuid::createUuid())},
                       {"name", "Loop"},
                       {"stops", QJsonArray{placeJson(1, 1), placeJson(2, 2)}},
                       {"createdAt", "2024-05-02T08:00:00Z"}};
}

// The stored form of a record after a save: the session object, or the first entry of a list.
QJsonValue storedRecordValue(const QJsonObject& root, const char* record, const char* key)
{
    const QJsonValue value = root.value(QLatin1StringView(record));
    // An object member is the session; an array gives its first entry, the only one these cases
    // write.
    const QJsonObject object = value.isArray() ? value.toArray().at(0).toObject() : value.toObject();
    return object.value(QLatin1StringView(key));
}

} // namespace

TEST_F(StoreTest, StoredNumbersAndDatesAreBoundedOnLoadSoEverySaveSucceeds)
{
    // The bounds in m/s are 1 km/h and 120 km/h, each divided by 3.6.
    constexpr double slowest = 1 / 3.6;
    constexpr double fastest = 120 / 3.6;
    // Speeds outside the bounds are clamped, while zero and negative speeds are dropped. Distances
    // that are too large or negative are dropped. A bearing of 7 rad becomes 7 − 2π ≈ 0.7168, and
    // −π itself is kept. A date whose UTC form falls past the year 9999 or before the year 1 is
    // held at the last or first second. Example: 23:30 at offset −01:00 is 00:30 UTC of the year
    // after 9999.
    const StoredValueCase cases[] = {
        {"huge speed", "session", "paceMetersPerSecond", 1e308, fastest,
         "Bounded the stored session's speed of 1e+308 m/s to 33.3333 m/s"},
        {"speed above the slider", "session", "paceMetersPerSecond", 40.0, fastest,
         "Bounded the stored session's speed of 40 m/s to 33.3333 m/s"},
        {"tiny speed", "session", "paceMetersPerSecond", 1e-300, slowest,
         "Bounded the stored session's speed of 1e-300 m/s to 0.277778 m/s"},
        {"no speed", "session", "paceMetersPerSecond", 0.0, QJsonValue(QJsonValue::Undefined),
         "Dropped the stored session's speed of 0 m/s"},
        {"negative speed", "session", "paceMetersPerSecond", -1e308, QJsonValue(QJsonValue::Undefined),
         "Dropped the stored session's speed of -1e+308 m/s"},
        {"walking speed", "session", "paceMetersPerSecond", 1.4, 1.4, nullptr},
        {"fastest custom speed", "session", "paceMetersPerSecond", fastest, fastest, nullptr},
        {"slowest custom speed", "session", "paceMetersPerSecond", slowest, slowest, nullptr},
        {"huge distance", "session", "traveledMeters", 1e308, QJsonValue(QJsonValue::Undefined),
         "Dropped the stored session's traveled distance of 1e+308 m"},
        {"negative distance", "session", "traveledMeters", -1.0, QJsonValue(QJsonValue::Undefined),
         "Dropped the stored session's traveled distance of -1 m"},
        {"distance", "session", "traveledMeters", 123456.5, 123456.5, nullptr},
        {"bearing beyond a turn", "session", "bearing", 7.0, 7.0 - 2 * std::numbers::pi,
         "Wrapped the stored session's bearing of 7 rad to 0.716815 rad"},
        {"bearing south", "session", "bearing", -std::numbers::pi, -std::numbers::pi, nullptr},
        {"bearing", "session", "bearing", 3.0, 3.0, nullptr},
        {"start after the last year", "session", "startedAt", "9999-12-31T23:30:00-01:00", "9999-12-31T23:59:59Z",
         "Bounded 1 dates to the years 1 to 9999"},
        {"end before the first year", "session", "expiresAt", "0001-01-01T00:30:00+01:00", "0001-01-01T00:00:00Z",
         "Bounded 1 dates to the years 1 to 9999"},
        {"end", "session", "expiresAt", "9999-12-31T22:59:59-01:00", "9999-12-31T23:59:59Z", nullptr},
        {"history date", "history", "usedAt", "9999-12-31T23:30:00-00:31", "9999-12-31T23:59:59Z",
         "Bounded 1 dates to the years 1 to 9999"},
        {"route date", "savedRoutes", "createdAt", "0001-01-01T00:00:00+00:01", "0001-01-01T00:00:00Z",
         "Bounded 1 dates to the years 1 to 9999"},
    };
    for (const StoredValueCase& row : cases) {
        SCOPED_TRACE(row.name);
        QJsonObject root = minimalState();
        QJsonObject record = QLatin1StringView(row.record) == QLatin1StringView("history")       ? historyJson()
                             : QLatin1StringView(row.record) == QLatin1StringView("savedRoutes") ? routeJson()
                                                                                                 : sessionJson();
        // The tested value goes into one record, placed where the store reads it: the session as
        // an object, a history entry or route as a one-element list.
        record[QLatin1StringView(row.key)] = row.stored;
        root[QLatin1StringView(row.record)] =
            QLatin1StringView(row.record) == QLatin1StringView("session") ? QJsonValue(record) : QJsonArray{record};
        writeState(root);

        CapturedLog log("quillo.store");
        Store store(dir.path());
        EXPECT_TRUE(store.setAsidePath().isEmpty());
        EXPECT_EQ(log.lines, row.logLine ? QStringList{QString::fromLatin1(row.logLine)} : QStringList{});
        // The first save after the load goes through, and holds the bounded value.
        store.saveFavorite(placeAt(10, 10, "Added"));
        const QJsonObject saved = stateObject();
        if (saved.value("favorites").toArray().size() != 1) {
            ADD_FAILURE() << "not saved:\n" << readState().constData();
            continue;
        }
        // An Undefined expectation matches the missing key's value, so dropped values are checked
        // the same way.
        EXPECT_EQ(storedRecordValue(saved, row.record, row.key), row.loaded);
        EXPECT_EQ(log.lines.size(), row.logLine ? 1 : 0) << log.lines.join('\n').toStdString();
    }
}
