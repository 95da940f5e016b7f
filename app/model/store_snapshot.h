#pragma once
// The top-level object of state.json: what was last read or written, with optional members kept optional.
#include "app/model/history_entry.h"
#include "app/model/modes.h"
#include "app/model/saved_route.h"
#include "app/model/stored_session.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QList>

namespace quillo {

struct StoreSnapshot {
    QList<Place> favorites;
    std::optional<QList<SavedRoute>> savedRoutes;
    QList<HistoryEntry> history;
    bool onboardingDone = false;
    SessionLength length = SessionLength::oneHour;
    qint64 customHours = 1;
    qint64 customMinutes = 0;
    std::optional<AppearanceMode> appearance;
    std::optional<RoutePathMode> routePathMode;
    std::optional<bool> naturalDrift;
    std::optional<bool> sidebarCollapsed;
    std::optional<qint64> onboardingVersion;
    std::optional<StoredSession> session;

    // The preferences a file may lack, each under its key; a new one is a member above and a line here.
    template <typename Visit>
    static void forEachOptionalPreference(Visit&& visit)
    {
        visit(QLatin1StringView("appearance"), &StoreSnapshot::appearance);
        visit(QLatin1StringView("routePathMode"), &StoreSnapshot::routePathMode);
        visit(QLatin1StringView("naturalDrift"), &StoreSnapshot::naturalDrift);
        visit(QLatin1StringView("sidebarCollapsed"), &StoreSnapshot::sidebarCollapsed);
    }

    // Pretty-printed, keys sorted at every level. None when a number is not finite.
    std::optional<QByteArray> encode() const;
    // None when the text is not JSON, a required member is missing or null, or any value fails to read.
    static std::optional<StoreSnapshot> decode(const QByteArray& bytes);
};

} // namespace quillo
