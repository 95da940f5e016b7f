#include "app/gui/kit/popover.h"

#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/shadow_cache.h"
#include "app/gui/kit/shape_cache.h"
#include "app/gui/kit/style/elevation.h"
#include "app/gui/kit/style/radii.h"
#include "app/gui/kit/style/strokes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace quillo {
namespace {

constexpr qreal bubbleRadius = style::Radius::popover;
constexpr int edgeMargin = style::Controls::popover.edgeMargin;

// The room kept on every side of the bubble (the arrow may point up or down): as far as its shadow reaches.
int shadowRoom()
{
    const QMargins reach = style::Elevation::popover.reach();
    return std::max({reach.left(), reach.top(), reach.right(), reach.bottom()});
}

// Whether the views around the widget (a scrolling column's viewport, the column, the window) show all of it.
bool wholeInSight(const QWidget* widget)
{
    QRect seen = widget->rect();
    for (const QWidget* view = widget; !view->isWindow() && view->parentWidget(); view = view->parentWidget()) {
        seen.translate(view->pos());
        seen &= view->parentWidget()->rect();
    }
    return seen.size() == widget->size();
}

} // namespace

Popover::Popover(QWidget* over)
    : QWidget(over)
{
    setObjectName(QStringLiteral("popover"));
    // The bubble is no control: it holds the focus (for Esc) only while none of its content has it.
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    hide();
}

QRectF Popover::bubbleRect() const
{
    const int room = shadowRoom();
    QRectF box = QRectF(rect()).adjusted(room, room, -room, -room);
    if (m_side == Qt::BottomEdge) {
        box.setTop(box.top() + arrowHeight);
    } else {
        box.setBottom(box.bottom() - arrowHeight);
    }
    return box;
}

void Popover::showFor(QWidget* anchor, QWidget* content, Qt::Edge preferred)
{
    const bool opening = isHidden();
    if (m_content && m_content != content) {
        delete m_content;
    }
    if (m_anchor != anchor) {
        if (m_anchor) {
            disconnect(m_anchor, &QObject::destroyed, this, &Popover::dismiss);
        }
        // Never left pointing at a control that is gone.
        connect(anchor, &QObject::destroyed, this, &Popover::dismiss);
    }
    m_anchor = anchor;
    m_content = content;
    // Showing the same content again re-fits the bubble to it (content that grew, say an error line).
    if (layout()->indexOf(content) < 0) {
        content->setParent(this);
        layout()->addWidget(content);
    }
    content->show();
    m_preferred = preferred;
    place();
    show();
    raise();
    // Opening, the bubble holds the keyboard (for Esc) until its content takes it. Shown again while open (to fit
    // content that grew), it leaves the focus where it is: in its field, or wherever the user moved it.
    if (opening) {
        setFocus(Qt::PopupFocusReason);
    }
    qApp->installEventFilter(this);
}

void Popover::place()
{
    QWidget* host = parentWidget();
    const int room = shadowRoom();
    const QSize inner = m_content->sizeHint().expandedTo(m_content->minimumSizeHint());
    const QSize bubble(inner.width() + 2 * padding, inner.height() + 2 * padding);
    const QSize whole(bubble.width() + 2 * room, bubble.height() + arrowHeight + 2 * room);
    const QRect anchorRect(m_anchor->mapTo(host, QPoint(0, 0)), m_anchor->size());
    const bool fitsBelow = anchorRect.bottom() + bubble.height() + arrowHeight + edgeMargin <= host->height();
    const bool fitsAbove = anchorRect.top() - bubble.height() - arrowHeight - edgeMargin >= 0;
    m_side = m_preferred == Qt::TopEdge ? (fitsAbove || !fitsBelow ? Qt::TopEdge : Qt::BottomEdge)
                                        : (fitsBelow || !fitsAbove ? Qt::BottomEdge : Qt::TopEdge);
    const int anchorX = anchorRect.center().x();
    int left = anchorX - whole.width() / 2;
    left = std::clamp(left, edgeMargin - room,
                      std::max(edgeMargin - room, host->width() - whole.width() + room - edgeMargin));
    const int top =
        m_side == Qt::BottomEdge ? anchorRect.bottom() + 1 - room : anchorRect.top() - whole.height() + room;
    setGeometry(left, top, whole.width(), whole.height());
    const int arrowTop = m_side == Qt::BottomEdge ? arrowHeight : 0;
    layout()->setContentsMargins(room + padding, room + padding + arrowTop, room + padding,
                                 room + padding + (arrowHeight - arrowTop));
    m_arrowX = std::clamp(qreal(anchorX - left), room + bubbleRadius + arrowWidth / 2.0,
                          whole.width() - room - bubbleRadius - arrowWidth / 2.0);
    update();
}

