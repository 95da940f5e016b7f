/*
 * Formats, checks, trims and serialises single points. picked labels a map click with its own
 * coordinateText, and toJson and fromJson use the same five keys, so what one writes the other
 * reads.
 */
#include "app/core/model/place.h"

#include "app/core/model/json_fields.h"
#include "common/posix_number.h"

#include <algorithm>
#include <cmath>

namespace quillo {

QString coordinateText(double latitude, double longitude)
{
    return QString::fromStdString(quillo::formatFixed(latitude, 5) + ", " + quillo::formatFixed(longitude, 5));
}

bool isValidCoordinate(double latitude, double longitude)
{
    // A NaN coordinate fails both comparisons and counts as invalid; the bounds themselves, such
    // as latitude 90, are accepted.
    return std::fabs(latitude) <= 90.0 && std::fabs(longitude) <= 180.0;
}

QString boundedTitle(const QString& text, qsizetype length)
{
    if (text.size() <= length) {
        return text;
    }
    // A negative length keeps nothing.
    qsizetype kept = std::max<qsizetype>(length, 0);
    // Here kept is below text.size(), so at(kept) is in range: with length 3 and an emoji in units
    // 2 and 3, the cut would split it, so only 2 units are kept.
    if (kept > 0 && text.at(kept - 1).isHighSurrogate() && text.at(kept).isLowSurrogate()) {
        --kept;
    }
    return text.left(kept);
}

Place Place::picked(double latitude, double longitude)
{
    return Place{QUuid::createUuid(), QStringLiteral("Selected location"), coordinateText(latitude, longitude),
                 latitude, longitude};
}

std::optional<QJsonObject> Place::toJson() const
{
    // JSON numbers cannot hold NaN or infinity, so such a place is not written at all.
    if (!std::isfinite(latitude) || !std::isfinite(longitude)) {
        return std::nullopt;
    }
    return QJsonObject{
        {QLatin1StringView("id"), JsonFields::uuidText(id)}, {QLatin1StringView("title"), title},
        {QLatin1StringView("subtitle"), subtitle},           {QLatin1StringView("latitude"), latitude},
        {QLatin1StringView("longitude"), longitude},
    };
}

std::optional<Place> Place::fromJson(const QJsonValue& value)
{
    if (!value.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    const auto id = JsonFields::readUuid(object.value(QLatin1StringView("id")));
    const auto title = JsonFields::readText(object.value(QLatin1StringView("title")));
    const auto subtitle = JsonFields::readText(object.value(QLatin1StringView("subtitle")));
    const auto latitude = JsonFields::readNumber(object.value(QLatin1StringView("latitude")));
    const auto longitude = JsonFields::readNumber(object.value(QLatin1StringView("longitude")));
    // One absent or unreadable field drops the whole place rather than filling in a default.
    if (!id || !title || !subtitle || !latitude || !longitude) {
        return std::nullopt;
    }
    return Place{*id, *title, *subtitle, *latitude, *longitude};
}

} // namespace quillo
