/*
 * Converts the stored live session to and from its JSON object in the state file. toJson always
 * writes place, startedAt, deviceName and iosVersion, writes the other members only when set, and
 * writes ending only when true. A place, date or number that cannot be written makes the whole
 * record none. fromJson requires the same four members and rejects the record when any optional
 * member of the first form fails to read. It reads udid, platform and ending tolerantly, so a
 * value it cannot read leaves them unset.
 */
#include "app/core/model/stored_session.h"

#include "app/core/model/json_fields.h"

namespace quillo {

std::optional<QJsonObject> StoredSession::toJson() const
{
    const auto placeObject = place.toJson();
    const auto startedAtText = JsonFields::writeDate(startedAt);
    // Either failure makes the whole record none, so a session is never written without its place
    // or start.
    if (!placeObject || !startedAtText) {
        return std::nullopt;
    }
    // deviceName and iosVersion are written even when empty, because fromJson requires both keys.
    QJsonObject object{
        {QLatin1StringView("place"), *placeObject},
        {QLatin1StringView("startedAt"), *startedAtText},
        {QLatin1StringView("deviceName"), deviceName},
        {QLatin1StringView("iosVersion"), iosVersion},
    };
    // motion is written verbatim, with no check against the values the app model uses.
    if (motion) {
        object.insert(QLatin1StringView("motion"), *motion);
    }
    if (pace) {
        object.insert(QLatin1StringView("pace"), enumToJson(*pace));
    }
    if (udid) {
        object.insert(QLatin1StringView("udid"), *udid);
    }
    if (platform) {
        object.insert(QLatin1StringView("platform"), enumToJson(*platform));
    }
    // A false ending leaves no key, which fromJson reads back as false.
    if (ending) {
        object.insert(QLatin1StringView("ending"), true);
    }
    // Evaluated in order and stopped at the first failure, such as a non-finite bearing, and the
    // whole record is then none.
    const bool optionalsWritten =
        JsonFields::putOptional(object, QLatin1StringView("expiresAt"), expiresAt, JsonFields::writeDate) &&
        JsonFields::putOptional(object, QLatin1StringView("stops"), stops, JsonFields::writeRecords<Place>) &&
        JsonFields::putOptional(object, QLatin1StringView("paceMetersPerSecond"), paceMetersPerSecond,
                                JsonFields::writeNumber) &&
        JsonFields::putOptional(object, QLatin1StringView("traveledMeters"), traveledMeters, JsonFields::writeNumber) &&
        JsonFields::putOptional(object, QLatin1StringView("bearing"), bearing, JsonFields::writeNumber);
    if (!optionalsWritten) {
        return std::nullopt;
    }
    return object;
}

std::optional<StoredSession> StoredSession::fromJson(const QJsonValue& value)
{
    // Anything other than a JSON object gives no session.
    if (!value.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    const auto place = Place::fromJson(object.value(QLatin1StringView("place")));
    const auto startedAt = JsonFields::readDate(object.value(QLatin1StringView("startedAt")));
    const auto deviceName = JsonFields::readText(object.value(QLatin1StringView("deviceName")));
    const auto iosVersion = JsonFields::readText(object.value(QLatin1StringView("iosVersion")));
    // Any of the four required members missing or unreadable rejects the whole session.
    if (!place || !startedAt || !deviceName || !iosVersion) {
        return std::nullopt;
    }
    StoredSession session;
    session.place = *place;
    session.startedAt = *startedAt;
    session.deviceName = *deviceName;
    session.iosVersion = *iosVersion;
    // These optional members of the first form are strict: one that is present but unreadable
    // rejects the session.
    const bool optionalsRead =
        JsonFields::readOptional(object, QLatin1StringView("expiresAt"), JsonFields::readDate, session.expiresAt) &&
        JsonFields::readOptional(object, QLatin1StringView("motion"), JsonFields::readText, session.motion) &&
        JsonFields::readOptional(object, QLatin1StringView("stops"), JsonFields::readRecords<Place>, session.stops) &&
        JsonFields::readOptional(object, QLatin1StringView("pace"), enumFromJson<TravelPace>, session.pace) &&
        JsonFields::readOptional(object, QLatin1StringView("paceMetersPerSecond"), JsonFields::readNumber,
                                 session.paceMetersPerSecond) &&
        JsonFields::readOptional(object, QLatin1StringView("traveledMeters"), JsonFields::readNumber,
                                 session.traveledMeters) &&
        JsonFields::readOptional(object, QLatin1StringView("bearing"), JsonFields::readNumber, session.bearing);
    if (!optionalsRead) {
        return std::nullopt;
    }
    // Members this app added to the record: whatever a later version writes there costs the file nothing.
    JsonFields::readTolerantly(object, QLatin1StringView("udid"), JsonFields::readText, session.udid);
    JsonFields::readTolerantly(object, QLatin1StringView("platform"), enumFromJson<DevicePlatform>, session.platform);
    // ending is read into an optional first, so a missing or unreadable key becomes false rather
    // than failing the record.
    std::optional<bool> ending;
    JsonFields::readTolerantly(object, QLatin1StringView("ending"), JsonFields::readBool, ending);
    session.ending = ending.value_or(false);
    return session;
}

} // namespace quillo