void Popover::scheduleFollow()
{
    if (m_followPending) {
        return;
    }
    m_followPending = true;
    // After the layout requests already queued: by then the anchor stands where it is drawn.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_followPending = false;
            if (!isVisible() || !m_anchor || !m_content) {
                return;
            }
            if (wholeInSight(m_anchor)) {
                place();
            } else {
                dismiss();
            }
        },
        Qt::QueuedConnection);
}

void Popover::dismiss()
{
    if (!isVisible()) {
        return;
    }
    qApp->removeEventFilter(this);
    hide();
    Q_EMIT dismissed();
}

QPointF Popover::arrowTip() const
{
    const QRectF bubble = bubbleRect();
    const qreal y = m_side == Qt::BottomEdge ? bubble.top() - arrowHeight : bubble.bottom() + arrowHeight;
    return QPointF(pos()) + QPointF(m_arrowX, y);
}

void Popover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = schemeOf(this);
    const QRectF bubble = bubbleRect();
    QPainterPath shape = preparedRoundedRect(bubble, bubbleRadius);
    QPainterPath arrow;
    const qreal half = arrowWidth / 2.0;
    if (m_side == Qt::BottomEdge) {
        arrow.moveTo(m_arrowX - half, bubble.top() + 1);
        arrow.lineTo(m_arrowX, bubble.top() - arrowHeight);
        arrow.lineTo(m_arrowX + half, bubble.top() + 1);
    } else {
        arrow.moveTo(m_arrowX - half, bubble.bottom() - 1);
        arrow.lineTo(m_arrowX, bubble.bottom() + arrowHeight);
        arrow.lineTo(m_arrowX + half, bubble.bottom() - 1);
    }
    arrow.closeSubpath();
    shape = shape.united(arrow);
    ShadowCache::shared().paint(painter, bubble, bubbleRadius, style::Elevation::popover.spec(scheme));
    painter.fillPath(shape, brandColor(BrandColor::card, scheme));
    painter.setPen(QPen(brandColor(BrandColor::border, scheme), style::Stroke::hairline));
    painter.drawPath(shape);
}

void Popover::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool Popover::eventFilter(QObject* watched, QEvent* event)
{
    // The anchor hidden, by itself or with a view around it: the arrow would point at nothing. A window that is
    // minimised hides it too, but only for a while (that hide comes from the desktop).
    if (event->type() == QEvent::Hide && watched == m_anchor && !event->spontaneous() && isVisible()) {
        dismiss();
        return QWidget::eventFilter(watched, event);
    }
    // The anchor, or a view around it (the host included), moved or resized: the arrow goes with it.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && isVisible() && m_anchor &&
        watched->isWidgetType() && (watched == m_anchor || static_cast<QWidget*>(watched)->isAncestorOf(m_anchor))) {
        scheduleFollow();
    }
    if (event->type() == QEvent::MouseButtonPress && isVisible()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        const bool inside = widget && (widget == this || isAncestorOf(widget));
        const bool onAnchor = widget && m_anchor && (widget == m_anchor || m_anchor->isAncestorOf(widget));
        if (!inside && !onAnchor) {
            dismiss();
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quillo
