#include "app/gui/kit/text_outline.h"

#include "app/gui/kit/lru_cache.h"
#include "app/gui/kit/symbol_font_file.h"
#include "app/gui/kit/symbols.h"

#include <QFile>
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QRawFont>
#include <QTextLayout>
#include <QtEndian>

#include <algorithm>
#include <optional>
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
    quint32 glyph;   // the one glyph a face read from the font's file holds; wholeFont for a copy of every glyph

    bool operator==(const OutlineFaceKey&) const = default;
};

constexpr quint32 wholeFont = 0xffffffff;

size_t qHash(const OutlineFaceKey& key, size_t seed) noexcept
{
    return qHashMulti(seed, key.family, key.style, key.head, key.hinting, key.pixelSize, key.glyph);
}

// A font file of the tables (in tag order): the header and table directory (big-endian), then the tables, each
// padded to four bytes.
QByteArray fontFile(const QList<std::pair<QByteArray, QByteArray>>& tables, bool cff)
{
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
    return fontFile(tables, cff);
}

quint32 bigEndianAt(const QByteArray& data, qsizetype at, int bytes)
{
    quint32 value = 0;
    for (int i = 0; i < bytes; ++i) {
        value = (value << 8) | quint8(data.at(at + i));
    }
    return value;
}

void setBigEndianAt(QByteArray& data, qsizetype at, quint32 value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i, value >>= 8) {
        data[at + i] = char(value & 0xff);
    }
}

// A TrueType font file read in pieces: its tables by tag, each read only where it is asked for.
class TrueTypeFile {
public:
    explicit TrueTypeFile(const QString& path)
        : m_file(path)
    {
        if (!m_file.open(QIODevice::ReadOnly)) {
            return;
        }
        const QByteArray header = m_file.read(12);
        if (header.size() != 12 || bigEndianAt(header, 0, 4) != 0x00010000) {
            return;
        }
        const auto count = qsizetype(bigEndianAt(header, 4, 2));
        const QByteArray directory = m_file.read(16 * count);
        if (directory.size() != 16 * count) {
            return;
        }
        for (qsizetype at = 0; at < directory.size(); at += 16) {
            m_tables.insert(directory.mid(at, 4),
                            {bigEndianAt(directory, at + 8, 4), bigEndianAt(directory, at + 12, 4)});
        }
    }

    bool has(const char* tag) const { return m_tables.contains(QByteArray(tag)); }

    // The table's bytes from `from`, `length` of them (to its end when negative); empty where the file has less.
    QByteArray read(const char* tag, quint32 from = 0, qint64 length = -1)
    {
        const auto table = m_tables.constFind(QByteArray(tag));
        if (table == m_tables.constEnd() || from > table->length) {
            return {};
        }
        const qint64 left = qint64(table->length) - from;
        const qint64 wanted = length < 0 ? left : std::min(length, left);
        if (!m_file.seek(qint64(table->offset) + from)) {
            return {};
        }
        const QByteArray data = m_file.read(wanted);
        return data.size() == wanted ? data : QByteArray();
    }

private:
    struct Table {
        quint32 offset;
        quint32 length;
    };

    QFile m_file;
    QHash<QByteArray, Table> m_tables;
};

