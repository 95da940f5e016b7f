#pragma once
// The top-level object of state.json: what was last read or written, with optional members kept optional.
#include "app/core/model/history_entry.h"
#include "app/core/model/modes.h"
#include "app/core/model/saved_route.h"
#include "app/core/model/stored_preferences.h"
#include "app/core/model/stored_session.h"

#include <QByteArray>
#include <QJsonObject>
#include <QLatin1StringView>
#include <QList>
#include <QStringList>

namespace quillo {

struct StoreSnapshot {
    QList<Place> favorites;
    std::optional<QList<SavedRoute>> savedRoutes;
    QList<HistoryEntry> history;
    bool onboardingDone = false;
#define QUILLO_SNAPSHOT_PREFERENCE(name, Name, Type, initial, presence)                                                \
    SnapshotPreference<Type, PreferencePresence::presence> name =                                                      \
        initialSnapshotPreference<Type, PreferencePresence::presence>(initial);
    QUILLO_STORED_PREFERENCES(QUILLO_SNAPSHOT_PREFERENCE)
#undef QUILLO_SNAPSHOT_PREFERENCE
    std::optional<qint64> onboardingVersion;
    std::optional<StoredSession> session;
    // The serials of the Android phones given a test location whose removal no phone has confirmed yet, whatever
    // session is stored beside them. Absent when there is none; an older app ignores it.
    std::optional<QStringList> androidStopsOwed;

    // Each stored preference under its key.
    template <typename Visit>
    static void forEachPreference(Visit&& visit)
    {
#define QUILLO_VISIT_SNAPSHOT_PREFERENCE(name, ...) visit(QLatin1StringView(#name), &StoreSnapshot::name);
        QUILLO_STORED_PREFERENCES(QUILLO_VISIT_SNAPSHOT_PREFERENCE)
#undef QUILLO_VISIT_SNAPSHOT_PREFERENCE
    }

    // Pretty-printed, keys sorted at every level. None when a number is not finite.
    std::optional<QByteArray> encode() const;
    // The document's object (its keys sorted, as a JSON object's are). None when a number is not finite.
    std::optional<QJsonObject> toJson() const;
    // None when the text is not JSON, a required member is missing or null, or any value fails to read, except the
    // members this app added (see StoredSession::fromJson and androidStopsOwed): one of those that does not read is
    // ignored with a log line.
    static std::optional<StoreSnapshot> decode(const QByteArray& bytes);
};

} // namespace quillo
