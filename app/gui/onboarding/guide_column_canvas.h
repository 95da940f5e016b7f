#pragma once
// The guide's left column: a plain vertical stack whose own painting lays the soft shadows of its cards (the
// selected instruction row, the ready summary) under them, since a widget cannot paint outside itself.
#include "app/gui/kit/style/controls.h"

#include <QWidget>

namespace quillo {

class GuideColumnCanvas final : public QWidget {
    Q_OBJECT
public:
    // Room kept around the content for those shadows.
    static constexpr int shadowRoom = style::Controls::guide.columnShadowRoom;
    explicit GuideColumnCanvas(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quillo
