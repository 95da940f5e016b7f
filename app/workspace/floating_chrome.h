#pragma once
// The floating look of the controls over the map: a card fill at 0.86, a border stroke at 0.9 and a soft
// shadow. Shadows reach past a control's own rectangle, so one transparent layer under the controls paints
// every control's shadow and the controls paint only fill and stroke.
#include "app/shell/design/shadow_cache.h"

#include <QList>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

namespace quillo {

// The shape's fill and stroke (no shadow).
void paintFloatingChrome(QPainter& painter, const QPainterPath& shape, const QWidget* widget);

// Black at 0.1, blur 16, offset (0, 6).
ShadowSpec floatingShadow();

class FloatingShadowLayer final : public QWidget {
public:
    struct Caster {
        QPointer<QWidget> widget;
        QRectF shape;      // in the caster's coordinates; empty for its whole rectangle
        qreal radius = -1; // negative for a capsule
        ShadowSpec shadow;
    };

    explicit FloatingShadowLayer(QWidget* parent);
    void setCasters(QList<Caster> casters);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<Caster> casters_;
};

} // namespace quillo
