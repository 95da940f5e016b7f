#pragma once
// A named, ordered list of stops; the first is the start.
#include "app/core/model/place.h"

#include <QDateTime>
#include <QList>

namespace quillo {

struct SavedRoute {
    QUuid id;
    QString name;
    QList<Place> stops;
    QDateTime createdAt;

    // Length of the path through the stops in order, computed anew on every call.
    double distanceMeters() const;

    std::optional<QJsonObject> toJson() const;
    static std::optional<SavedRoute> fromJson(const QJsonValue& value);

    friend bool operator==(const SavedRoute&, const SavedRoute&) = default;
};

} // namespace quillo
