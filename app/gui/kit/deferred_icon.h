#pragma once
// An icon made the first time something asks for its pixels rather than when it is handed out: for icons a start may
// never show, whose making costs the first frame (painting many sizes, reading image files).
#include <QIcon>
#include <QList>
#include <QSize>

#include <functional>

namespace quillo {

// `make` runs at most once, when a size, a pixmap or a painting is first asked for, and what the icon gives from
// then on is what the made icon gives. The icon never counts as null. Known `sizes` answer the question of its
// sizes without making it; with none given, that question makes it too.
QIcon deferredIcon(std::function<QIcon()> make, QList<QSize> sizes = {});

} // namespace quillo
