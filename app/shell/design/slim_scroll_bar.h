#pragma once
// A thin vertical scroll indicator for columns that scroll only when the window is too short for them: a narrow
// rounded thumb, no track and no arrows drawn, darker under the pointer. It keeps the standard scroll bar's
// behaviour (dragging, clicking, wheel).
#include <QScrollBar>

class QScrollArea;

namespace quillo {

class SlimScrollBar final : public QScrollBar {
    Q_OBJECT
public:
    static constexpr int barWidth = 10;
    explicit SlimScrollBar(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Lays a slim bar over the right edge of a scroll area whose own vertical bar is off, so scrolling takes no
// width from the content: fixed-width columns keep their layout whether or not they scroll. The bar follows the
// area's range and position both ways and shows only while there is something to scroll.
SlimScrollBar* overlaySlimScrollBar(QScrollArea* area);

} // namespace quillo
