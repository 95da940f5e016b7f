/*
 * Turns the model into the Move Freely column's layout in two steps. joystickInputs() copies the
 * needed model state into a plain struct, and joystickLayout() derives visibility, texts and
 * enabled flags from that struct alone, so it can be checked with hand-built inputs.
 * nudgeChoices() holds the fixed data for the four nudge buttons.
 */
#include "app/gui/workspace/inspectors/joystick_rules.h"

#include "app/core/appmodel/app_model.h"
#include "app/core/model/geo.h"

namespace quillo {

const std::array<NudgeChoice, 4>& nudgeChoices()
{
    // Each entry gives the symbol, letter, arrow key and (dx, dy) step. North is (0, -1) because
    // dy grows to the south.
    static const std::array<NudgeChoice, 4> choices{{
        {SymbolName("arrow.up"), "N", Qt::Key_Up, 0, -1},
        {SymbolName("arrow.down"), "S", Qt::Key_Down, 0, 1},
        {SymbolName("arrow.left"), "W", Qt::Key_Left, -1, 0},
        {SymbolName("arrow.right"), "E", Qt::Key_Right, 1, 0},
    }};
    return choices;
}

JoystickInputs joystickInputs(const AppModel& model)
{
    JoystickInputs in;
    // sessionPlace stays empty unless a session exists, and that emptiness is what
    // joystickLayout() reads as "not live".
    if (model.sessionRecord().session()) {
        in.sessionPlace = model.sessionRecord().session()->place;
    }
    in.selected = model.placeChoice().selected();
    in.bearing = model.joystick().joystickBearing();
    in.busy = model.busy();
    in.canUseJoystick = model.sessionControls().canUseJoystick();
    in.canTeleportLive = model.sessionControls().canTeleportLive();
    in.canRestore = model.sessionControls().canRestore();
    return in;
}

JoystickLayout joystickLayout(const JoystickInputs& in)
{
    JoystickLayout out;
    const bool live = in.sessionPlace.has_value();
    // A live session's place wins over the selection. With a session at A and B selected, the card
    // shows A under "Current position".
    const std::optional<Place>& shown = live ? in.sessionPlace : in.selected;
    if (shown) {
        out.showPosition = true;
        out.positionEyebrow = live ? QStringLiteral("Current position") : QStringLiteral("Starting point");
        out.positionTitle = shown->title;
        out.coordinates = coordinateText(shown->latitude, shown->longitude);
        if (in.bearing) {
            out.compass = Geo::compassLabel(*in.bearing);
        }
    }
    out.nudgesEnabled = in.canUseJoystick;
    out.showDuration = !live;
    if (live) {
        out.showTeleport = in.canTeleportLive;
        out.showRestore = true;
        out.restoreWorking = in.busy == Busy::restoring;
        // During a restore the button keeps taking clicks; the model ignores them until it is idle again.
        out.restoreEnabled = in.canRestore || out.restoreWorking;
    } else {
        out.showStart = true;
        out.startWorking = in.busy == Busy::changing;
        // With canUseJoystick true and busy set to changing, startWorking is true and startEnabled
        // is false.
        out.startEnabled = in.canUseJoystick && in.busy == Busy::idle;
    }
    return out;
}

} // namespace quillo
