#pragma once
// Reads the track points, route points and waypoints of a GPX file, in document order, and turns them into
// route stops (a long track is thinned to 64 points, first and last kept).
#include "app/core/model/place.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QXmlStreamAttributes>
#include <QXmlStreamReader>

#include <vector>

class QIODevice;

namespace quillo {

class GPXParser {
public:
    static constexpr qsizetype maximumStops = 64;

    // Empty when the file cannot be read or holds no usable point; a document that breaks off gives the points
    // read up to the break.
    static QList<Place> parse(const QString& path);
    static QList<Place> parseBytes(const QByteArray& bytes);
    // Reads the device in pieces of `chunkSize` bytes. A UTF-8 document (declared so, or by default) is handed
    // to the XML reader only up to its first byte that is not UTF-8: the reader would drop the whole piece that
    // holds such a byte, and with it the points before it.
    static QList<Place> parseDevice(QIODevice& device, qsizetype chunkSize = defaultChunkSize);

    static constexpr qsizetype defaultChunkSize = 64 * 1024;

    // Indices of the points kept from n accepted ones: all of them up to 64, else 64 spread evenly.
    static QList<qsizetype> keptIndices(qsizetype count);

    // Reader events, element names as written (no namespace processing).
    void startElement(QStringView qualifiedName, const QXmlStreamAttributes& attributes);
    void characters(QStringView text);
    void endElement(QStringView qualifiedName);

private:
    struct Point {
        Coordinate coordinate;
        std::optional<QString> name;
    };

    // Hands the reader's events to the parser until the reader needs more input or stops at an error.
    void drain(QXmlStreamReader& reader);
    QList<Place> places() const;

    std::vector<Point> points;
    bool insidePoint = false;
    bool capturingName = false;
    // The name as read so far, its leading white space left out, kept to one unit past the longest title; and
    // whether more than white space came after what was kept.
    QString currentName;
    bool nameRunsOn = false;
};

} // namespace quillo
