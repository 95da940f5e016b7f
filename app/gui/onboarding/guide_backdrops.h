#pragma once
// What the guide paints behind and over its parts: the window's backdrop with the stage panel, the footer's
// backdrop, the fade over a column that scrolls, and the old middle area fading out over the new one.
#include <QPixmap>
#include <QWidget>

class QPainter;

namespace quillo {

// The window colour with a soft glow from the top-trailing corner, and the raised stage panel at `stage`.
void paintGuideBackdrop(QPainter& painter, const QWidget& guide, const QRectF& stage);

// The footer's backdrop: the window colour, mostly opaque, with a hairline along the top.
class GuideFooter final : public QWidget {
public:
    explicit GuideFooter(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A soft fade over the bottom of the column while more of it lies below.
class ColumnFade final : public QWidget {
public:
    explicit ColumnFade(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Paints a snapshot of the old middle area at a falling opacity over the new one.
class CrossFade final : public QWidget {
public:
    CrossFade(QWidget* parent, const QPixmap& shot);
    void setProgress(qreal progress);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_shot;
    qreal m_progress = 0;
};

} // namespace quillo
