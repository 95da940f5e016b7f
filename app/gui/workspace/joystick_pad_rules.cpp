/*
 * Turns a drag on the pad into a knob offset held to the pad's circle, with its fraction of the
 * radius and its bearing, and picks the status text above the pad from the model's device,
 * joystick and session state.
 */
#include "app/gui/workspace/joystick_pad_rules.h"

#include "app/core/appmodel/app_model.h"
#include "app/core/model/geo.h"
#include "common/posix_number.h"

#include <algorithm>
#include <cmath>

namespace quillo {

PadInput padInput(QPointF translation, double radius)
{
    const double length = std::hypot(translation.x(), translation.y());
    QPointF offset = translation;
    // A longer translation is scaled back onto the circle in the same direction: a drag of (30,
    // 40) with radius 25 becomes (15, 20), fraction 1.
    if (length > radius && length > 0.0) {
        offset = translation * (radius / length);
    }
    PadInput input;
    input.offset = QSizeF(offset.x(), offset.y());
    input.fraction = radius > 0.0 ? std::min(std::hypot(offset.x(), offset.y()) / radius, 1.0) : 0.0;
    // Swapping the arguments and negating y measures clockwise from screen up: a drag straight
    // right gives pi/2, straight up gives 0.
    input.bearing = std::atan2(offset.x(), -offset.y());
    return input;
}

QString hudStatusLabel(const AppModel& model)
{
    if (model.devicePoll().phase().kind != DevicePhase::Kind::ready) {
        return QStringLiteral("Connect USB");
    }
    if (model.joystick().joystickBearing() && model.joystick().joystickFraction() >= 0.12) {
        const double kmh = model.routeEditor().paceSpeed() * model.joystick().joystickFraction() * 3.6;
        return QStringLiteral("%1 · %2 km/h")
            .arg(Geo::compassLabel(*model.joystick().joystickBearing()), QString::fromStdString(formatFixed(kmh, 0)));
    }
    if (!model.sessionRecord().session()) {
        return QStringLiteral("Drag to start");
    }
    return QStringLiteral("Drag pad to move");
}

} // namespace quillo
