/*
 * Paints a vertical QScrollBar as a capsule thumb alone. The style's slider rectangle gives the
 * thumb's position and length, the widget's width centres it, and nothing is painted when there is
 * nothing to scroll.
 */
#include "app/gui/onboarding/slim_scroll_bar.h"

#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/shape_cache.h"

#include <QPainter>
#include <QStyleOptionSlider>

namespace quillo {

SlimScrollBar::SlimScrollBar(QWidget* parent)
    : QScrollBar(Qt::Vertical, parent)
{
    // Hover tracking repaints on enter and leave, so underMouse() changes the thumb's width and
    // opacity.
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setFixedWidth(barWidth);
}

QSize SlimScrollBar::sizeHint() const
{
    return QSize(barWidth, QScrollBar::sizeHint().height());
}

void SlimScrollBar::paintEvent(QPaintEvent*)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect slider = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    // An empty slider or a zero range draws nothing.
    if (slider.isEmpty() || maximum() == minimum()) {
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool active = underMouse() || isSliderDown();
    constexpr style::ScrollIndicatorMetrics bar = style::Controls::scrollIndicator;
    const qreal thumbWidth = active ? bar.slimThumbActive : bar.slimThumb;
    const qreal inset = bar.slimThumbInset;
    // The thumb is shortened by the inset at both ends.
    const QRectF thumb(width() / 2.0 - thumbWidth / 2, slider.top() + inset, thumbWidth, slider.height() - 2 * inset);
    p.fillPath(preparedCapsule(thumb), withOpacity(brandColor(BrandColor::secondary, this), active ? 0.6 : 0.35));
}

} // namespace quillo
