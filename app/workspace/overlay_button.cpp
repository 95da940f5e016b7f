/*
 * Draws a borderless pill button from a Look value: an optional symbol and optional text centred
 * in a capsule, with an optional background fill and hairline outline. The constructor and setLook
 * both size the widget from sizeHint, so the button's size follows its current look. setLook skips
 * a look equal to the current one, which saves the text change, the resize and the repaint.
 * paintEvent repeats sizeHint's measurement so the symbol and text are centred as one block in
 * whatever box the look produced.
 */
#include "app/workspace/overlay_button.h"

#include "app/ui/continuous_corners.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace quillo {

OverlayButton::OverlayButton(Look look, QWidget* parent)
    : QAbstractButton(parent)
    , look_(std::move(look))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    if (!look_.text.isEmpty()) {
        setText(look_.text);
    }
    // Fixed to the hint, so layouts cannot stretch the capsule; look_ is set before this line, so
    // the hint reads this look.
    setFixedSize(sizeHint());
}

void OverlayButton::setLook(Look look)
{
    // Owners set their buttons' looks on every change of the model; most change nothing.
    if (look == look_) {
        return;
    }
    look_ = std::move(look);
    setText(look_.text);
    setFixedSize(sizeHint());
    update();
}

QSize OverlayButton::sizeHint() const
{
    // A non-empty fixedSize wins outright, ignoring text, symbol and padding.
    if (!look_.fixedSize.isEmpty()) {
        return look_.fixedSize.toSize();
    }
    const qreal textWidth = look_.text.isEmpty() ? 0 : QFontMetricsF(look_.font).horizontalAdvance(look_.text);
    // A symbol adds its size, plus a 5 px gap when text follows. For example, text 40 px, symbol
    // 13 and padding 10 give ceil(40 + 13 + 5 + 20) = 78 wide; the height is the font's line
    // height plus 8.
    const qreal symbolWidth = look_.symbol ? look_.symbolSize + (look_.text.isEmpty() ? 0 : 5) : 0;
    return QSize(int(std::ceil(textWidth + symbolWidth + 2 * look_.horizontalPadding)),
                 int(std::ceil(QFontMetricsF(look_.font).height() + 8)));
}

void OverlayButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Pressed draws at 0.7 opacity and disabled at the look's own disabledOpacity, so the whole
    // button dims, fill included.
    painter.setOpacity(isEnabled() ? (isDown() ? 0.7 : 1.0) : look_.disabledOpacity);
    const QRectF box = rect();
    const QColor background = look_.background.resolve(this);
    // A fully transparent colour skips the fill altogether.
    if (background.alpha() > 0) {
        painter.fillPath(capsulePath(box), background);
    }
    if (const QColor outline = look_.outline.resolve(this); outline.alpha() > 0) {
        painter.setPen(QPen(outline, 1));
        // Inset by half a pixel so the 1 px stroke stays inside the widget and lands on whole
        // pixels.
        painter.drawPath(capsulePath(box.adjusted(0.5, 0.5, -0.5, -0.5)));
    }
    const QColor foreground = look_.foreground.resolve(this);
    const qreal textWidth = look_.text.isEmpty() ? 0 : QFontMetricsF(look_.font).horizontalAdvance(look_.text);
    const qreal symbolWidth = look_.symbol ? look_.symbolSize : 0;
    const qreal gap = look_.symbol && !look_.text.isEmpty() ? 5 : 0;
    // Left edge of the symbol, gap and text taken as one block, so the pair is centred together.
    // Each part spans the full height and centres itself vertically.
    qreal x = box.center().x() - (textWidth + symbolWidth + gap) / 2;
    if (look_.symbol) {
        paintSymbol(painter, QRectF(x, box.top(), symbolWidth, box.height()), *look_.symbol, look_.symbolSize,
                    foreground);
        x += symbolWidth + gap;
    }
    if (!look_.text.isEmpty()) {
        painter.setFont(look_.font);
        painter.setPen(foreground);
        painter.drawText(QRectF(x, box.top(), textWidth + 1, box.height()), Qt::AlignVCenter | Qt::AlignLeft,
                         look_.text);
    }
}

void OverlayButton::enterEvent(QEnterEvent* event)
{
    hovering_ = true;
    QAbstractButton::enterEvent(event);
}

void OverlayButton::leaveEvent(QEvent* event)
{
    hovering_ = false;
    QAbstractButton::leaveEvent(event);
}

} // namespace quillo
