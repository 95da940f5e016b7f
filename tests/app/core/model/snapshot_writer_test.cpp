// The state file's writer keeps the text of the long lists between saves: whatever the store saves in turn, each
// document is byte for byte what encoding the snapshot afresh gives.
#include "app/core/model/json_fields.h"
#include "app/core/model/snapshot_writer.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace quillo;

namespace {

// Titles hold a non-ASCII middle dot and embedded quotes, so the writer must escape and encode
// them exactly as encode() does; the coordinates differ with each number.
Place placeNumbered(int number)
{
    return Place{QUuid::createUuid(), QStringLiteral("Place %1 · \"quoted\"").arg(number), QStringLiteral("Somewhere"),
                 40 + number * 0.001, 2 + number * 0.002};
}

// Builds long lists (30 favourites, 4 routes of 5 stops, 10 history entries) and a session, all
// with fresh ids on each call, so replacing the snapshot with another call's result changes every
// id.
StoreSnapshot fullSnapshot()
{
    const QDateTime when = *JsonFields::parseDate(u"2026-03-01T09:00:00Z");
    StoreSnapshot snapshot;
    for (int i = 0; i < 30; ++i) {
        snapshot.favorites.append(placeNumbered(i));
    }
    QList<SavedRoute> routes;
    for (int r = 0; r < 4; ++r) {
        SavedRoute route{QUuid::createUuid(), QStringLiteral("Route %1").arg(r), {}, when};
        for (int s = 0; s < 5; ++s) {
            route.stops.append(placeNumbered(100 + r * 5 + s));
        }
        routes.append(route);
    }
    snapshot.savedRoutes = routes;
    for (int i = 0; i < 10; ++i) {
        // Each entry's time is a minute earlier than the one before, giving a newest-first list.
        snapshot.history.append(HistoryEntry{QUuid::createUuid(), placeNumbered(200 + i), when.addSecs(-60 * i)});
    }
    snapshot.onboardingDone = true;
    snapshot.onboardingVersion = 2;
    snapshot.session = StoredSession{placeNumbered(7),
                                     when,
                                     when.addSecs(3600),
                                     QStringLiteral("iPhone"),
                                     QStringLiteral("18.2"),
                                     QStringLiteral("route"),
                                     routes.front().stops,
                                     TravelPace::walk,
                                     1.4,
                                     12.5,
                                     std::nullopt,
                                     std::nullopt,
                                     std::nullopt,
                                     false};
    return snapshot;
}

TEST(SnapshotWriter, EachDocumentIsWhatEncodingTheSnapshotAfreshGives)
{
    struct Save {
        const char* what;
        std::function<void(StoreSnapshot&)> change;
    };
    // The saves run in order on one snapshot, each change building on the previous. The cases are:
    // nothing changed, one field, an inserted element, a moved nested value, a member removed, a
    // member returned empty, lists emptied, and then a wholly new state.
    const Save saves[] = {
        {"a full state", [](StoreSnapshot&) {}},
        {"the same again", [](StoreSnapshot&) {}},
        {"a session step", [](StoreSnapshot& s) { s.session->traveledMeters = 17.0; }},
        {"a favourite renamed", [](StoreSnapshot& s) { s.favorites[3].title = QStringLiteral("Renamed"); }},
        {"a history entry more",
         [](StoreSnapshot& s) {
             s.history.prepend(HistoryEntry{QUuid::createUuid(), placeNumbered(999),
                                            *JsonFields::parseDate(u"2026-03-02T10:00:00Z")});
         }},
        {"a saved route's stop moved", [](StoreSnapshot& s) { (*s.savedRoutes)[1].stops[2].latitude = 12.25; }},
        {"no session", [](StoreSnapshot& s) { s.session.reset(); }},
        {"no saved routes member", [](StoreSnapshot& s) { s.savedRoutes.reset(); }},
        {"saved routes back, empty", [](StoreSnapshot& s) { s.savedRoutes = QList<SavedRoute>{}; }},
        {"empty lists",
         [](StoreSnapshot& s) {
             s.favorites.clear();
             s.history.clear();
         }},
        {"the full state again", [](StoreSnapshot& s) { s = fullSnapshot(); }},
    };
    // One writer across all saves, so each save meets whatever text the writer kept from the save
    // before.
    SnapshotWriter writer;
    StoreSnapshot snapshot = fullSnapshot();
    // The expected bytes come from encode() on the same state, so any stale text the writer reuses
    // shows as a mismatch tagged with the step's name.
    for (const Save& save : saves) {
        save.change(snapshot);
        const std::optional<QByteArray> expected = snapshot.encode();
        ASSERT_TRUE(expected) << save.what;
        EXPECT_EQ(writer.write(snapshot), expected) << save.what;
    }
}

TEST(SnapshotWriter, ANumberThatIsNotFiniteWritesNothingAndTheNextSaveRecovers)
{
    SnapshotWriter writer;
    StoreSnapshot snapshot = fullSnapshot();
    ASSERT_TRUE(writer.write(snapshot));
    // A NaN latitude cannot be encoded, so write returns nothing. Restoring a finite value must
    // then give a complete, correct document again, whatever the writer kept from the failed
    // attempt.
    snapshot.favorites[0].latitude = std::nan("");
    EXPECT_FALSE(writer.write(snapshot));
    snapshot.favorites[0].latitude = 1.5;
    EXPECT_EQ(writer.write(snapshot), snapshot.encode());
}

} // namespace
