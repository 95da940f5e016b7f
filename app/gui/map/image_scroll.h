#pragma once
// Moving a picture's pixels within itself, as a view scrolls its content: only what comes into view needs drawing.
#include <QImage>
#include <QPoint>
#include <QRegion>

namespace quillo {

// Moves the pixels of an image of whole bytes per pixel by `delta` device pixels, in place. The area the move
// uncovers keeps its old pixels; it is returned, in device pixels (the whole image when nothing stays in it).
QRegion scrollImage(QImage& image, QPoint delta);

} // namespace quillo
