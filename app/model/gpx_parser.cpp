/*
 * Reads a GPX track, route or waypoint file into a list of places. run drives a streaming XML
 * reader and hands start tags, text and end tags to a fresh GPXParser, which keeps accepted points
 * with valid coordinates and attaches any name element read inside a point. places then thins the
 * points to at most maximumStops, spread evenly along the list, and titles the unnamed ones by
 * their position. A file that cannot be opened or parsed from the start gives an empty list.
 */
#include "app/model/gpx_parser.h"

#include "common/posix_number.h"

#include <QFile>
#include <QXmlStreamReader>
#include <cmath>

namespace {

// Element names are compared without regard to letter case, as the lower-cased name.
bool isNamed(QStringView name, QLatin1StringView lowered)
{
    // Qualified names are compared as written, so a prefixed name such as "gpx:trkpt" does not
    // match.
    return name.compare(lowered, Qt::CaseInsensitive) == 0;
}

bool isPointElement(QStringView name)
{
    return isNamed(name, QLatin1StringView("trkpt")) || isNamed(name, QLatin1StringView("rtept")) ||
           isNamed(name, QLatin1StringView("wpt"));
}

// The whole text must be a finite number in the POSIX form: no spaces, no decimal comma, nothing after it.
std::optional<double> readCoordinateNumber(QStringView text)
{
    // Empty text and text longer than the buffer are refused before copying.
    if (text.isEmpty() || text.size() > 64) {
        return std::nullopt;
    }
    char buffer[64] = {};
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Any non-ASCII character refuses the number, so only plain ASCII reaches the parser.
        if (c > 0x7f) {
            return std::nullopt;
        }
        buffer[i] = static_cast<char>(c);
    }
    return quillo::parseFiniteDouble(std::string_view(buffer, static_cast<size_t>(text.size())));
}

} // namespace

QList<Place> GPXParser::parse(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // Streaming from the file keeps a long track's memory to the points themselves.
    QXmlStreamReader reader(&file);
    return run(reader);
}

QList<Place> GPXParser::parseBytes(const QByteArray& bytes)
{
    QXmlStreamReader reader(bytes);
    return run(reader);
}

QList<Place> GPXParser::run(QXmlStreamReader& reader)
{
    GPXParser handler;
    // With namespace processing off, qualified names keep any prefix exactly as the file writes
    // it.
    reader.setNamespaceProcessing(false);
    // The reader stops at the first error; whatever was accepted until then is used.
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            // Only point elements read attributes; skipping the copy for the rest keeps long tracks fast.
            handler.startElement(reader.qualifiedName(),
                                 isPointElement(reader.qualifiedName()) ? reader.attributes() : QXmlStreamAttributes());
            break;
        case QXmlStreamReader::Characters:
            // CDATA sections are not handed on, so a name written as CDATA is not captured.
            if (!reader.isCDATA()) {
                handler.characters(reader.text());
            }
            break;
        case QXmlStreamReader::EndElement:
            handler.endElement(reader.qualifiedName());
            break;
        default:
            break;
        }
    }
    // Results come from whatever points were accepted before the end or the first error.
    return handler.places();
}

void GPXParser::startElement(QStringView qualifiedName, const QXmlStreamAttributes& attributes)
{
    if (isPointElement(qualifiedName)) {
        // A point missing either coordinate, or with one out of range or unparsable, is dropped
        // and leaves insidePoint unset, so a name inside it is not captured.
        if (!attributes.hasAttribute(QLatin1StringView("lat")) || !attributes.hasAttribute(QLatin1StringView("lon"))) {
            return;
        }
        const auto latitude = readCoordinateNumber(attributes.value(QLatin1StringView("lat")));
        const auto longitude = readCoordinateNumber(attributes.value(QLatin1StringView("lon")));
        if (!latitude || !longitude || std::fabs(*latitude) > 90 || std::fabs(*longitude) > 180) {
            return;
        }
        points.push_back(Point{Coordinate{*latitude, *longitude}, std::nullopt});
        insidePoint = true;
    } else if (insidePoint && isNamed(qualifiedName, QLatin1StringView("name"))) {
        // Text is gathered until the name's end tag; it may arrive in several character events.
        capturingName = true;
        currentName.clear();
    }
}

void GPXParser::characters(QStringView text)
{
    if (capturingName) {
        currentName += text;
    }
}

void GPXParser::endElement(QStringView qualifiedName)
{
    if (capturingName && isNamed(qualifiedName, QLatin1StringView("name"))) {
        const QString trimmed = currentName.trimmed();
        // A blank name leaves the point to be titled by position later.
        if (!trimmed.isEmpty() && !points.empty()) {
            points.back().name = trimmed;
        }
        capturingName = false;
        currentName.clear();
    } else if (isPointElement(qualifiedName)) {
        // Closing the point stops further name elements from being attached to it.
        insidePoint = false;
    }
}

QList<qsizetype> GPXParser::keptIndices(qsizetype count)
{
    QList<qsizetype> indices;
    if (count <= maximumStops) {
        for (qsizetype i = 0; i < count; ++i) {
            indices.append(i);
        }
        return indices;
    }
    // The step spreads maximumStops picks from index 0 to count - 1, so the first and last points
    // are always kept; the rounding can only overshoot slightly, and the clamp keeps the last
    // index in range.
    const double step = static_cast<double>(count - 1) / static_cast<double>(maximumStops - 1);
    for (qsizetype i = 0; i < maximumStops; ++i) {
        const auto index = static_cast<qsizetype>(std::round(step * static_cast<double>(i)));
        indices.append(std::min(index, count - 1));
    }
    return indices;
}

QList<Place> GPXParser::places() const
{
    const QList<qsizetype> kept = keptIndices(static_cast<qsizetype>(points.size()));
    const qsizetype count = kept.size();
    QList<Place> result;
    result.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const Point& point = points[static_cast<size_t>(kept[i])];
        QString title;
        if (point.name) {
            title = *point.name;
        } else if (i == 0) {
            title = QStringLiteral("GPX Start");
        } else if (i == count - 1) {
            title = QStringLiteral("GPX Finish");
        } else {
            title = QStringLiteral("Waypoint ") + QString::number(i + 1);
        }
        // Every place gets a new id on each parse, so reading the same file twice gives places
        // that compare unequal.
        result.append(Place{QUuid::createUuid(), title,
                            coordinateText(point.coordinate.latitude, point.coordinate.longitude),
                            point.coordinate.latitude, point.coordinate.longitude});
    }
    return result;
}
