#include "quick_png.h"

#include <QFile>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>

namespace quillo::uitest {
namespace {

void appendBigEndian(QByteArray& out, quint32 value)
{
    const quint32 big = qToBigEndian(value);
    out.append(reinterpret_cast<const char*>(&big), sizeof big);
}

// Length, type, data and the CRC of type and data.
void appendChunk(QByteArray& out, const char* type, const QByteArray& data)
{
    appendBigEndian(out, static_cast<quint32>(data.size()));
    const qsizetype start = out.size();
    out.append(type, 4);
    out.append(data);
    const auto* checked = reinterpret_cast<const Bytef*>(out.constData() + start);
    appendBigEndian(out, static_cast<quint32>(crc32(0, checked, static_cast<uInt>(out.size() - start))));
}

} // namespace

bool writeQuickPng(const QImage& image, const QString& path)
{
    // Rows are converted a strip at a time, by Qt's own conversion (the one a screenshot check compares with),
    // and deflated as they come, each led by its filter type: 0, none.
    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_SPEED) != Z_OK) {
        return false;
    }
    QByteArray packed;
    char buffer[1 << 16];
    const auto pack = [&](const uchar* input, qsizetype size, int flush) {
        stream.next_in = const_cast<uchar*>(input);
        stream.avail_in = static_cast<uInt>(size);
        int status = Z_OK;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            status = deflate(&stream, flush);
            packed.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
        } while (stream.avail_out == 0 && status == Z_OK);
        return status != Z_STREAM_ERROR;
    };
    constexpr int kStripRows = 64;
    const uchar noFilter = 0;
    bool packing = true;
    for (int top = 0; top < image.height() && packing; top += kStripRows) {
        const QImage strip = image.copy(0, top, image.width(), std::min(kStripRows, image.height() - top))
                                 .convertToFormat(QImage::Format_RGBA8888);
        for (int y = 0; y < strip.height() && packing; ++y) {
            packing = pack(&noFilter, 1, Z_NO_FLUSH) &&
                      pack(strip.constScanLine(y), qsizetype(strip.width()) * 4, Z_NO_FLUSH);
        }
    }
    packing = packing && pack(nullptr, 0, Z_FINISH);
    deflateEnd(&stream);
    if (!packing) {
        return false;
    }

    QByteArray header;
    appendBigEndian(header, static_cast<quint32>(image.width()));
    appendBigEndian(header, static_cast<quint32>(image.height()));
    header.append(char(8)); // bits per channel
    header.append(char(6)); // colour type: RGBA
    header.append(char(0)); // deflate
    header.append(char(0)); // adaptive filtering (every row says "none")
    header.append(char(0)); // not interlaced

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", {});
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(png) == png.size();
}

} // namespace quillo::uitest
