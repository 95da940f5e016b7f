/*
 * Maps each travel pace to a speed in metres per second, a km/h label, whether road paths are
 * looked up for walking, and a shown name. The fixed paces use constants, and the custom pace uses
 * the entered km/h.
 */
#include "app/core/appmodel/pace_rules.h"

#include <algorithm>

#include "common/posix_number.h"

namespace quillo {

namespace {
constexpr double kWalkSpeed = 1.4;
constexpr double kCycleSpeed = 4.2;
constexpr double kDriveSpeed = 13.9;
constexpr double kSlowestCustomKmh = 1.0;
constexpr double kFastestWalkingKmh = 25.0;
} // namespace

double paceSpeed(TravelPace pace, double customKmh)
{
    switch (pace) {
    case TravelPace::walk:
        return kWalkSpeed;
    case TravelPace::cycle:
        return kCycleSpeed;
    case TravelPace::drive:
        return kDriveSpeed;
    case TravelPace::custom:
        break;
    }
    // max() would pass a NaN through; a broken entry moves at the slowest pace instead.
    return (customKmh > kSlowestCustomKmh ? customKmh : kSlowestCustomKmh) / 3.6;
}

QString paceKmhLabel(TravelPace pace, double customKmh)
{
    double kmh = customKmh;
    switch (pace) {
    case TravelPace::walk:
        kmh = 5;
        break;
    case TravelPace::cycle:
        kmh = 15;
        break;
    case TravelPace::drive:
        kmh = 50;
        break;
    case TravelPace::custom:
        break;
    }
    return QString::fromStdString(formatFixed(kmh, 0)) + QStringLiteral(" km/h");
}

bool paceIsWalking(TravelPace pace, double customKmh)
{
    switch (pace) {
    case TravelPace::walk:
    case TravelPace::cycle:
        return true;
    case TravelPace::drive:
        return false;
    case TravelPace::custom:
        break;
    }
    // Example: a custom 25 km/h walks and 25.1 km/h drives; a NaN entry fails the comparison and
    // drives.
    return customKmh <= kFastestWalkingKmh;
}

QString paceName(TravelPace pace)
{
    switch (pace) {
    case TravelPace::walk:
        return QStringLiteral("Walk");
    case TravelPace::cycle:
        return QStringLiteral("Cycle");
    case TravelPace::drive:
        return QStringLiteral("Drive");
    case TravelPace::custom:
        break;
    }
    return QStringLiteral("Custom");
}

} // namespace quillo
