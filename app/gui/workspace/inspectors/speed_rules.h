#pragma once
// What the speed section shows, as a plain function of the route's pace and custom speed, so the widget only
// projects it and tests check it without painting.

#include "app/core/model/custom_speed.h"
#include "app/core/model/modes.h"
#include "app/gui/kit/symbols.h"

#include <QString>

#include <array>

namespace quillo {

class RouteEditor;

struct PaceChoice {
    TravelPace pace;
    const char* title; // shown as it is, in every language
    SymbolName symbol;
};

// The four paces, in the order of their pills.
const std::array<PaceChoice, 4>& paceChoices();

struct SpeedInputs {
    TravelPace pace = TravelPace::walk;
    double customKmh = 18;
    QString kmhLabel; // the model's speed text
};

struct SpeedLayout {
    QString header;
    std::array<bool, 4> selected{}; // per pill, in the order of paceChoices()
    bool showCustom = false;
    // Where the slider's thumb sits: the custom speed, whole, inside the slider's range. A speed beyond it (set
    // elsewhere) stays in the header until the slider is moved.
    int sliderValue = customKmhMinimum;
};

SpeedInputs speedInputs(const RouteEditor& route);
SpeedLayout speedLayout(const SpeedInputs& in);

} // namespace quillo
