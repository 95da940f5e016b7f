#pragma once
// Writes a route as a GPX 1.1 document with one named track.
#include "app/core/model/geo.h"

#include <QList>
#include <QString>

namespace quillo {

namespace GPXExporter {

// The whole document, ending in a line feed; coordinates as "%.6f" in the POSIX form.
QString generate(const QString& name, const QList<Coordinate>& coordinates);

} // namespace GPXExporter

} // namespace quillo
