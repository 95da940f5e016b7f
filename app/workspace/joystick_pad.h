#pragma once
// The floating pad that steers Move Freely: a status capsule, the round pad with its draggable knob and the
// Auto-Move lock button. It shows the model's joystick state and turns drags and clicks into model calls.
#include "app/ui/shadow_cache.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <optional>

namespace quillo {

class AppModel;
class OverlayButton;
class Tween;

class FloatingJoystickHUD final : public QWidget {
    Q_OBJECT
public:
    FloatingJoystickHUD(AppModel& model, double radius, QWidget* parent = nullptr);

    OverlayButton* lockButton() const { return m_lock; }
    // The pad's circle, the status capsule and the lock button, in the HUD's coordinates. Only these take the
    // pointer: a click beside them goes through to the map.
    QRectF padRect() const;
    QRectF capsuleRect() const;
    QRectF lockRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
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
    void refresh();
    void updateHitArea();

    AppModel& m_model;
    double m_radius;
    OverlayButton* m_lock = nullptr;
    bool m_dragging = false;
    QPointF m_dragStart;
    // The knob as drawn: it follows the model's offset, springing back to the centre on release.
    Tween* m_knobX = nullptr;
    Tween* m_knobY = nullptr;
    bool m_springBack = false;
    Face m_face;
};

} // namespace quillo
