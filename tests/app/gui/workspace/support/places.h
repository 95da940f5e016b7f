#pragma once
// A place to select or run at, for the rules' tests.
#include "app/core/model/place.h"

#include <QUuid>

namespace quillo::testing {

inline Place placeAt(const QString& title, double latitude, double longitude)
{
    return Place{QUuid::createUuid(), title, QString(), latitude, longitude};
}

inline Place placeAt(double latitude, double longitude)
{
    return placeAt(QStringLiteral("Spot"), latitude, longitude);
}

} // namespace quillo::testing
