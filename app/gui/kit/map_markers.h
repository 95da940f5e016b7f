#pragma once
// The two map markers as painters the map draws at its annotation positions: the selected-place pin (a fixed
// near-black head with a white ring and a point below) and the live-position marker (a success-green dot on a
// white ring with a pulsing halo).
#include "app/gui/kit/color_scheme.h"
#include "app/gui/kit/style/motion_values.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace quillo {

inline const QString locationPinAccessibleName = QStringLiteral("Selected location");
inline const QString liveMarkerAccessibleName = QStringLiteral("Simulated phone location");

// The pin's layout box: head 26 across plus a 7-high point.
inline constexpr QSizeF locationPinSize{26, 33};
// The pin's fixed colour, the same in both schemes.
inline constexpr unsigned locationPinRgb = 0x0D0D0D;

// A triangle pointing down whose base is the top edge of the rectangle.
QPolygonF trianglePointer(const QRectF& rect);

// Paints the pin in its 26 × 33 box whose top-left is given. The point's tip lies 2 px above the box's bottom,
// centred under the head; the map anchors the box so that the tip is on the coordinate.
void paintLocationPin(QPainter& painter, QPointF boxTopLeft);
// Where the tip of the pin lies inside its box.
inline constexpr QPointF locationPinTip{13, 31};

// The halo of the live marker at a progress of its 1.8 s cycle (0 = start, 1 = end).
struct HaloState {
    qreal scale;   // of its 44-px circle
    qreal opacity; // on top of the halo's own 0.24
};
HaloState liveHaloAt(qreal cycleProgress);
inline constexpr qreal liveHaloPeriod = style::Motion::liveHaloPeriod;

// Paints the live marker centred on a point, with the halo at a cycle progress.
void paintLiveLocationMarker(QPainter& painter, QPointF centre, qreal cycleProgress, ColorScheme scheme);

} // namespace quillo