// A font file of one glyph of a TrueType font file, glyph 1 beside an empty glyph 0, with the tables its outline is
// made from as the file has them (the header, metrics and hinting programs), so its outline is the one the whole
// font gives. Empty where the file is not the font (another header) or the glyph is made of other glyphs.
QByteArray oneGlyphFontFile(const QString& path, const QByteArray& head, quint32 glyph)
{
    TrueTypeFile file(path);
    QByteArray oneHead = file.read("head");
    QByteArray hhea = file.read("hhea");
    QByteArray maxp = file.read("maxp");
    if (oneHead.isEmpty() || oneHead != head || oneHead.size() < 54 || hhea.size() < 36 || maxp.size() < 6 ||
        !file.has("glyf") || glyph >= bigEndianAt(maxp, 4, 2)) {
        return {};
    }
    const bool longOffsets = bigEndianAt(oneHead, 50, 2) != 0;
    const QByteArray offsets = file.read("loca", glyph * (longOffsets ? 4 : 2), longOffsets ? 8 : 4);
    if (offsets.isEmpty()) {
        return {};
    }
    const quint32 start = longOffsets ? bigEndianAt(offsets, 0, 4) : 2 * bigEndianAt(offsets, 0, 2);
    const quint32 end = longOffsets ? bigEndianAt(offsets, 4, 4) : 2 * bigEndianAt(offsets, 2, 2);
    const QByteArray outline = end > start ? file.read("glyf", start, end - start) : QByteArray();
    // A composite glyph (fewer than no contours) names other glyphs this file would not hold.
    if ((end > start && outline.size() < 2) || (outline.size() >= 2 && qint16(bigEndianAt(outline, 0, 2)) < 0)) {
        return {};
    }
    // Advance and left side bearing: glyphs past the last full metric share its advance.
    const quint32 fullMetrics = bigEndianAt(hhea, 34, 2);
    if (fullMetrics == 0) {
        return {};
    }
    const QByteArray advance = file.read("hmtx", 4 * (std::min(glyph, fullMetrics - 1)), 2);
    const QByteArray bearing =
        file.read("hmtx", glyph < fullMetrics ? 4 * glyph + 2 : 4 * fullMetrics + 2 * (glyph - fullMetrics), 2);
    if (advance.size() != 2 || bearing.size() != 2) {
        return {};
    }
    QByteArray hmtx(4, '\0');
    hmtx += advance + bearing;
    QByteArray loca(8, '\0');
    appendBigEndian(loca, quint32(outline.size()), 4);
    setBigEndianAt(oneHead, 50, 1, 2); // long offsets
    setBigEndianAt(hhea, 34, 2, 2);
    setBigEndianAt(maxp, 4, 2, 2);

    const QHash<QByteArray, QByteArray> made{{"glyf", outline}, {"head", oneHead}, {"hhea", hhea},
                                             {"hmtx", hmtx},    {"loca", loca},    {"maxp", maxp}};
    QList<std::pair<QByteArray, QByteArray>> tables;
    for (const char* tag : outlineTableTags) {
        const QByteArray name(tag);
        const QByteArray table = made.contains(name) ? made.value(name) : file.read(tag);
        if (!table.isEmpty() || name == "glyf") {
            tables.append({name, table});
        }
    }
    return fontFile(tables, false);
}

// The file of the font, where its glyphs can be read one by one: the symbol font's, whose outlines are traced.
std::optional<QString> trueTypeFileOf(const QRawFont& font)
{
    if (font.familyName() != QLatin1String(symbolFontFamily)) {
        return std::nullopt;
    }
    return QString::fromLatin1(symbolFontTrueTypeFile());
}

struct OutlineFace {
    QRawFont face;
    bool oneGlyph; // the face holds the glyph alone, as its glyph 1

    quint32 glyphOf(quint32 glyph) const { return oneGlyph ? 1 : glyph; }
};

// A face at the font's size, from the face made at any size (the font itself where none could be made).
QRawFont sizedFace(const QRawFont& anySize, const QRawFont& font)
{
    if (!anySize.isValid()) {
        return font;
    }
    QRawFont face = anySize;
    face.setPixelSize(font.pixelSize());
    return face;
}

// The face the font's outlines are read from: the glyph alone, read from the font's file, or a copy of the font's
// tables, at the font's size; the font itself where neither can be made.
OutlineFace outlineFace(const QRawFont& font, quint32 glyph)
{
    thread_local LruCache<OutlineFaceKey, OutlineFace> faces;
    const std::optional<QString> path = trueTypeFileOf(font);
    const OutlineFaceKey key{font.familyName(),      font.styleName(),
                             font.fontTable("head"), int(font.hintingPreference()),
                             font.pixelSize(),       path ? glyph : wholeFont};
    if (const OutlineFace* found = faces.find(key)) {
        return *found;
    }
    OutlineFaceKey anySize = key;
    anySize.pixelSize = 0;
    const OutlineFace* made = faces.find(anySize);
    if (!made && path) {
        const QByteArray file = oneGlyphFontFile(*path, key.head, glyph);
        const QRawFont face(file, font.pixelSize(), font.hintingPreference());
        if (!file.isEmpty() && face.isValid()) {
            made = &faces.insert(anySize, OutlineFace{face, true});
        }
    }
    if (!made) {
        // Every glyph from one copy of the font's tables.
        OutlineFaceKey whole = anySize;
        whole.glyph = wholeFont;
        const OutlineFace* copy = faces.find(whole);
        if (!copy) {
            const QByteArray file = outlineFontFile(font);
            const QRawFont face(file, font.pixelSize(), font.hintingPreference());
            copy = &faces.insert(whole, OutlineFace{file.isEmpty() || !face.isValid() ? QRawFont() : face, false});
        }
        made = copy;
    }
    const OutlineFace sized{sizedFace(made->face, font), made->face.isValid() && made->oneGlyph};
    faces.insert(key, sized);
    while (faces.size() > outlineFaceLimit) {
        faces.removeOldest();
    }
    return sized;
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
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const OutlineFace face = outlineFace(font, glyphs[i]);
            outline.addPath(face.face.pathForGlyph(face.glyphOf(glyphs[i])).translated(lineTop + positions[i]));
        }
    }
    return outline;
}

} // namespace quillo
