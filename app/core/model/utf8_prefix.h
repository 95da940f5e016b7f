#pragma once
// How much of a byte stream is well-formed UTF-8, for readers that take their input in pieces: a sequence cut
// off at the end of a piece is not an error yet, it may be completed by the next one.
#include <QByteArrayView>

namespace quillo {

struct Utf8Prefix {
    // Bytes from the start that hold only complete, valid sequences.
    qsizetype validLength = 0;
    // True when the byte at `validLength` starts a sequence that can never be valid; false when the bytes after
    // `validLength` (at most three) are only the unfinished start of a sequence.
    bool invalid = false;
};

// Rejects what a strict decoder rejects: stray continuation bytes, overlong forms, surrogates and code points
// above U+10FFFF.
Utf8Prefix scanUtf8Prefix(QByteArrayView bytes);

} // namespace quillo
