#pragma once
// A thin vertical scroll indicator for the guide's column, which scrolls only in windows too short for it: a
// narrow rounded thumb, no track and no arrows drawn, darker under the pointer. It keeps the standard scroll
// bar's behaviour (dragging, clicking, wheel).
#include "app/gui/kit/style/controls.h"

#include <QScrollBar>

namespace quillo {

class SlimScrollBar final : public QScrollBar {
    Q_OBJECT
public:
    static constexpr int barWidth = style::Controls::scrollIndicator.slimBarWidth;
    explicit SlimScrollBar(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quillo
