#pragma once
// What the guide paints behind and over its parts: the window's backdrop with the stage panel, the fade over a
// column that scrolls, and the old middle area fading out over the new one.
#include "app/gui/kit/motion.h"

#include <QPixmap>
#include <QWidget>

class QPainter;

namespace quillo {

// The window colour with a soft glow from the top-trailing corner, and the raised stage panel at `stage`.
void paintGuideBackdrop(QPainter& painter, const QWidget& guide, const QRectF& stage);

// A soft fade over the bottom of the column while more of it lies below.
class ColumnFade final : public QWidget {
public:
    explicit ColumnFade(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Paints a snapshot of the old middle area at a falling opacity over the new one; once faded out it deletes itself.
class CrossFade final : public QWidget {
public:
    CrossFade(QWidget* parent, const QPixmap& shot);
    // Fades the snapshot out along the curve.
    void start(const Curve& curve);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_shot;
    Tween* m_progress;
};

} // namespace quillo
