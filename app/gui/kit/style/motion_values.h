#pragma once
// How long the window's animations take and how they ease, by role (see motion.h for the curves and the switch
// that turns every animation into its end state). Periods of repeating pulses are in seconds.
#include "app/gui/kit/motion.h"

namespace quillo::style {

struct Motion {
    // Feedback of controls
    static constexpr Curve buttonHover = Curve::easeOut(0.14);
    static constexpr Curve buttonPress = Curve::easeOut(0.14);
    static constexpr Curve controlHover = Curve::easeOut(0.12); // text buttons, switches, tiles, stop rows
    static constexpr Curve pillSelection = Curve::easeOut(0.12);
    static constexpr Curve rowHover = Curve::easeOut(0.14);
    static constexpr Curve rowSelection = Curve::easeOut(0.14); // sidebar rows, guide rows
    static constexpr Curve switchKnob = Curve::spring(0.3, 0.8);
    static constexpr Curve joystickKnobReturn = Curve::spring(0.22, 0.72);

    // Panels
    static constexpr Curve sheetPresent = Curve::spring(0.32, 0.9);
    static constexpr Curve sidebarResize = Curve::spring(0.24, 0.86);
    static constexpr Curve mapOverlayPresence = Curve::easeInOut(0.2); // status banner and route hint
    static constexpr Curve guideFade = Curve::easeOut(0.18);
    static constexpr Curve guideStepCrossFade = Curve::easeOut(0.18);       // back and forward
    static constexpr Curve guideChosenStepCrossFade = Curve::easeOut(0.16); // a step picked from the list

    // Map camera
    static constexpr Curve cameraFocus = Curve::easeInOut(0.35); // onto the selected or live place
    static constexpr Curve cameraZoomButton = Curve::easeInOut(0.2);
    static constexpr Curve cameraRecenter = Curve::easeInOut(0.28);
    static constexpr Curve cameraFollow = Curve::linear(0.32); // after the live place as it moves
    static constexpr Curve cameraKeyPan = Curve::easeOut(0.2);
    static constexpr Curve cameraKeyZoom = Curve::easeInOut(0.25);
    static constexpr Curve cameraDoubleClickZoom = Curve::easeInOut(0.25);

    // Repeating pulses, and how many frames a second they are painted at on average: they run for as long as an
    // action lasts, so they keep well below the display's rate, their frames spread where they change. The pulses of a
    // live session run for hours beside a window nobody touches: they take fewer still, together.
    static constexpr qreal pulseFrameRate = 20;
    static constexpr qreal livePulseFrameRate = 8;
    static constexpr qreal spinnerPeriod = 0.9;
    static constexpr qreal liveDotPeriod = 1.6;
    static constexpr qreal liveHaloPeriod = 1.8;
    static constexpr Curve liveHalo = Curve::easeOut(liveHaloPeriod);
};

} // namespace quillo::style
