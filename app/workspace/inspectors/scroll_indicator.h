#pragma once
// A thin scroll indicator laid over the right edge of a scroll area, in place of the stock scroll bar, so the
// column keeps its full width (a stock bar would take it and make the text re-wrap). It shows only while the
// content is taller than the view; its handle can be dragged, and a click on the track pages.

#include <QPointer>
#include <QWidget>

#include <optional>

class QScrollArea;
class QScrollBar;

namespace quillo {

class ScrollIndicator : public QWidget {
    Q_OBJECT
public:
    // Turns the area's own vertical bar off and follows it instead.
    explicit ScrollIndicator(QScrollArea* area);

    // The handle's rectangle in the indicator's coordinates (empty while nothing scrolls).
    QRectF handleRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    void sync();

    QPointer<QScrollArea> m_area;
    QScrollBar* m_bar;
    bool m_hovering = false;
    std::optional<qreal> m_dragOffset; // where in the handle the drag took it
};

} // namespace quillo
