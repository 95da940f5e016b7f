/*
 * Paints and drives a horizontal QSlider by hand. travelStart and travelLength bound the span the
 * knob centre moves over: knobRect maps the slider position into that span for painting, and
 * valueAt maps a pointer x back to a value. The mouse handlers keep sliderDown set for the length
 * of a drag, which also selects the pressed knob shadow. KeyboardFocus records whether focus came
 * from the keyboard, which decides both the focus ring and whether the wheel is taken.
 */
#include "app/gui/kit/brand_slider.h"

#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/shadow_cache.h"
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/elevation.h"
#include "app/gui/kit/style/strokes.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace quillo {
namespace {

constexpr qreal knobMargin = style::Controls::slider.knobMargin;
constexpr qreal ringWidth = style::Stroke::sliderKnobRing;

} // namespace

BrandSlider::BrandSlider(QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height is the knob plus a margin on each side; both size hints repeat it.
    setFixedHeight(int(std::ceil(knobDiameter + 2 * knobMargin)));
}

QSize BrandSlider::sizeHint() const
{
    return QSize(style::Controls::slider.preferredWidth, int(std::ceil(knobDiameter + 2 * knobMargin)));
}

QSize BrandSlider::minimumSizeHint() const
{
    // The minimum width is three knob diameters.
    return QSize(int(std::ceil(knobDiameter * 3)), int(std::ceil(knobDiameter + 2 * knobMargin)));
}

qreal BrandSlider::travelStart() const
{
    // The knob centre stays at least its radius plus the margin away from either edge.
    return knobMargin + knobDiameter / 2;
}

qreal BrandSlider::travelLength() const
{
    // The length is clamped at zero when the widget is too narrow, so both mappings see an empty
    // travel instead of a negative one.
    return std::max(0.0, width() - 2 * travelStart());
}

QRectF BrandSlider::knobRect() const
{
    const int span = maximum() - minimum();
    // An empty range pins the knob at the left end instead of dividing by zero. Example: range
    // 0–100, position 25, width 200, knob 20 and margin 2 give travelStart 12 and length 176, so
    // the centre is at 12 + 44 = 56.
    const qreal fraction = span > 0 ? qreal(sliderPosition() - minimum()) / span : 0;
    const QPointF centre(travelStart() + fraction * travelLength(), height() / 2.0);
    return QRectF(centre.x() - knobDiameter / 2, centre.y() - knobDiameter / 2, knobDiameter, knobDiameter);
}

int BrandSlider::valueAt(qreal x) const
{
    const qreal length = travelLength();
    // The fraction is clamped, so presses beyond either end give the end values. With travelStart
    // 12 and length 176, x = 100 gives 0.5; on a 0–10 range that rounds to 5.
    const qreal fraction = length > 0 ? std::clamp((x - travelStart()) / length, 0.0, 1.0) : 0;
    return minimum() + int(std::lround(fraction * (maximum() - minimum())));
}

void BrandSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) {
        painter.setOpacity(0.45);
    }
    const QRectF knob = knobRect();
    const qreal middle = height() / 2.0;
    // The track reaches half a knob beyond the travel at each end, inset by 1 px, so its rounded
    // ends lie under the knob at either extreme.
    const QRectF track(travelStart() - knobDiameter / 2 + 1, middle - trackHeight / 2,
                       travelLength() + knobDiameter - 2, trackHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(brandColor(BrandColor::borderStrong, this));
    painter.drawRoundedRect(track, trackHeight / 2, trackHeight / 2);
    // The accent fill ends at the knob centre, so the knob hides where it ends.
    const QRectF filled(track.left(), track.top(), knob.center().x() - track.left(), trackHeight);
    painter.setBrush(brandColor(BrandColor::accent, this));
    painter.drawRoundedRect(filled, trackHeight / 2, trackHeight / 2);

    // The shadow is painted before the knob so the knob covers it. It uses the pressed elevation
    // while dragging.
    ShadowCache::shared().paint(
        painter, knob, knobDiameter / 2,
        (isSliderDown() ? style::Elevation::sliderKnobPressed : style::Elevation::sliderKnob).spec(schemeOf(this)));
    painter.setBrush(brandColor(BrandColor::onAccent, this));
    painter.setPen(QPen(brandColor(BrandColor::accent, this), ringWidth));
    // Inset by half the ring width so the stroke stays inside knobRect.
    painter.drawEllipse(knob.adjusted(ringWidth / 2, ringWidth / 2, -ringWidth / 2, -ringWidth / 2));
    if (m_keyboardFocus.shown()) {
        QPainterPath ring;
        ring.addEllipse(knob.adjusted(-2, -2, 2, 2));
        paintFocusRing(painter, this, ring);
    }
}

void BrandSlider::mousePressEvent(QMouseEvent* event)
{
    // Ignoring other buttons, and presses on an empty range, passes them on to the parent.
    if (event->button() != Qt::LeftButton || maximum() == minimum()) {
        event->ignore();
        return;
    }
    event->accept();
    setSliderDown(true);
    // The knob jumps to the pressed point rather than stepping toward it.
    setSliderPosition(valueAt(event->position().x()));
    update();
}

void BrandSlider::mouseMoveEvent(QMouseEvent* event)
{
    // Moves are only followed after a press accepted here has set sliderDown.
    if (!isSliderDown()) {
        event->ignore();
        return;
    }
    event->accept();
    setSliderPosition(valueAt(event->position().x()));
}

void BrandSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (!isSliderDown() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    setSliderDown(false);
    update();
}

void BrandSlider::wheelEvent(QWheelEvent* event)
{
    // Ignored, the wheel goes on to the scrolling column that holds the slider. Only focus that came from the
    // keyboard (the one its ring shows) claims the wheel: a click leaves the slider focused, and a wheel turned over
    // it afterwards means to scroll the column, not to change the value.
    if (!hasFocus() || !m_keyboardFocus.shown()) {
        event->ignore();
        return;
    }
    QSlider::wheelEvent(event);
}

void BrandSlider::focusInEvent(QFocusEvent* event)
{
    // KeyboardFocus sees the focus reason before the base handler runs; update repaints the ring.
    m_keyboardFocus.focusIn(event);
    QSlider::focusInEvent(event);
    update();
}

void BrandSlider::focusOutEvent(QFocusEvent* event)
{
    // Clearing the keyboard flag also stops the slider from taking the wheel.
    m_keyboardFocus.focusOut();
    QSlider::focusOutEvent(event);
    update();
}

} // namespace quillo
