/*
 * Paints a QCheckBox itself instead of through the style. sizeHint makes room for the box, the gap
 * and the label's width, and paintEvent draws the rounded box in its ticked or unticked look, then
 * a focus ring if needed, then the label to its right. The focus helper hears of each focus change
 * before the base class handles it, and paintEvent asks it whether to draw the ring. hitButton
 * takes in the whole widget, so a click on the label toggles the box as well.
 */
#include "app/gui/library/agreement_check_box.h"

#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/focus_ring.h"
#include "app/gui/kit/shape_cache.h"
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/radii.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/kit/style/strokes.h"

#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace quillo {

namespace {

// boxSide is a qreal so that centring it in paintEvent can land on a half pixel.
constexpr qreal boxSide = style::Controls::checkBox.box;
constexpr qreal boxRadius = style::Radius::checkBox;
constexpr int labelGap = style::Spacing::checkBoxLabelGap;

} // namespace

AgreementCheckBox::AgreementCheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    // With WA_Hover set, Qt repaints on mouse enter and leave, which underMouse() in paintEvent
    // needs to switch the fill colour.
    setAttribute(Qt::WA_Hover);
}

QSize AgreementCheckBox::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The taller of the box plus 2 pixels and the font's line height: for a box side of 16 and a
    // line height of 15, the height is max(18, 15) = 18.
    const int height = std::max(int(boxSide) + 2, metrics.height());
    return {int(boxSide) + labelGap + metrics.horizontalAdvance(text()) + 2, height};
}

QSize AgreementCheckBox::minimumSizeHint() const
{
    // Equal to sizeHint, so a layout cannot squeeze the label below its full text width.
    return sizeHint();
}

bool AgreementCheckBox::hitButton(const QPoint& position) const
{
    // The whole rectangle counts as the button, not just the indicator.
    return rect().contains(position);
}

void AgreementCheckBox::focusInEvent(QFocusEvent* event)
{
    // The helper is told first, then the base class handles the event.
    m_focus.focusIn(event);
    QCheckBox::focusInEvent(event);
}

void AgreementCheckBox::focusOutEvent(QFocusEvent* event)
{
    m_focus.focusOut();
    QCheckBox::focusOutEvent(event);
}

void AgreementCheckBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A disabled box draws every colour below at 45% opacity.
    const qreal opacity = isEnabled() ? 1.0 : 0.45;
    // Flush with the text above it.
    const QRectF box(0, (height() - boxSide) / 2, boxSide, boxSide);
    const QPainterPath shape = preparedRoundedRect(box, boxRadius);
    const bool ticked = isChecked();
    if (ticked) {
        painter.fillPath(
            shape, withOpacity(brandColor(underMouse() ? BrandColor::accentHover : BrandColor::accent, this), opacity));
        // The tick: a short stroke down to the lower third, a long one up to the right.
        QPainterPath tick;
        // The tick points are fixed pixel offsets from the box's top left and do not scale if
        // boxSide changes.
        tick.moveTo(box.left() + 4.0, box.top() + 8.4);
        tick.lineTo(box.left() + 6.9, box.top() + 11.2);
        tick.lineTo(box.left() + 12.2, box.top() + 5.0);
        painter.setPen(QPen(withOpacity(brandColor(BrandColor::onAccent, this), opacity), style::Stroke::checkMark,
                            Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(tick);
    } else {
        painter.fillPath(shape,
                         withOpacity(brandColor(underMouse() ? BrandColor::surface : BrandColor::card, this), opacity));
        painter.setPen(QPen(withOpacity(brandColor(BrandColor::borderStrong, this), opacity), style::Stroke::hairline));
        // The outline is inset half a pixel so the centred hairline falls inside the box, and its
        // radius shrinks by the same half pixel so the corners stay concentric.
        painter.drawPath(preparedRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), boxRadius - 0.5));
    }
    if (m_focus.shown() && hasFocus()) {
        // The ring needs both the helper's say and real focus at paint time.
        paintFocusRing(painter, this, focusRingPath(box, boxRadius));
    }
    painter.setFont(font());
    painter.setPen(withOpacity(brandColor(BrandColor::text, this), opacity));
    // The label takes the rest of the width after the box and gap, at full height, so AlignVCenter
    // centres the text on the box's midline.
    const QRectF label(box.right() + labelGap, 0, width() - box.right() - labelGap, height());
    painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

} // namespace quillo
