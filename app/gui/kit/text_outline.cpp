#include "app/gui/kit/text_outline.h"

#include "app/gui/kit/lru_cache.h"

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QRawFont>
#include <QTextLayout>
#include <QtEndian>

#include <algorithm>
#include <utility>

namespace quillo {

namespace {

// The tables outlines are read from (TrueType or CFF outlines and their hinting programs) and the ones FreeType
// needs to open a face, in the tag order a font file lists them.
constexpr const char* outlineTableTags[] = {"CFF ", "cvt ", "fpgm", "glyf", "head",
                                            "hhea", "hmtx", "loca", "maxp", "prep"};

// Copies of faces in use are few: the symbol font and the map labels' type, at a handful of sizes.
constexpr int outlineFaceLimit = 32;

void appendBigEndian(QByteArray& out, quint32 value, int bytes)
{
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) {
        out.append(char((value >> shift) & 0xff));
    }
}

qsizetype paddedLength(qsizetype length)
{
    return (length + 3) & ~qsizetype(3);
}

quint32 fontTableChecksum(const QByteArray& table)
{
    QByteArray padded = table;
    padded.resize(paddedLength(table.size()), '\0');
    quint32 sum = 0;
    for (qsizetype at = 0; at < padded.size(); at += 4) {
        sum += qFromBigEndian<quint32>(padded.constData() + at);
    }
    return sum;
}

struct OutlineFaceKey {
    QString family;
    QString style;
    QByteArray head; // the file's checksum and dates: tells apart files that share their names
    int hinting;
    qreal pixelSize; // 0 for the copy that the sizes are made from

    bool operator==(const OutlineFaceKey&) const = default;
};

size_t qHash(const OutlineFaceKey& key, size_t seed) noexcept
{
    return qHashMulti(seed, key.family, key.style, key.head, key.hinting, key.pixelSize);
}

// A font file holding the tables of the face that its outlines are made from; empty where a copy would not draw the
// same outlines (no outline tables, or a variable font whose instance the copy would lose).
QByteArray outlineFontFile(const QRawFont& font)
{
    // A variable font's copy would only have its default instance.
    if (!font.isValid() || !font.fontTable("fvar").isEmpty()) {
        return {};
    }
    QList<std::pair<QByteArray, QByteArray>> tables;
    for (const char* tag : outlineTableTags) {
        const QByteArray table = font.fontTable(tag);
        if (!table.isEmpty()) {
            tables.append({QByteArray(tag), table});
        }
    }
    const auto has = [&](const char* tag) {
        return std::any_of(tables.cbegin(), tables.cend(), [&](const auto& table) { return table.first == tag; });
    };
    const bool cff = has("CFF ");
    if (!(cff || (has("glyf") && has("loca"))) || !has("head") || !has("maxp")) {
        return {};
    }

    // The font file's header and table directory (big-endian), then the tables, each padded to four bytes.
    const auto count = quint32(tables.size());
    quint32 power = 1;
    quint32 log = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log;
    }
    QByteArray file;
    appendBigEndian(file, cff ? 0x4F54544F /* OTTO */ : 0x00010000, 4);
    appendBigEndian(file, count, 2);
    appendBigEndian(file, power * 16, 2);
    appendBigEndian(file, log, 2);
    appendBigEndian(file, count * 16 - power * 16, 2);
    auto offset = quint32(12 + 16 * count);
    for (const auto& [tag, table] : tables) {
        file.append(tag);
        appendBigEndian(file, fontTableChecksum(table), 4);
        appendBigEndian(file, offset, 4);
        appendBigEndian(file, quint32(table.size()), 4);
        offset += quint32(paddedLength(table.size()));
    }
    for (const auto& [tag, table] : tables) {
        file.append(table);
        file.append(paddedLength(table.size()) - table.size(), '\0');
    }
    return file;
}

// The face the font's outlines are read from: a copy of its tables at the font's size, or the font itself where it
// cannot be copied.
QRawFont outlineFace(const QRawFont& font)
{
    thread_local LruCache<OutlineFaceKey, QRawFont> faces;
    OutlineFaceKey key{font.familyName(), font.styleName(), font.fontTable("head"), int(font.hintingPreference()),
                       font.pixelSize()};
    if (const QRawFont* found = faces.find(key)) {
        return *found;
    }
    OutlineFaceKey anySize = key;
    anySize.pixelSize = 0;
    const QRawFont* copy = faces.find(anySize);
    if (!copy) {
        const QByteArray file = outlineFontFile(font);
        const QRawFont made(file, font.pixelSize(), font.hintingPreference());
        copy = &faces.insert(anySize, file.isEmpty() || !made.isValid() ? QRawFont() : made);
    }
    QRawFont face = *copy;
    if (face.isValid()) {
        face.setPixelSize(font.pixelSize());
    } else {
        face = font;
    }
    faces.insert(key, face);
    while (faces.size() > outlineFaceLimit) {
        faces.removeOldest();
    }
    return face;
}

} // namespace

QPainterPath textOutline(QPointF baseline, const QFont& font, const QString& text)
{
    QPainterPath outline;
    if (text.isEmpty()) {
        return outline;
    }
    QTextLayout layout(text, font);
    layout.setCacheEnabled(true);
    QTextOption option = layout.textOption();
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    // The runs place their glyphs on a line whose top is at 0.
    const QPointF lineTop = baseline - QPointF(0, line.ascent());
    for (const QGlyphRun& run : line.glyphRuns()) {
        const QRawFont face = outlineFace(run.rawFont());
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            outline.addPath(face.pathForGlyph(glyphs[i]).translated(lineTop + positions[i]));
        }
    }
    return outline;
}

} // namespace quillo
