#pragma once
// The app's icon: the logo mark on a transparent square with a small margin, as the window, the tray and the
// installed icon theme files show it.
#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QList>

namespace quillo {

// The pixel sizes drawn for the window, the tray and the icon theme.
inline const QList<int> appIconSizes{16, 22, 24, 32, 48, 64, 128, 256, 512};

// Where the mark sits on a canvas of the given side.
QRectF appIconMarkSquare(int canvas);

QImage appIconImage(int size);

// The same drawing as a scalable SVG document (a 256 × 256 canvas).
QByteArray appIconSvg();

// Every size in one icon, each painted when its pixels are asked for.
QIcon appIcon();

} // namespace quillo
