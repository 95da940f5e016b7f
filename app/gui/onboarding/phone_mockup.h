#pragma once
// The drawn phone of the guide's stage: bezel, status bar (clock, island, Wi-Fi, battery) and the mock screen
// content the caller paints into the area below the status bar; plus the tap hint badge placed on mock screens.
#include "app/gui/kit/color_scheme.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>

class QPainter;

namespace quillo {

inline constexpr QSizeF phoneMockupSize{248, 374};
// Room the bezel's outer half and the drop shadow take around the phone's rectangle.
inline constexpr qreal phoneMockupBleed = 28;

// Screen content: the painter is clipped to the rounded screen; the rectangle is the area under the status bar.
using PhoneScreenPainter = std::function<void(QPainter&, const QRectF& content)>;

// Paints the phone with its top-left corner at the rectangle's; the rectangle has the phone's size.
void paintPhoneMockup(QPainter& painter, const QRectF& phone, ColorScheme scheme, const PhoneScreenPainter& content);

// Height of the status bar at the top of the screen.
qreal phoneStatusBarHeight();

// The tap hint: a filled accent capsule with a tapping hand and the hint.
QSizeF tapHintSize(const QString& hint);
void paintTapHint(QPainter& painter, const QPointF& topLeft, const QString& hint, ColorScheme scheme);

} // namespace quillo
