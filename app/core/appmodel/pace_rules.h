#pragma once
// Speeds, labels and transport choice of the travel paces.
#include <QString>

#include "app/core/model/modes.h"

namespace quillo {

// Metres per second; a custom pace of 1 km/h or less counts as 1 km/h.
double paceSpeed(TravelPace pace, double customKmh);
// "5 km/h"; for the custom pace the entered value itself, unclamped.
QString paceKmhLabel(TravelPace pace, double customKmh);
// Whether road paths are looked up for walking (else driving): custom paces up to 25 km/h walk.
bool paceIsWalking(TravelPace pace, double customKmh);
// "Walk", "Cycle", "Drive" or "Custom".
QString paceName(TravelPace pace);

} // namespace quillo
