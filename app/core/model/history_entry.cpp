/*
 * Converts a history entry to and from a JSON object with the keys "id", "place" and "usedAt".
 */
#include "app/core/model/history_entry.h"

#include "app/core/model/json_fields.h"

namespace quillo {

std::optional<QJsonObject> HistoryEntry::toJson() const
{
    const auto placeObject = place.toJson();
    const auto usedAtText = JsonFields::writeDate(usedAt);
    // A place or time that cannot be written drops the whole entry, so no partial object is
    // written.
    if (!placeObject || !usedAtText) {
        return std::nullopt;
    }
    return QJsonObject{
        {QLatin1StringView("id"), JsonFields::uuidText(id)},
        {QLatin1StringView("place"), *placeObject},
        {QLatin1StringView("usedAt"), *usedAtText},
    };
}

std::optional<HistoryEntry> HistoryEntry::fromJson(const QJsonValue& value)
{
    if (!value.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    const auto id = JsonFields::readUuid(object.value(QLatin1StringView("id")));
    const auto place = Place::fromJson(object.value(QLatin1StringView("place")));
    const auto usedAt = JsonFields::readDate(object.value(QLatin1StringView("usedAt")));
    // A missing or malformed field rejects the whole entry, and any other keys are ignored.
    if (!id || !place || !usedAt) {
        return std::nullopt;
    }
    return HistoryEntry{*id, *place, *usedAt};
}

} // namespace quillo
