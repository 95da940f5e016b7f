/*
 * Implements a slim overlay scroll bar: SlimScrollBar paints only a capsule thumb where the style
 * puts the slider, wider and stronger while hovered or dragged, and overlaySlimScrollBar lays one
 * over a scroll area whose native vertical bar is hidden. The two bars mirror range, steps and
 * value, while an event filter on the area keeps the overlay on its right edge and hides it when
 * there is nothing to scroll.
 */
#include "app/shell/design/slim_scroll_bar.h"

#include "app/shell/design/brand_color.h"
#include "app/shell/design/continuous_corners.h"

#include <QEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStyleOptionSlider>

namespace quillo {

SlimScrollBar::SlimScrollBar(QWidget* parent)
    : QScrollBar(Qt::Vertical, parent)
{
    // The hover attribute makes the bar repaint as the pointer enters and leaves, so the thumb can
    // change width; non-opaque painting lets the content show through the undrawn track.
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
    // With no range there is no thumb to draw, so a bar that cannot scroll stays empty.
    if (slider.isEmpty() || maximum() == minimum()) {
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool active = underMouse() || isSliderDown();
    const qreal thumbWidth = active ? 6 : 4;
    // Centred in the 10-px bar and inset 2 px at each end of the slider: when active, a 6-px thumb
    // spans x 2 to 8.
    const QRectF thumb(width() / 2.0 - thumbWidth / 2, slider.top() + 2, thumbWidth, slider.height() - 4);
    p.fillPath(capsulePath(thumb), withOpacity(brandColor(BrandColor::secondary, this), active ? 0.6 : 0.35));
}

namespace {

// Keeps the overlay bar on the area's right edge and shown only when the content overflows.
class OverlayPlacer final : public QObject {
public:
    OverlayPlacer(QScrollArea* area, SlimScrollBar* bar)
        : QObject(bar)
        , m_area(area)
        , m_bar(bar)
    {
        area->installEventFilter(this);
    }

    void place()
    {
        m_bar->setGeometry(m_area->width() - SlimScrollBar::barWidth, 0, SlimScrollBar::barWidth, m_area->height());
        // Shown only when the maximum exceeds the minimum, the same test paintEvent uses.
        m_bar->setVisible(m_bar->maximum() > m_bar->minimum());
        // Raised above the area's other children, such as its viewport, so the content does not
        // cover it.
        m_bar->raise();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Resize moves the bar to the new right edge; Show places it once the area first appears.
        // Returning false lets the area handle the event as usual.
        if (watched == m_area && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
            place();
        }
        return false;
    }

private:
    QScrollArea* m_area;
    SlimScrollBar* m_bar;
};

} // namespace

SlimScrollBar* overlaySlimScrollBar(QScrollArea* area)
{
    // The hidden native bar still tracks the content; the overlay copies its state from it.
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* bar = new SlimScrollBar(area);
    QScrollBar* inner = area->verticalScrollBar();
    // Parented to the bar, the placer and its filter are deleted with the bar.
    auto* placer = new OverlayPlacer(area, bar);
    bar->setRange(inner->minimum(), inner->maximum());
    bar->setPageStep(inner->pageStep());
    bar->setSingleStep(inner->singleStep());
    bar->setValue(inner->value());
    // The range changes as content or viewport resizes; the page step is re-read because it
    // follows the viewport height, and placement re-runs so the bar shows or hides.
    QObject::connect(inner, &QScrollBar::rangeChanged, bar, [bar, inner, placer](int minimum, int maximum) {
        bar->setRange(minimum, maximum);
        bar->setPageStep(inner->pageStep());
        placer->place();
    });
    // Linked both ways; setValue emits only on a real change, so the pair settles instead of
    // looping.
    QObject::connect(inner, &QScrollBar::valueChanged, bar, &QScrollBar::setValue);
    QObject::connect(bar, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
    placer->place();
    return bar;
}

} // namespace quillo
