#pragma once
// A small floating card with an arrow pointing at the control that opened it. It lives inside the window (no
// separate top-level) and goes with its anchor wherever a resize, a layout or a scroll moves it. It closes on Esc, on
// a click outside it, when its anchor is hidden (by itself or with a view around it), cut by the views around it (a
// column scrolled it out of sight) or goes, and when dismiss() is called. Whoever opens one over the window deletes it
// with the view that holds its anchor.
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

    // Shows the content beside the anchor, on the preferred side when it fits (below or above). Only opening takes
    // the keyboard focus; showing an open popover again re-fits it and leaves the focus where it is.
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
    // Fits the bubble to its content and sets it beside the anchor where it stands now.
    void place();
    // Once the moves under way have settled: beside the anchor again, or closed if the anchor is cut.
    void scheduleFollow();

    QPointer<QWidget> m_content;
    QPointer<QWidget> m_anchor;
    Qt::Edge m_preferred = Qt::BottomEdge;
    Qt::Edge m_side = Qt::BottomEdge;
    bool m_followPending = false;
    qreal m_arrowX = 0; // in the popover's coordinates
};

} // namespace quillo
