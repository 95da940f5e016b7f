/*
 * Builds a GPX 1.1 document holding one named track with one segment. Each coordinate becomes a
 * trkpt in the given order.
 */
#include "app/core/model/gpx_exporter.h"

#include "common/posix_number.h"

#include <string>

namespace quillo {

namespace GPXExporter {

QString generate(const QString& name, const QList<Coordinate>& coordinates)
{
    QString escaped = name;
    // The ampersand is replaced first, so the "&" added by the later replacements is not escaped a
    // second time.
    escaped.replace(QLatin1Char('&'), QLatin1StringView("&amp;"))
        .replace(QLatin1Char('<'), QLatin1StringView("&lt;"))
        .replace(QLatin1Char('>'), QLatin1StringView("&gt;"));

    std::string points;
    // The reserve allows about 48 bytes for each point line.
    points.reserve(static_cast<size_t>(coordinates.size()) * 48);
    for (const Coordinate& c : coordinates) {
        points += "      <trkpt lat=\"";
        // Six decimals in the POSIX form, so 48.8584 is written "48.858400" whatever the locale.
        points += quillo::formatFixed(c.latitude, 6);
        points += "\" lon=\"";
        points += quillo::formatFixed(c.longitude, 6);
        points += "\" />\n";
    }
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<gpx version=\"1.1\" creator=\"Quillo\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
                          "  <trk>\n"
                          "    <name>") +
           escaped +
           QStringLiteral("</name>\n"
                          "    <trkseg>\n") +
           QString::fromStdString(points) +
           QStringLiteral("    </trkseg>\n"
                          "  </trk>\n"
                          "</gpx>\n");
}

} // namespace GPXExporter

} // namespace quillo
