#pragma once
// A point the user can pick, search, save, route through or send to the phone.
#include "app/model/geo.h"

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

} // namespace quillo
