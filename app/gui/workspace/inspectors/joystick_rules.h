#pragma once
// Which parts of the Move Freely inspector show, with which texts and enabled states, as a plain function of the
// model's state, so the widget only projects it and tests check it without painting.

#include "app/core/appmodel/busy.h"
#include "app/core/model/place.h"
#include "app/gui/kit/symbols.h"

#include <QString>

#include <array>
#include <optional>

namespace quillo {

class AppModel;

// One Quick Nudge button: dx grows to the east and dy to the south, as on the screen.
struct NudgeChoice {
    SymbolName symbol;
    const char* letter;
    int key; // the arrow key that, with Alt, presses the button
    double dx;
    double dy;
};

// North, south, west and east, in the order of the row.
const std::array<NudgeChoice, 4>& nudgeChoices();

struct JoystickInputs {
    std::optional<Place> sessionPlace; // present while a session is live
    std::optional<Place> selected;
    std::optional<double> bearing; // the joystick's, absent at rest
    Busy busy = Busy::idle;
    bool canUseJoystick = false;
    bool canTeleportLive = false;
    bool canRestore = false;
};

struct JoystickLayout {
    // The position card, absent without a displayed place.
    bool showPosition = false;
    QString positionEyebrow;
    QString positionTitle;
    QString coordinates;
    std::optional<QString> compass;

    bool nudgesEnabled = false;
    bool showDuration = false;

    // Footer with no session: the hint and the start button.
    bool showStart = false;
    bool startWorking = false;
    bool startEnabled = false;

    // Footer with a session.
    bool showTeleport = false;
    bool showRestore = false;
    bool restoreWorking = false;
    bool restoreEnabled = false;
};

JoystickInputs joystickInputs(const AppModel& model);
JoystickLayout joystickLayout(const JoystickInputs& in);

} // namespace quillo
