#pragma once
// An icon of square sizes painted one at a time, when a size's pixels are asked for. It gives what an icon holding
// every size gives: each question is answered by the size such an icon would choose (the smallest at least as large,
// else the largest), painted alone. Only the small sizes a tray or a menu asks for again and again are kept; a large
// one (a window manager reads the window icon's sizes once) is painted again when asked for again, and its pixmap
// asked for at its own size is handed out as it is painted, so that Qt's pixmap cache does not keep it either.
#include <QIcon>
#include <QImage>
#include <QList>

#include <functional>

namespace quillo {

// `paint` draws the icon on a square of the given side; `sides` are the sizes the icon has; sizes up to `keptUpTo`
// are kept once painted.
QIcon paintedSizesIcon(std::function<QImage(int side)> paint, QList<int> sides, int keptUpTo);

} // namespace quillo
