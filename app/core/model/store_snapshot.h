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
    // The required preferences, at their initial value before any file was read; the optional ones absent.
    SessionLength length = InitialPreferences::length;
    qint64 customHours = InitialPreferences::customHours;
    qint64 customMinutes = InitialPreferences::customMinutes;
    std::optional<AppearanceMode> appearance;
    std::optional<RoutePathMode> routePathMode;
    std::optional<bool> naturalDrift;
    std::optional<bool> sidebarCollapsed;
    std::optional<qint64> onboardingVersion;
    std::optional<StoredSession> session;
    // The serials of the Android phones given a test location whose removal no phone has confirmed yet, whatever
    // session is stored beside them. Absent when there is none; an older app ignores it.
    std::optional<QStringList> androidStopsOwed;

    // Each stored preference under its key.
    template <typename Visit>
    static void forEachPreference(Visit&& visit)
    {
        visit(QLatin1StringView("length"), &StoreSnapshot::length);
        visit(QLatin1StringView("customHours"), &StoreSnapshot::customHours);
        visit(QLatin1StringView("customMinutes"), &StoreSnapshot::customMinutes);
        visit(QLatin1StringView("appearance"), &StoreSnapshot::appearance);
        visit(QLatin1StringView("routePathMode"), &StoreSnapshot::routePathMode);
        visit(QLatin1StringView("naturalDrift"), &StoreSnapshot::naturalDrift);
        visit(QLatin1StringView("sidebarCollapsed"), &StoreSnapshot::sidebarCollapsed);
    }

    // Pretty-printed, keys sorted at every level. None when a number is not finite.
    std::optional<QByteArray> encode() const;
    // The document's object (its keys sorted, as a JSON object's are). None when a number is not finite.
    std::optional<QJsonObject> toJson() const;
    // None when the text is not JSON, a required member is missing or null, or any value fails to read, except the
    // members this app added (see StoredSession::fromJson and androidStopsOwed): one of those that does not read is
    // ignored with a log line. Of the history only the first historyEntryLimit entries, the newest, are read.
    static std::optional<StoreSnapshot> decode(const QByteArray& bytes);
};

} // namespace quillo
