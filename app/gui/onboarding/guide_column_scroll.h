#pragma once
// The scroll area of the guide's column: frameless and see-through, no focus stop of its own (the column's controls
// are), with the slim scroll bar, which shows only when the guide's layout turns it on. The column inside keeps the
// size the layout gives it.
#include <QScrollArea>

namespace quillo {

class GuideColumnScroll final : public QScrollArea {
    Q_OBJECT
public:
    explicit GuideColumnScroll(QWidget* parent);

    // Whether the column scrolls and more of it lies below what shows.
    bool moreBelow() const;

Q_SIGNALS:
    // The column moved, or the room it may move in changed.
    void scrolled();
};

} // namespace quillo
