#include "app/core/model/gpx_parser.h"

#include "app/core/model/utf8_prefix.h"
#include "common/posix_number.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>

namespace quillo {

namespace {

// Element names are compared without regard to letter case, as the lower-cased name.
bool isNamed(QStringView name, QLatin1StringView lowered)
{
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
    if (text.isEmpty() || text.size() > 64) {
        return std::nullopt;
    }
    char buffer[64] = {};
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c > 0x7f) {
            return std::nullopt;
        }
        buffer[i] = static_cast<char>(c);
    }
    return quillo::parseFiniteDouble(std::string_view(buffer, static_cast<size_t>(text.size())));
}

constexpr QByteArrayView utf8Mark("\xEF\xBB\xBF");

// Enough of the head to tell the encoding: the whole XML declaration, or a start that cannot be one.
bool headTellsEncoding(const QByteArray& head)
{
    static constexpr qsizetype longestHead = 512;
    if (head.size() >= longestHead) {
        return true;
    }
    if (head.size() < utf8Mark.size() && utf8Mark.startsWith(head)) {
        return false; // may still become the byte-order mark
    }
    const QByteArray body = head.startsWith(utf8Mark) ? head.mid(utf8Mark.size()) : head;
    const QByteArray opening("<?xml");
    if (body.size() < opening.size()) {
        return !opening.startsWith(body);
    }
    return !body.startsWith(opening) || body.contains("?>");
}

// Whether the document is UTF-8: a UTF-8 byte-order mark, or no other byte-order mark and a declaration that
// names UTF-8 or no encoding at all (XML's default).
bool declaresUtf8(const QByteArray& head)
{
    if (head.startsWith(utf8Mark)) {
        return true;
    }
    if (head.startsWith("\xFE\xFF") || head.startsWith("\xFF\xFE") || head.startsWith(QByteArray("\0", 1)) ||
        (head.size() > 1 && head.at(1) == '\0')) {
        return false; // UTF-16 or UTF-32
    }
    if (!head.startsWith("<?xml")) {
        return true;
    }
    const qsizetype close = head.indexOf("?>");
    const QByteArray declaration = close < 0 ? head : head.left(close);
    static const QRegularExpression encoding(QStringLiteral(R"(\sencoding\s*=\s*["']([A-Za-z0-9._-]+)["'])"));
    const QRegularExpressionMatch match = encoding.match(QString::fromLatin1(declaration));
    if (!match.hasMatch()) {
        return true;
    }
    const QString name = match.captured(1).toLower();
    return name == QLatin1String("utf-8") || name == QLatin1String("utf8");
}

} // namespace

QList<Place> GPXParser::parse(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // Reading in pieces keeps a long track's memory to the points themselves.
    return parseDevice(file);
}

QList<Place> GPXParser::parseBytes(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return parseDevice(buffer, std::max<qsizetype>(bytes.size(), 1));
}

QList<Place> GPXParser::parseDevice(QIODevice& device, qsizetype chunkSize)
{
    chunkSize = std::max<qsizetype>(chunkSize, 1);
    GPXParser handler;
    QXmlStreamReader reader;
    reader.setNamespaceProcessing(false);

    // The head is held back until the encoding can be told from it.
    QByteArray pending;
    bool decided = false;
    bool checkUtf8 = false;
    bool atEnd = false;
    while (!atEnd) {
        const QByteArray piece = device.read(chunkSize);
        atEnd = piece.isEmpty();
        pending += piece;
        if (!decided) {
            if (!atEnd && !headTellsEncoding(pending)) {
                continue;
            }
            decided = true;
            checkUtf8 = declaresUtf8(pending);
        }
        if (pending.isEmpty()) {
            continue;
        }
        qsizetype usable = pending.size();
        bool broken = false;
        if (checkUtf8) {
            const Utf8Prefix prefix = scanUtf8Prefix(pending);
            usable = prefix.validLength;
            // A sequence left unfinished by the last piece of the file can never be completed.
            broken = prefix.invalid || (atEnd && usable < pending.size());
        }
        reader.addData(pending.left(usable));
        pending.remove(0, usable);
        handler.drain(reader);
        // The reader stops at its first error; whatever was accepted until then is used.
        if (broken || (reader.hasError() && reader.error() != QXmlStreamReader::PrematureEndOfDocumentError)) {
            break;
        }
    }
    return handler.places();
}

void GPXParser::drain(QXmlStreamReader& reader)
{
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            // Only point elements read attributes; skipping the copy for the rest keeps long tracks fast.
            startElement(reader.qualifiedName(),
                         isPointElement(reader.qualifiedName()) ? reader.attributes() : QXmlStreamAttributes());
            break;
        case QXmlStreamReader::Characters:
            if (!reader.isCDATA()) {
                characters(reader.text());
            }
            break;
        case QXmlStreamReader::EndElement:
            endElement(reader.qualifiedName());
            break;
        default:
            break;
        }
    }
}

void GPXParser::startElement(QStringView qualifiedName, const QXmlStreamAttributes& attributes)
{
    if (isPointElement(qualifiedName)) {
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
        capturingName = true;
        currentName.clear();
        nameRunsOn = false;
    }
}

void GPXParser::characters(QStringView text)
{
    if (!capturingName) {
        return;
    }
    // A name may be megabytes long: only what a title can show, and whether anything but white space follows it,
    // is kept. The result is the same as trimming the whole name and then bounding it.
    qsizetype from = 0;
    if (currentName.isEmpty()) {
        while (from < text.size() && text[from].isSpace()) {
            ++from;
        }
    }
    const qsizetype room = std::max<qsizetype>(maximumTitleLength + 1 - currentName.size(), 0);
    const qsizetype taken = std::min(room, text.size() - from);
    currentName += text.mid(from, taken);
    from += taken;
    if (!nameRunsOn) {
        nameRunsOn = std::any_of(text.begin() + from, text.end(), [](QChar c) { return !c.isSpace(); });
    }
}

void GPXParser::endElement(QStringView qualifiedName)
{
    if (capturingName && isNamed(qualifiedName, QLatin1StringView("name"))) {
        const QString trimmed = boundedTitle(nameRunsOn ? currentName : currentName.trimmed());
        if (!trimmed.isEmpty() && !points.empty()) {
            points.back().name = trimmed;
        }
        capturingName = false;
        currentName.clear();
        nameRunsOn = false;
    } else if (isPointElement(qualifiedName)) {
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
        result.append(Place{QUuid::createUuid(), title,
                            coordinateText(point.coordinate.latitude, point.coordinate.longitude),
                            point.coordinate.latitude, point.coordinate.longitude});
    }
    return result;
}

} // namespace quillo
