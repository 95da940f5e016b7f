#pragma once
// The floating look of the controls over the map: an opaque base (the stand-in for the blurred material) under
// a card fill at 0.86, a border stroke at 0.9 and a soft shadow. Shadows reach past a control's own rectangle, so one
// transparent layer under the controls paints every control's shadow and the controls paint only fill and stroke.
#include "app/gui/kit/shadow_cache.h"
#include "app/gui/kit/style/elevation.h"

#include <QList>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace quillo {

// The shape's fill and stroke (no shadow).
void paintFloatingChrome(QPainter& painter, const QPainterPath& shape, const QWidget* widget);
// The two halves, for a card whose content lies between its fill and its outline.
void paintFloatingFill(QPainter& painter, const QPainterPath& shape, const QWidget* widget);
void paintFloatingOutline(QPainter& painter, const QPainterPath& shape, const QWidget* widget);

class FloatingShadowLayer final : public QWidget {
public:
    struct Caster {
        QPointer<QWidget> widget;
        // The shape in the caster's coordinates (an empty one casts nothing); no function for the whole widget.
        std::function<QRectF()> shape;
        qreal radius = -1; // negative for a capsule
        style::ElevationSpec shadow;
    };

    explicit FloatingShadowLayer(QWidget* parent);
    void setCasters(QList<Caster> casters);
    // Repaints the shadows that moved, resized, appeared or went since the last call, and nothing else: the
    // layer covers the whole map, so repainting all of it would repaint the map under it as well.
    void refresh();

    struct Cast {
        QRectF shape; // in the layer's coordinates
        qreal radius = 0;
        ShadowSpec shadow;
        qreal opacity = 1; // a control fading in or out takes its shadow with it
    };
    // The shadows to paint now, one per caster (an empty shape for a caster that casts none).
    QList<Cast> casts() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static QRect reach(const Cast& cast);

    QList<Caster> m_casters;
    QList<Cast> m_painted;
};

} // namespace quillo
