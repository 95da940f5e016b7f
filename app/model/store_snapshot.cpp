/*
 * Turns the app's stored state to JSON bytes and back. encode writes the favorites, history,
 * session-length choice, custom hours and minutes and onboarding flag, then every optional
 * preference, the saved routes, the onboarding version and the session, each only when present.
 * decode requires the fixed fields and rejects the whole snapshot if any of them, or any optional
 * field that is present, cannot be read. forEachOptionalPreference lists the optional preferences
 * once, so both directions cover the same keys.
 */
#include "app/model/store_snapshot.h"

#include "app/model/json_fields.h"

#include <QJsonDocument>

#include <type_traits>

namespace quillo {

namespace {

// A preference's JSON form: a Boolean, or the case name of a mode.
template <typename T>
std::optional<QJsonValue> writePreference(const T& value)
{
    // Boolean preferences go in as JSON Booleans; every other type is an enumeration written by
    // its case name.
    if constexpr (std::is_same_v<T, bool>) {
        return QJsonValue(value);
    } else {
        return enumToJson(value);
    }
}

template <typename T>
std::optional<T> readPreference(const QJsonValue& value)
{
    if constexpr (std::is_same_v<T, bool>) {
        return JsonFields::readBool(value);
    } else {
        return enumFromJson<T>(value);
    }
}

} // namespace

std::optional<QByteArray> StoreSnapshot::encode() const
{
    QJsonObject root;
    const auto favoriteArray = JsonFields::writeRecords(favorites);
    const auto historyArray = JsonFields::writeRecords(history);
    // A record that cannot be written, such as a place with a non-finite coordinate, fails the
    // whole encode rather than dropping that record.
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
    forEachOptionalPreference([&](QLatin1StringView key, auto member) {
        // Here the result of putOptional is not checked, unlike the saved routes and session
        // around it.
        JsonFields::putOptional(root, key, this->*member, [](const auto& value) { return writePreference(value); });
    });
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
    // Malformed JSON and a top-level array or scalar are both refused.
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
    // Any one of these six missing or of the wrong type rejects the whole file.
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
    bool preferencesRead = true;
    forEachOptionalPreference([&](QLatin1StringView key, auto member) {
        using T = typename std::remove_reference_t<decltype(snapshot.*member)>::value_type;
        // Once one preference fails, the && skips reading the rest, and the snapshot is rejected
        // below.
        preferencesRead = preferencesRead && JsonFields::readOptional(root, key, readPreference<T>, snapshot.*member);
    });
    // The chain stops at the first field that fails, and any failure rejects the snapshot.
    const bool optionalsRead =
        preferencesRead &&
        JsonFields::readOptional(root, QLatin1StringView("savedRoutes"), JsonFields::readRecords<SavedRoute>,
                                 snapshot.savedRoutes) &&
        JsonFields::readOptional(root, QLatin1StringView("onboardingVersion"), JsonFields::readInteger,
                                 snapshot.onboardingVersion) &&
        JsonFields::readOptional(root, QLatin1StringView("session"), StoredSession::fromJson, snapshot.session);
    if (!optionalsRead) {
        return std::nullopt;
    }
    return snapshot;
}

} // namespace quillo
