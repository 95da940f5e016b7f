/*
 * Lays a slim painted indicator over the right edge of a scroll area and drives the area's own
 * vertical scroll bar through it. The bar holds the state: its range changes show or hide the
 * indicator, its value changes repaint it, and handleRect derives the handle from the bar's range,
 * page step and value. Resizes of the area, seen through an event filter, re-place the indicator
 * along the edge. Presses on the track page the bar, presses on the handle start a drag, and moves
 * turn the pointer back into a bar value.
 */
#include "app/gui/kit/scroll_indicator.h"

#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/style/controls.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace quillo {
namespace {

constexpr int indicatorWidth = style::Controls::scrollIndicator.width;
constexpr qreal inset = style::Controls::scrollIndicator.inset;
constexpr qreal minimumHandle = style::Controls::scrollIndicator.minimumHandle;

} // namespace

ScrollIndicator::ScrollIndicator(QAbstractScrollArea* area)
    : QWidget(area)
    , m_area(area)
    , m_bar(area->verticalScrollBar())
{
    setObjectName(QStringLiteral("scrollIndicator"));
    setAttribute(Qt::WA_Hover);
    // With its bar turned off, the area still keeps the bar's range and value, which the indicator
    // reads and sets.
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(m_bar, &QScrollBar::rangeChanged, this, &ScrollIndicator::sync);
    connect(m_bar, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    area->installEventFilter(this);
    place();
    sync();
}

bool ScrollIndicator::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_area && event->type() == QEvent::Resize) {
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void ScrollIndicator::place()
{
    setGeometry(m_area->width() - indicatorWidth, 0, indicatorWidth, m_area->height());
    // Raised over the area's other children, so the handle paints above the content.
    raise();
}

void ScrollIndicator::sync()
{
    // An empty range (maximum equal to minimum) means nothing scrolls, so the indicator hides.
    setVisible(m_bar->maximum() > m_bar->minimum());
    update();
}

QRectF ScrollIndicator::handleRect() const
{
    const int span = m_bar->maximum() - m_bar->minimum();
    if (span <= 0) {
        return {};
    }
    const qreal track = height() - 2 * inset;
    const qreal page = m_bar->pageStep();
    // Track 200, page 100, span 300: length 200 × 100 / 400 = 50, then kept between minimumHandle
    // and the whole track.
    const qreal length = std::clamp(track * page / (span + page), minimumHandle, track);
    // At the bar's maximum the handle's top is inset + track − length, so its bottom meets the
    // track's end.
    const qreal top = inset + (track - length) * (m_bar->value() - m_bar->minimum()) / span;
    return QRectF(width() - inset - 5, top, 5, length);
}

void ScrollIndicator::paintEvent(QPaintEvent*)
{
    const QRectF handle = handleRect();
    if (handle.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const bool active = m_hovering || m_dragOffset.has_value();
    painter.setBrush(brandColor(active ? BrandColor::secondary : BrandColor::borderStrong, this));
    painter.drawRoundedRect(handle, handle.width() / 2, handle.width() / 2);
}

void ScrollIndicator::mousePressEvent(QMouseEvent* event)
{
    const QRectF handle = handleRect();
    if (event->button() != Qt::LeftButton || handle.isEmpty()) {
        return;
    }
    const qreal y = event->position().y();
    if (y >= handle.top() && y <= handle.bottom()) {
        m_dragOffset = y - handle.top();
    } else {
        m_bar->triggerAction(y < handle.top() ? QAbstractSlider::SliderPageStepSub
                                              : QAbstractSlider::SliderPageStepAdd);
    }
    update();
}

void ScrollIndicator::mouseMoveEvent(QMouseEvent* event)
{
    const QRectF handle = handleRect();
    if (!m_dragOffset || handle.isEmpty()) {
        return;
    }
    const qreal free = height() - 2 * inset - handle.height();
    // A handle filling the track leaves no travel, and the division below needs a positive one.
    if (free <= 0) {
        return;
    }
    // Free 150 with the handle's top 75 below the inset gives 0.5, the middle of the range.
    const qreal fraction = std::clamp((event->position().y() - *m_dragOffset - inset) / free, 0.0, 1.0);
    m_bar->setValue(m_bar->minimum() + qRound(fraction * (m_bar->maximum() - m_bar->minimum())));
}

void ScrollIndicator::mouseReleaseEvent(QMouseEvent*)
{
    m_dragOffset.reset();
    update();
}

void ScrollIndicator::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QWidget::enterEvent(event);
}

void ScrollIndicator::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QWidget::leaveEvent(event);
}

} // namespace quillo
