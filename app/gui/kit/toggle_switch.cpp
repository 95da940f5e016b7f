/*
 * A checkable KitButton drawn as a capsule track with a round knob, whose position is a Tween from
 * 0 (off) to 1 (on) that repaints the widget at each step. The knob reaches followCheckedState
 * from two directions: the toggled signal for clicks and signalled changes, and checkStateSet for
 * any change made in code. paintEvent reads the tween's current value both to blend the track from
 * its hover-mixed off colour toward the accent and to slide the knob.
 */
#include "app/gui/kit/toggle_switch.h"

#include "app/gui/kit/focus_ring.h"

#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/motion.h"
#include "app/gui/kit/shadow_cache.h"
#include "app/gui/kit/shape_cache.h"
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/elevation.h"
#include "app/gui/kit/style/motion_values.h"

#include <QPainter>

namespace quillo {

ToggleSwitch::ToggleSwitch(bool on, QWidget* parent)
    : KitButton(style::Motion::controlHover, parent)
    , m_knob(new Tween(
          this, [this] { update(); }, on ? 1 : 0))
{
    // setCheckable comes first because setChecked has no effect on a button that is not checkable.
    setCheckable(true);
    setChecked(on);
    setFixedSize(style::Controls::toggleSwitch.width, style::Controls::toggleSwitch.height);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    // Connected after setChecked, so the construction-time state change never reaches
    // followCheckedState through the signal.
    connect(this, &QAbstractButton::toggled, this, &ToggleSwitch::followCheckedState);
}

void ToggleSwitch::checkStateSet()
{
    // Set in code, perhaps with the signals blocked while a view shows its model's value: the knob follows all
    // the same.
    KitButton::checkStateSet();
    followCheckedState();
}

void ToggleSwitch::followCheckedState()
{
    const qreal target = isChecked() ? 1 : 0;
    // A second call for a state already being animated towards does not restart the slide from
    // where it stands.
    if (m_knob->target() != target) {
        m_knob->animateTo(target, style::Motion::switchKnob);
    }
}

qreal ToggleSwitch::knobPosition() const
{
    return m_knob->value();
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    const ColorScheme scheme = schemeOf(this);
    const qreal on = m_knob->value();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) {
        painter.setOpacity(0.45);
    }
    const QRectF track(0, 0, style::Controls::toggleSwitch.width, style::Controls::toggleSwitch.height);
    const QColor offTrack = mixColors(brandColor(BrandColor::surfaceStrong, scheme),
                                      brandColor(BrandColor::borderStrong, scheme), 0.5 * hoverProgress());
    // The knob value is clamped before it weights the mix; the track goes from offTrack at 0 to
    // the accent at 1.
    const QColor fill = mixColors(offTrack, brandColor(BrandColor::accent, scheme), std::clamp(on, 0.0, 1.0));
    painter.fillPath(preparedCapsule(track), fill);
    // 0 puts the knob's left edge at 2 and 1 puts it at 18; halfway, 0.5, gives 10.
    const qreal knobX = 2 + on * 16;
    const QRectF knob(knobX, 2, 16, 16);
    // The shadow is painted before the knob so the knob covers its centre.
    ShadowCache::shared().paint(painter, knob, 8, style::Elevation::switchKnob.spec(scheme));
    // On a near-white accent (dark scheme) the knob takes the accent's ink so it stays visible.
    const QColor knobColor =
        mixColors(brandColor(BrandColor::switchKnob, scheme), brandColor(BrandColor::onAccent, scheme),
                  scheme == ColorScheme::dark ? std::clamp(on, 0.0, 1.0) : 0.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(knobColor);
    painter.drawEllipse(knob);
    if (keyboardFocusShown()) {
        paintFocusRing(painter, this, capsuleFocusRingPath(track));
    }
}

} // namespace quillo
