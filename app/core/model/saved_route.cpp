/*
 * Serialises a saved route with its stops and creation date, and measures it through
 * PlaceList::coordinates.
 */
#include "app/core/model/saved_route.h"

#include "app/core/model/json_fields.h"
#include "app/core/model/place_list.h"

namespace quillo {

double SavedRoute::distanceMeters() const
{
    // This measures the stops joined in list order, not any road path that RoadRouter may have
    // resolved for them.
    return Geo::length(PlaceList::coordinates(stops));
}

std::optional<QJsonObject> SavedRoute::toJson() const
{
    const auto stopArray = JsonFields::writeRecords(stops);
    const auto createdAtText = JsonFields::writeDate(createdAt);
    // A stop list or date that cannot be written makes the whole route unwritable, rather than
    // writing it without them.
    if (!stopArray || !createdAtText) {
        return std::nullopt;
    }
    return QJsonObject{
        {QLatin1StringView("id"), JsonFields::uuidText(id)},
        {QLatin1StringView("name"), name},
        {QLatin1StringView("stops"), *stopArray},
        {QLatin1StringView("createdAt"), *createdAtText},
    };
}

std::optional<SavedRoute> SavedRoute::fromJson(const QJsonValue& value)
{
    if (!value.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    const auto id = JsonFields::readUuid(object.value(QLatin1StringView("id")));
    const auto name = JsonFields::readText(object.value(QLatin1StringView("name")));
    const auto stops = JsonFields::readRecords<Place>(object.value(QLatin1StringView("stops")));
    const auto createdAt = JsonFields::readDate(object.value(QLatin1StringView("createdAt")));
    // All four keys must read, so one missing or malformed field drops the route instead of giving
    // it an empty default.
    if (!id || !name || !stops || !createdAt) {
        return std::nullopt;
    }
    return SavedRoute{*id, *name, *stops, *createdAt};
}

} // namespace quillo
