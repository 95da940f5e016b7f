#pragma once
// A state file whose history runs far past the entries the app keeps (another program's, or one edited by hand) would
// cost every start a parse of all of it. Before the file is parsed, its history array is cut after the entries the
// store reads, by a scan that only finds where values begin and end.
#include <QByteArray>
#include <QtGlobal>

namespace quillo {

// A file smaller than this is parsed as it is: one the app writes stays far below it, and scanning it would only
// add to the start.
inline constexpr qsizetype longHistoryScanFrom = 2 * 1024 * 1024;

// The document with the top-level "history" array cut after its first `keep` elements; the document unchanged when it
// is smaller than longHistoryScanFrom, when its history holds no more than `keep`, or when the scan meets anything but
// an object of well-formed members (the parse then judges it).
QByteArray withHistoryCut(const QByteArray& document, qsizetype keep);

} // namespace quillo
