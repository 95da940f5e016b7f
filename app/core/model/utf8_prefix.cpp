/*
 * Walks the bytes one sequence at a time, checking each lead byte and then its continuation bytes.
 * It reports how far the input is well-formed, and whether it stops at a byte that can never be
 * valid or only at an unfinished sequence.
 */
#include "app/core/model/utf8_prefix.h"

namespace quillo {

namespace {

bool isContinuation(unsigned char byte)
{
    // A continuation byte has the form 10xxxxxx, so its top two bits must be 10.
    return (byte & 0xC0) == 0x80;
}

} // namespace

Utf8Prefix scanUtf8Prefix(QByteArrayView bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const unsigned char lead = data[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        qsizetype length = 0;
        // The allowed range of the second byte narrows for the leads where overlong forms, surrogates or code
        // points past U+10FFFF would start.
        unsigned char secondLow = 0x80;
        unsigned char secondHigh = 0xBF;
        // The lead bytes 0xC0 and 0xC1 could only start overlong two-byte forms, and 0xF5 and
        // above only code points past U+10FFFF. Both fall to the invalid branch, as do stray
        // continuation bytes 0x80 to 0xBF.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) {
                secondLow = 0xA0;
            } else if (lead == 0xED) {
                secondHigh = 0x9F;
            }
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) {
                secondLow = 0x90;
            } else if (lead == 0xF4) {
                secondHigh = 0x8F;
            }
        } else {
            return {i, true};
        }
        for (qsizetype k = 1; k < length; ++k) {
            // For example, a piece ending in E2 82 gives {index of E2, false}, so the reader keeps
            // those two bytes for the next piece.
            if (i + k >= size) {
                return {i, false}; // unfinished: the next piece may complete it
            }
            const unsigned char byte = data[i + k];
            const bool fits = k == 1 ? byte >= secondLow && byte <= secondHigh : isContinuation(byte);
            if (!fits) {
                return {i, true};
            }
        }
        i += length;
    }
    return {size, false};
}

} // namespace quillo
