/*
 * Turns a stored session into a JSON object and back. Four keys are required (place, startedAt,
 * deviceName, iosVersion), and a missing or invalid one fails the read. Each optional key is
 * written only when its field is set. On reading, an absent or null optional key leaves its field
 * empty, but a present value of the wrong form fails the whole record. Writing fails as a whole
 * when the place, any stop or any number cannot be written.
 */
#include "macos/model/stored_session.h"

#include "macos/model/json_fields.h"
#include "macos/model/place_list.h"

#include <cmath>

namespace {

// An optional key: absent or null gives an empty field; any other value must read, or the record fails.
template <typename T, typename Reader>
bool readOptional(const QJsonObject& object, QLatin1StringView key, Reader reader, std::optional<T>& field)
{
    // Absent or null is not an error: the field ends empty and reading goes on.
    if (JsonFields::isAbsent(object, key)) {
        field.reset();
        return true;
    }
    auto value = reader(object.value(key));
    // A present but unreadable value, such as "bearing": "north", fails the record instead of
    // being silently dropped.
    if (!value) {
        return false;
    }
    field = std::move(*value);
    return true;
}

bool putOptionalNumber(QJsonObject& object, QLatin1StringView key, const std::optional<double>& number)
{
    if (!number) {
        return true;
    }
    // JSON has no form for NaN or infinity, so such a number fails the write instead of being
    // saved in a form readNumber would never accept back.
    if (!std::isfinite(*number)) {
        return false;
    }
    object.insert(key, *number);
    return true;
}

} // namespace

std::optional<QJsonObject> StoredSession::toJson() const
{
    const auto placeObject = place.toJson();
    if (!placeObject) {
        return std::nullopt;
    }
    QJsonObject object {
        { QLatin1StringView("place"), *placeObject },
        { QLatin1StringView("startedAt"), JsonFields::dateText(startedAt) },
        { QLatin1StringView("deviceName"), deviceName },
        { QLatin1StringView("iosVersion"), iosVersion },
    };
    if (expiresAt) {
        object.insert(QLatin1StringView("expiresAt"), JsonFields::dateText(*expiresAt));
    }
    if (motion) {
        object.insert(QLatin1StringView("motion"), *motion);
    }
    if (stops) {
        // One stop that cannot be written fails the whole session, as PlaceList::toJson is all or
        // nothing.
        const auto stopArray = PlaceList::toJson(*stops);
        if (!stopArray) {
            return std::nullopt;
        }
        object.insert(QLatin1StringView("stops"), *stopArray);
    }
    if (pace) {
        object.insert(QLatin1StringView("pace"), enumToJson(*pace));
    }
    // The || chain stops at the first non-finite number; the partly filled object is then
    // discarded.
    if (!putOptionalNumber(object, QLatin1StringView("paceMetersPerSecond"), paceMetersPerSecond)
        || !putOptionalNumber(object, QLatin1StringView("traveledMeters"), traveledMeters)
        || !putOptionalNumber(object, QLatin1StringView("bearing"), bearing)) {
        return std::nullopt;
    }
    return object;
}

std::optional<StoredSession> StoredSession::fromJson(const QJsonValue& value)
{
    if (!value.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    const auto place = Place::fromJson(object.value(QLatin1StringView("place")));
    const auto startedAt = JsonFields::readDate(object.value(QLatin1StringView("startedAt")));
    const auto deviceName = JsonFields::readText(object.value(QLatin1StringView("deviceName")));
    const auto iosVersion = JsonFields::readText(object.value(QLatin1StringView("iosVersion")));
    if (!place || !startedAt || !deviceName || !iosVersion) {
        return std::nullopt;
    }
    StoredSession session;
    session.place = *place;
    session.startedAt = *startedAt;
    session.deviceName = *deviceName;
    session.iosVersion = *iosVersion;
    // The && chain stops at the first failing key, so later fields stay unread; for example,
    // "expiresAt": null leaves expiresAt empty and reading goes on.
    const bool optionalsRead
        = readOptional(object, QLatin1StringView("expiresAt"), JsonFields::readDate, session.expiresAt)
        && readOptional(object, QLatin1StringView("motion"), JsonFields::readText, session.motion)
        && readOptional(object, QLatin1StringView("stops"), PlaceList::fromJson, session.stops)
        && readOptional(object, QLatin1StringView("pace"), enumFromJson<TravelPace>, session.pace)
        && readOptional(object, QLatin1StringView("paceMetersPerSecond"), JsonFields::readNumber,
                        session.paceMetersPerSecond)
        && readOptional(object, QLatin1StringView("traveledMeters"), JsonFields::readNumber, session.traveledMeters)
        && readOptional(object, QLatin1StringView("bearing"), JsonFields::readNumber, session.bearing);
    if (!optionalsRead) {
        return std::nullopt;
    }
    return session;
}
