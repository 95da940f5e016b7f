#include "app/model/store_snapshot.h"

#include "app/model/json_fields.h"

#include <QJsonDocument>

namespace quillo {

std::optional<QByteArray> StoreSnapshot::encode() const
{
    QJsonObject root;
    const auto favoriteArray = JsonFields::writeRecords(favorites);
    const auto historyArray = JsonFields::writeRecords(history);
    if (!favoriteArray || !historyArray) {
        return std::nullopt;
    }
    root.insert(QLatin1StringView("favorites"), *favoriteArray);
    root.insert(QLatin1StringView("history"), *historyArray);
    if (!JsonFields::putOptional(root, QLatin1StringView("savedRoutes"), savedRoutes,
                                 JsonFields::writeRecords<SavedRoute>)) {
        return std::nullopt;
    }
    root.insert(QLatin1StringView("onboardingDone"), onboardingDone);
    root.insert(QLatin1StringView("length"), enumToJson(length));
    root.insert(QLatin1StringView("customHours"), customHours);
    root.insert(QLatin1StringView("customMinutes"), customMinutes);
    if (appearance) {
        root.insert(QLatin1StringView("appearance"), enumToJson(*appearance));
    }
    if (routePathMode) {
        root.insert(QLatin1StringView("routePathMode"), enumToJson(*routePathMode));
    }
    if (naturalDrift) {
        root.insert(QLatin1StringView("naturalDrift"), *naturalDrift);
    }
    if (sidebarCollapsed) {
        root.insert(QLatin1StringView("sidebarCollapsed"), *sidebarCollapsed);
    }
    if (onboardingVersion) {
        root.insert(QLatin1StringView("onboardingVersion"), *onboardingVersion);
    }
    if (!JsonFields::putOptional(root, QLatin1StringView("session"), session,
                                 [](const StoredSession& stored) { return stored.toJson(); })) {
        return std::nullopt;
    }
    // QJsonObject keeps its keys in ascending order, so every level comes out sorted.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<StoreSnapshot> StoreSnapshot::decode(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    const auto favorites = JsonFields::readRecords<Place>(root.value(QLatin1StringView("favorites")));
    const auto history = JsonFields::readRecords<HistoryEntry>(root.value(QLatin1StringView("history")));
    const auto onboardingDone = JsonFields::readBool(root.value(QLatin1StringView("onboardingDone")));
    const auto length = enumFromJson<SessionLength>(root.value(QLatin1StringView("length")));
    const auto customHours = JsonFields::readInteger(root.value(QLatin1StringView("customHours")));
    const auto customMinutes = JsonFields::readInteger(root.value(QLatin1StringView("customMinutes")));
    if (!favorites || !history || !onboardingDone || !length || !customHours || !customMinutes) {
        return std::nullopt;
    }
    StoreSnapshot snapshot;
    snapshot.favorites = *favorites;
    snapshot.history = *history;
    snapshot.onboardingDone = *onboardingDone;
    snapshot.length = *length;
    snapshot.customHours = *customHours;
    snapshot.customMinutes = *customMinutes;
    const bool optionalsRead =
        JsonFields::readOptional(root, QLatin1StringView("savedRoutes"), JsonFields::readRecords<SavedRoute>,
                                 snapshot.savedRoutes) &&
        JsonFields::readOptional(root, QLatin1StringView("appearance"), enumFromJson<AppearanceMode>,
                                 snapshot.appearance) &&
        JsonFields::readOptional(root, QLatin1StringView("routePathMode"), enumFromJson<RoutePathMode>,
                                 snapshot.routePathMode) &&
        JsonFields::readOptional(root, QLatin1StringView("naturalDrift"), JsonFields::readBool,
                                 snapshot.naturalDrift) &&
        JsonFields::readOptional(root, QLatin1StringView("sidebarCollapsed"), JsonFields::readBool,
                                 snapshot.sidebarCollapsed) &&
        JsonFields::readOptional(root, QLatin1StringView("onboardingVersion"), JsonFields::readInteger,
                                 snapshot.onboardingVersion) &&
        JsonFields::readOptional(root, QLatin1StringView("session"), StoredSession::fromJson, snapshot.session);
    if (!optionalsRead) {
        return std::nullopt;
    }
    return snapshot;
}

} // namespace quillo
