#pragma once
// The guide's left column: a plain vertical stack whose own painting lays the soft shadows of its cards (the
// selected instruction row, the ready summary) under them, since a widget cannot paint outside itself.
#include "app/gui/kit/style/controls.h"

#include <QWidget>

namespace quillo {

class GuideColumnCanvas final : public QWidget {
    Q_OBJECT
public:
    // Room kept around the content for those shadows. It is also the column's least distance from the top bar and
    // the footer, so it stays the layout's 12 rather than the 13 the summary card's shadow reaches below it: the
    // status pill always follows that card, and its shadow falls inside the column.
    static constexpr int shadowRoom = style::Controls::guide.columnShadowRoom;
    explicit GuideColumnCanvas(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quillo
