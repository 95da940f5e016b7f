/*
 * Converts a StoreSnapshot to and from the state file's JSON text. encode goes through toJson,
 * which always writes the required members and writes optional ones only when present; a record
 * that cannot be written, such as one with a number that is not finite, makes the whole document
 * none. decode requires favorites, history and onboardingDone, and reads each preference through
 * forEachPreference. It rejects the file when any member other than androidStopsOwed fails to
 * read. PreferenceMember tells both loops whether a preference's member is optional, and the two
 * helpers pick its JSON form by type.
 */
#include "app/core/model/store_snapshot.h"

#include "app/core/model/android_stops_owed.h"
#include "app/core/model/json_fields.h"
#include "app/core/model/long_history.h"

#include <QJsonDocument>

#include <type_traits>

namespace quillo {

namespace {

// A preference's JSON form: a Boolean, an integer, or the case name of a mode.
template <typename T>
QJsonValue writePreference(const T& value)
{
    // Booleans and integers go in as plain JSON values. Every other preference type that
    // forEachPreference visits is a mode enum, written by its case name.
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, qint64>) {
        return QJsonValue(value);
    } else {
        return enumToJson(value);
    }
}

// Mirrors writePreference by type. It gives none when that type's reader rejects the value.
template <typename T>
std::optional<T> readPreference(const QJsonValue& value)
{
    if constexpr (std::is_same_v<T, bool>) {
        return JsonFields::readBool(value);
    } else if constexpr (std::is_same_v<T, qint64>) {
        return JsonFields::readInteger(value);
    } else {
        return enumFromJson<T>(value);
    }
}

// A snapshot member's preference type, and whether its key may be absent.
template <typename Member>
struct PreferenceMember {
    using Value = Member;
    // A plain member is a required preference, so its key must be in the file.
    static constexpr bool mayBeAbsent = false;
};

template <typename T>
struct PreferenceMember<std::optional<T>> {
    using Value = T;
    // An optional member's preference type is the wrapped T, and its key may be left out.
    static constexpr bool mayBeAbsent = true;
};

} // namespace

std::optional<QByteArray> StoreSnapshot::encode() const
{
    const std::optional<QJsonObject> root = toJson();
    // No partial document is produced: a failure in toJson means nothing is written.
    if (!root) {
        return std::nullopt;
    }
    // QJsonObject keeps its keys in ascending order, so every level comes out sorted.
    return QJsonDocument(*root).toJson(QJsonDocument::Indented);
}

std::optional<QJsonObject> StoreSnapshot::toJson() const
{
    QJsonObject root;
    const auto favoriteArray = JsonFields::writeRecords(favorites);
    const auto historyArray = JsonFields::writeRecords(history);
    // favorites and history are always written, even when empty.
    if (!favoriteArray || !historyArray) {
        return std::nullopt;
    }
    root.insert(QLatin1StringView("favorites"), *favoriteArray);
    root.insert(QLatin1StringView("history"), *historyArray);
    // savedRoutes has a key only when present. A route that cannot be written makes the whole
    // document none.
    if (!JsonFields::putOptional(root, QLatin1StringView("savedRoutes"), savedRoutes,
                                 JsonFields::writeRecords<SavedRoute>)) {
        return std::nullopt;
    }
    root.insert(QLatin1StringView("onboardingDone"), onboardingDone);
    // this->*member reads the member that forEachPreference hands over by pointer. The trait sends
    // optional preferences through putOptional, so an absent one has no key. length, customHours
    // and customMinutes are always written.
    forEachPreference([&](QLatin1StringView key, auto member) {
        const auto& value = this->*member;
        if constexpr (PreferenceMember<std::remove_cvref_t<decltype(value)>>::mayBeAbsent) {
            // putOptional expects a writer that returns an optional, so writePreference, which
            // cannot fail, is wrapped.
            JsonFields::putOptional(root, key, value,
                                    [](const auto& present) { return std::optional(writePreference(present)); });
        } else {
            root.insert(key, writePreference(value));
        }
    });
    // onboardingVersion has a key only when set. androidStopsOwed below follows the same rule.
    if (onboardingVersion) {
        root.insert(QLatin1StringView("onboardingVersion"), *onboardingVersion);
    }
    // A stored session that cannot be written, such as one with a non-finite number, makes the
    // whole document none.
    if (!JsonFields::putOptional(root, QLatin1StringView("session"), session,
                                 [](const StoredSession& stored) { return stored.toJson(); })) {
        return std::nullopt;
    }
    if (androidStopsOwed) {
        root.insert(QLatin1StringView("androidStopsOwed"), QJsonArray::fromStringList(*androidStopsOwed));
    }
    return root;
}

std::optional<StoreSnapshot> StoreSnapshot::decode(const QByteArray& bytes)
{
    QJsonParseError error;
    // The history cut is applied to the raw text before parsing. A parse error, or a top level
    // that is not an object, rejects the file.
    const QJsonDocument document = QJsonDocument::fromJson(withHistoryCut(bytes, historyEntryLimit), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    const auto favorites = JsonFields::readRecords<Place>(root.value(QLatin1StringView("favorites")));
    // The newest entries, as many as the history keeps: a file written past that (by another program, or by hand)
    // costs the start and every later save nothing for the entries no screen would show.
    const auto history =
        JsonFields::readFirstRecords<HistoryEntry>(root.value(QLatin1StringView("history")), historyEntryLimit);
    const auto onboardingDone = JsonFields::readBool(root.value(QLatin1StringView("onboardingDone")));
    // Any one of the three required members failing to read rejects the whole snapshot.
    if (!favorites || !history || !onboardingDone) {
        return std::nullopt;
    }
    StoreSnapshot snapshot;
    snapshot.favorites = *favorites;
    snapshot.history = *history;
    snapshot.onboardingDone = *onboardingDone;
    // Collects the preferences' results across the loop. Because && short-circuits, after one
    // failure the later optional preferences are not read at all, since the snapshot is rejected
    // anyway.
    bool preferencesRead = true;
    forEachPreference([&](QLatin1StringView key, auto member) {
        auto& field = snapshot.*member;
        using Member = PreferenceMember<std::remove_cvref_t<decltype(field)>>;
        if constexpr (Member::mayBeAbsent) {
            preferencesRead =
                preferencesRead && JsonFields::readOptional(root, key, readPreference<typename Member::Value>, field);
        } else {
            // A required preference that does not read keeps its initial value in the field.
            // preferencesRead still turns false, so the snapshot is rejected further down.
            const auto value = readPreference<typename Member::Value>(root.value(key));
            preferencesRead = preferencesRead && value.has_value();
            field = value.value_or(field);
        }
    });
    // Evaluated in order and stopped at the first failure. A session whose own required members
    // fail to read rejects the whole file here.
    const bool everythingRead =
        preferencesRead &&
        JsonFields::readOptional(root, QLatin1StringView("savedRoutes"), JsonFields::readRecords<SavedRoute>,
                                 snapshot.savedRoutes) &&
        JsonFields::readOptional(root, QLatin1StringView("onboardingVersion"), JsonFields::readInteger,
                                 snapshot.onboardingVersion) &&
        JsonFields::readOptional(root, QLatin1StringView("session"), StoredSession::fromJson, snapshot.session);
    if (!everythingRead) {
        return std::nullopt;
    }
    // Read only after everything else succeeded, and tolerantly: an unreadable list leaves the
    // member absent instead of rejecting the file.
    JsonFields::readTolerantly(root, QLatin1StringView("androidStopsOwed"), readAndroidStopsOwed,
                               snapshot.androidStopsOwed);
    return snapshot;
}

} // namespace quillo
