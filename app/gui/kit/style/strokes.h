#pragma once
// Line widths of the window's strokes, by role.
#include <QtGlobal>

namespace quillo::style {

struct Stroke {
    static constexpr qreal hairline = 1; // borders of cards, fields and rows; dashed placeholders
    static constexpr qreal focusRing = 2;
    static constexpr qreal selectedOutline = 2; // the chosen appearance tile
    static constexpr qreal sliderKnobRing = 1.5;
    static constexpr qreal checkMark = 1.9;
    static constexpr qreal statusDotRing = 1.5; // the card-coloured ring around the collapsed phone card's dot

    // Map
    static constexpr qreal routeLine = 3.5;
    static constexpr qreal mapLabelHalo = 3;
    static constexpr qreal locationPinRing = 2.5;
    static constexpr qreal stopBadgeRing = 2;
    static constexpr qreal joystickSteeringRing = 2;
    static constexpr qreal joystickTrack = 10; // the groove the knob runs in
};

} // namespace quillo::style
