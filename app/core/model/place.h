#pragma once
// A point the user can pick, search, save, route through or send to the phone.
#include "app/core/model/geo.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>
#include <optional>

namespace quillo {

struct Place {
    QUuid id;
    QString title;
    QString subtitle;
    double latitude = 0.0;
    double longitude = 0.0;

    // A point clicked on the map: new id, "Selected location", the coordinates as "%.5f, %.5f".
    static Place picked(double latitude, double longitude);
    static Place picked(const Coordinate& coordinate) { return picked(coordinate.latitude, coordinate.longitude); }

    Coordinate coordinate() const { return {latitude, longitude}; }

    // None when a coordinate is not finite: such a number has no JSON form.
    std::optional<QJsonObject> toJson() const;
    static std::optional<Place> fromJson(const QJsonValue& value);

    friend bool operator==(const Place&, const Place&) = default;
};

// "48.85837, 2.29448" in the POSIX form, latitude first.
QString coordinateText(double latitude, double longitude);

// Both coordinates within the earth's ranges: latitude -90...90, longitude -180...180.
bool isValidCoordinate(double latitude, double longitude);

// The longest title (or subtitle, or route name) kept from a file: far more than the window shows, far less than a
// file can hold.
inline constexpr qsizetype maximumTitleLength = 1000;

// The text cut to its first `length` UTF-16 units, one fewer when the cut would split a surrogate pair.
QString boundedTitle(const QString& text, qsizetype length = maximumTitleLength);

} // namespace quillo
