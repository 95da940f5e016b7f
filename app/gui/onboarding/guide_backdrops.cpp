/*
 * Paints the guide's backdrop and defines two overlay widgets that ignore the mouse, so the
 * controls under them stay usable. The backdrop is the window colour, a corner glow, the stage's
 * shadow, a gradient-filled panel and its border, painted in that order. CrossFade is driven by a
 * Tween whose callback repaints on each step and deletes the widget once progress reaches 1.
 */
#include "app/gui/onboarding/guide_backdrops.h"

#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/shadow_cache.h"
#include "app/gui/kit/shape_cache.h"
#include "app/gui/kit/style/elevation.h"
#include "app/gui/kit/style/radii.h"
#include "app/gui/kit/style/strokes.h"

#include <QPainter>
#include <QRadialGradient>

namespace quillo {

void paintGuideBackdrop(QPainter& p, const QWidget& guide, const QRectF& stage)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(guide.rect(), brandColor(BrandColor::windowBg, &guide));
    // A soft glow from the top-trailing corner.
    QRadialGradient glow(QPointF(guide.width(), 0), 640);
    const QColor strong = withOpacity(brandColor(BrandColor::surfaceStrong, &guide), 0.7);
    // The clear end is the same colour with zero alpha, so the gradient fades only opacity and
    // does not shift hue.
    QColor clear = strong;
    clear.setAlpha(0);
    glow.setColorAt(0, strong);
    glow.setColorAt(30.0 / 640.0, strong);
    glow.setColorAt(1, clear);
    p.fillRect(guide.rect(), glow);

    // The shadow is painted before the panel's fill, so the panel covers the shadow's inner part.
    ShadowCache::shared().paint(p, stage, style::Radius::onboardingStage,
                                style::Elevation::onboardingStage.spec(schemeOf(&guide)));
    const QPainterPath shape = preparedRoundedRect(stage, style::Radius::onboardingStage);
    QLinearGradient fill(stage.topLeft(), stage.bottomRight());
    fill.setColorAt(0, brandColor(BrandColor::surface, &guide));
    fill.setColorAt(1, brandColor(BrandColor::sidebar, &guide));
    p.fillPath(shape, fill);
    p.setPen(QPen(brandColor(BrandColor::border, &guide), style::Stroke::hairline));
    p.setBrush(Qt::NoBrush);
    // The outline follows a rect inset by half a pixel on every side, which keeps the stroke
    // inside the panel's filled edge.
    p.drawPath(preparedRoundedRect(stage.adjusted(0.5, 0.5, -0.5, -0.5), style::Radius::onboardingStage));
}

ColumnFade::ColumnFade(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("guideColumnFade"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ColumnFade::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient fade(0, 0, 0, height());
    const QColor back = brandColor(BrandColor::windowBg, this);
    QColor clear = back;
    clear.setAlpha(0);
    // The gradient runs from transparent at the top to the window colour at the bottom, so the
    // column's content dissolves into the backdrop.
    fade.setColorAt(0, clear);
    fade.setColorAt(1, back);
    p.fillRect(rect(), fade);
}

CrossFade::CrossFade(QWidget* parent, const QPixmap& shot)
    : QWidget(parent)
    , m_shot(shot)
    , m_progress(new Tween(this, [this] {
        // deleteLater waits for the event loop, so the tween that is running this callback is not
        // destroyed under it.
        if (m_progress->value() >= 1) {
            deleteLater();
        } else {
            update();
        }
    }))
{
    setObjectName(QStringLiteral("guideCrossFade"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CrossFade::start(const Curve& curve)
{
    // Jumping to 0 first makes a restart begin fully opaque.
    m_progress->jumpTo(0);
    m_progress->animateTo(1, curve);
}

void CrossFade::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // A progress of 0.25 draws the snapshot at 0.75 opacity.
    p.setOpacity(1 - m_progress->value());
    p.drawPixmap(0, 0, m_shot);
}

} // namespace quillo
