#pragma once
// The window's style: Fusion, as the desktop draws it, with the few icons a bar makes at once but shows only
// when it runs out of room made when they are first shown.
#include <QStyle>

namespace quillo {

// The style for QApplication::setStyle (which takes it over), or null when Fusion is not there.
QStyle* makeAppStyle();

} // namespace quillo
