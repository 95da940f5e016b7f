#pragma once
// The pad's maths: a drag's translation to the knob, and the status text above the pad.
#include <QPointF>
#include <QSizeF>
#include <QString>

namespace quillo {

class AppModel;

struct PadInput {
    double bearing = 0.0;  // radians clockwise from north (up on screen)
    double fraction = 0.0; // 0...1 of the radius
    QSizeF offset;         // the knob's displacement in points
};

// The translation held to the radius (same direction), its fraction of the radius and its bearing.
PadInput padInput(QPointF translation, double radius);

// "Connect USB", the compass and speed while steering, "Drag to start" or "Drag pad to move".
QString hudStatusLabel(const AppModel& model);

} // namespace quillo
