#pragma once
// The window's slim scroll indicator, laid over the right edge of a scroll area (an inspector column, a library
// page, a text box) in place of the arrowed stock bar, so the content keeps its full width (a stock bar would take
// it and make the text re-wrap). It shows only while the content is taller than the view; its handle can be
// dragged, and a click on the track pages. It follows the appearance like every painted control.

#include <QPointer>
#include <QWidget>

#include <optional>

class QAbstractScrollArea;
class QScrollBar;

namespace quillo {

class ScrollIndicator : public QWidget {
    Q_OBJECT
public:
    // Turns the area's own vertical bar off and follows it instead.
    explicit ScrollIndicator(QAbstractScrollArea* area);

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

    QPointer<QAbstractScrollArea> m_area;
    QScrollBar* m_bar;
    bool m_hovering = false;
    std::optional<qreal> m_dragOffset; // where in the handle the drag took it
};

} // namespace quillo
