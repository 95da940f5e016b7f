/*
 * Maps the route's pace, custom speed and speed label to what the speed section shows: the header
 * text, which of the four pills is selected, whether the custom slider shows, and where its thumb
 * sits.
 */
#include "app/gui/workspace/inspectors/speed_rules.h"

#include "app/core/appmodel/route_editor.h"

#include <algorithm>
#include <cmath>

namespace quillo {

const std::array<PaceChoice, 4>& paceChoices()
{
    static const std::array<PaceChoice, 4> choices{{
        {TravelPace::walk, "Walk", SymbolName("figure.walk")},
        {TravelPace::cycle, "Cycle", SymbolName("bicycle")},
        {TravelPace::drive, "Drive", SymbolName("car.fill")},
        {TravelPace::custom, "Custom", SymbolName("slider.horizontal.3")},
    }};
    return choices;
}

SpeedInputs speedInputs(const RouteEditor& route)
{
    return SpeedInputs{route.pace(), route.customKmh(), route.paceKmhLabel()};
}

SpeedLayout speedLayout(const SpeedInputs& in)
{
    SpeedLayout out;
    out.header = in.kmhLabel;
    for (std::size_t i = 0; i < paceChoices().size(); ++i) {
        out.selected[i] = paceChoices()[i].pace == in.pace;
    }
    out.showCustom = in.pace == TravelPace::custom;
    // A non-finite custom speed puts the thumb at the minimum. Otherwise it is rounded, then
    // clamped to the range, so 18.6 gives 19 and anything past the maximum sits at the maximum.
    const double kmh = std::isfinite(in.customKmh) ? std::round(in.customKmh) : double(customKmhMinimum);
    out.sliderValue = int(std::clamp(kmh, double(customKmhMinimum), double(customKmhMaximum)));
    return out;
}

} // namespace quillo
