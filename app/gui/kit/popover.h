#pragma once
// A small floating card with an arrow pointing at the control that opened it. It lives inside the window (no
// separate top-level), closes on Esc, on a click outside it, when its anchor is hidden (by itself or with a view
// around it) or goes, and when dismiss() is called. Whoever opens one over the window deletes it with the view that
// holds its anchor.
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/spacing.h"

#include <QPointer>
#include <QWidget>

namespace quillo {

class Popover : public QWidget {
    Q_OBJECT
public:
    // The popover floats over this widget (usually the window's central widget).
    explicit Popover(QWidget* over);

    // Shows the content beside the anchor, on the preferred side when it fits (below or above).
    void showFor(QWidget* anchor, QWidget* content, Qt::Edge preferred = Qt::BottomEdge);
    void dismiss();
    bool isOpen() const { return isVisible(); }
    QWidget* content() const { return m_content; }
    Qt::Edge side() const { return m_side; }
    // The tip of the arrow in the popover's parent's coordinates.
    QPointF arrowTip() const;

    static constexpr int arrowHeight = style::Controls::popover.arrowHeight;
    static constexpr int arrowWidth = style::Controls::popover.arrowWidth;
    static constexpr int padding = style::Spacing::popoverPadding;

Q_SIGNALS:
    void dismissed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRectF bubbleRect() const;

    QPointer<QWidget> m_content;
    QPointer<QWidget> m_anchor;
    Qt::Edge m_side = Qt::BottomEdge;
    qreal m_arrowX = 0; // in the popover's coordinates
};

} // namespace quillo
