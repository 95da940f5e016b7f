#pragma once
// Screenshots as PNG files, written quickly: 8-bit RGBA rows without a filter, deflated at zlib's fastest level.
// QImage::save tries every row filter and compresses hard, which took most of a window suite's time; a screenshot
// is looked at, not kept, so a somewhat larger file is the better trade.
#include <QImage>
#include <QString>

namespace quillo::uitest {

// False when the file could not be written.
bool writeQuickPng(const QImage& image, const QString& path);

} // namespace quillo::uitest
