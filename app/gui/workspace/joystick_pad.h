#pragma once
// The floating pad that steers Move Freely: a status capsule, the round pad with its draggable knob and the
// Auto-Move lock button. It shows the model's joystick state and turns drags and clicks into model calls.
#include "app/gui/kit/shadow_cache.h"

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <optional>

class QPainter;

namespace quillo {

class AppModel;
class OverlayButton;
class Tween;

class FloatingJoystickHUD final : public QWidget {
    Q_OBJECT
public:
    FloatingJoystickHUD(AppModel& model, double radius, QWidget* parent = nullptr);
    ~FloatingJoystickHUD() override;

    OverlayButton* lockButton() const { return m_lock; }
    // The pad's circle, the status capsule and the lock button, in the HUD's coordinates. Only these take the
    // pointer: a click beside them goes through to the map.
    QRectF padRect() const;
    QRectF capsuleRect() const;
    QRectF lockRect() const;
    // The centred stack of the three: as wide as its widest child (the capsule can be wider than the pad).
    QRectF stackRect() const;
    // The widget that paints the capsule, the pad and the knob: it lies just under the HUD, over the same
    // rectangle, unclipped by the HUD's round hit area and taking no pointer events itself.
    QWidget* drawing() const { return m_drawing; }

    void setVisible(bool visible) override;

Q_SIGNALS:
    // The capsule or the lock button took a new size or place.
    void shapeChanged();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // What the HUD's own painting shows besides the knob's place (its tweens repaint that).
    struct Face {
        bool steering = false;
        bool usable = false;
        bool locked = false;
        std::optional<double> bearing;
        QString status;
        QRectF capsule;
        bool operator==(const Face&) const = default;
    };
    class Drawing;

    void refresh();
    void updateHitArea();
    // Paints the status capsule, the pad and the knob, in that order.
    void paintFace(QPainter& painter) const;
    void paintCapsule(QPainter& painter, bool steering, bool usable) const;
    void paintPad(QPainter& painter, const QRectF& pad, bool steering) const;
    void paintKnob(QPainter& painter, const QPointF& centre, bool usable) const;
    void placeDrawing();
    // Repaints the drawing (all of it for a null area) while it exists.
    void repaintDrawing(const QRect& area = QRect());

    AppModel& m_model;
    double m_radius;
    OverlayButton* m_lock = nullptr;
    QPointer<QWidget> m_drawing;
    bool m_dragging = false;
    QPointF m_dragStart;
    // The knob as drawn: it follows the model's offset, springing back to the centre on release.
    Tween* m_knobX = nullptr;
    Tween* m_knobY = nullptr;
    bool m_springBack = false;
    Face m_face;
};

} // namespace quillo
