/*
 * Drives an opacity effect on the guide from a Tween that starts at 1. follow runs on each step.
 * Once the tween reaches `m_target`, follow removes the effect, and when that target is 0 it also
 * hides the guide and emits finished.
 */
#include "app/gui/onboarding/guide_fade_out.h"

#include <QGraphicsOpacityEffect>
#include <QWidget>

namespace quillo {

GuideFadeOut::GuideFadeOut(QWidget* guide)
    : QObject(guide)
    , m_guide(guide)
    , m_fade(new Tween(
          this, [this] { follow(); }, 1))
{}

void GuideFadeOut::start(const Curve& curve)
{
    m_target = 0;
    // The effect is made only when none exists, so a second start continues from the current
    // opacity.
    if (!m_opacity) {
        m_opacity = new QGraphicsOpacityEffect(m_guide);
        m_opacity->setOpacity(1);
        m_guide->setGraphicsEffect(m_opacity);
        m_fade->jumpTo(m_opacity->opacity());
    }
    m_fade->animateTo(0, curve);
}

void GuideFadeOut::cancel()
{
    if (running()) {
        // With the target at 1, follow removes the effect without hiding the guide once the tween
        // reports 1.
        m_target = 1;
        m_fade->jumpTo(1);
    }
}

void GuideFadeOut::follow()
{
    if (m_opacity) {
        m_opacity->setOpacity(m_fade->value());
    }
    if (m_fade->value() == m_target) {
        if (m_fade->value() <= 0) {
            m_guide->hide();
            Q_EMIT finished();
        }
        m_guide->setGraphicsEffect(nullptr); // deletes the effect
        m_opacity = nullptr;
    }
}

} // namespace quillo
