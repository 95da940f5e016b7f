/*
 * Geometry on a sphere of earthRadiusMeters for coordinates in degrees, with bearings in radians,
 * plus the short labels shown for distances, headings and durations. distance uses the haversine
 * formula; length sums it over a path, and along walks the path by those same distances to find
 * the point a given travel has reached. destination goes the other way, from a start, bearing and
 * distance to a point. The labels format through formatFixed and show a dash-like placeholder for
 * values that are not finite.
 */
#include "app/core/model/geo.h"

#include "common/posix_number.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillo {

namespace Geo {
namespace {

// along skips segments shorter than this, so a repeated point is never divided by a near-zero
// length.
constexpr double minimumSegmentMeters = 0.5;
const QString noValue = QStringLiteral("\u2014");

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

double degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

QString wholeNumber(double value)
{
    return QString::fromStdString(quillo::formatFixed(value, 0));
}

} // namespace

double distance(const Coordinate& a, const Coordinate& b)
{
    const double phi1 = radians(a.latitude);
    const double phi2 = radians(b.latitude);
    const double dPhi = phi2 - phi1;
    const double dLambda = radians(b.longitude - a.longitude);
    const double sinHalfPhi = std::sin(dPhi / 2);
    const double sinHalfLambda = std::sin(dLambda / 2);
    const double h = sinHalfPhi * sinHalfPhi + std::cos(phi1) * std::cos(phi2) * sinHalfLambda * sinHalfLambda;
    // Rounding can push sqrt(h) a little above 1, which would make asin return NaN.
    return 2 * earthRadiusMeters * std::asin(std::min(1.0, std::sqrt(h)));
}

double length(const QList<Coordinate>& path)
{
    double total = 0.0;
    for (qsizetype i = 1; i < path.size(); ++i) {
        total += distance(path[i - 1], path[i]);
    }
    return total;
}

AlongResult along(const QList<Coordinate>& path, double travelled)
{
    if (path.isEmpty()) {
        return {Coordinate{}, true};
    }
    if (path.size() == 1) {
        return {path.front(), true};
    }
    // Also catches zero, negative and NaN travel: the start point, not yet finished.
    if (!(travelled > 0)) {
        return {path.front(), false};
    }
    double remaining = travelled;
    for (qsizetype i = 1; i < path.size(); ++i) {
        const Coordinate& a = path[i - 1];
        const Coordinate& b = path[i];
        const double segment = distance(a, b);
        // A skipped segment also takes nothing off the remaining travel.
        if (segment < minimumSegmentMeters) {
            continue;
        }
        if (remaining <= segment) {
            // Interpolates the degrees linearly, not along the great circle: a 100 m segment with
            // 25 m left gives f = 0.25.
            const double f = std::clamp(remaining / segment, 0.0, 1.0);
            return {
                Coordinate{a.latitude + (b.latitude - a.latitude) * f, a.longitude + (b.longitude - a.longitude) * f},
                false};
        }
        remaining -= segment;
    }
    // Travel beyond the path's length stops at its last point, finished.
    return {path.back(), true};
}

Coordinate destination(const Coordinate& start, double bearing, double meters)
{
    const double phi1 = radians(start.latitude);
    const double lambda1 = radians(start.longitude);
    const double delta = meters / earthRadiusMeters;
    const double phi2 =
        std::asin(std::sin(phi1) * std::cos(delta) + std::cos(phi1) * std::sin(delta) * std::cos(bearing));
    const double lambda2 = lambda1 + std::atan2(std::sin(bearing) * std::sin(delta) * std::cos(phi1),
                                                std::cos(delta) - std::sin(phi1) * std::sin(phi2));
    // Brings the longitude back into -180..180: 190 becomes -170.
    double longitude = degrees(lambda2);
    if (longitude > 180) {
        longitude -= 360;
    }
    if (longitude < -180) {
        longitude += 360;
    }
    return {degrees(phi2), longitude};
}

QString distanceLabel(double meters)
{
    if (!std::isfinite(meters)) {
        return noValue;
    }
    if (meters < 1000) {
        return QString::fromStdString(quillo::formatFixed(meters, 0)) + QStringLiteral(" m");
    }
    return QString::fromStdString(quillo::formatFixed(meters / 1000, 1)) + QStringLiteral(" km");
}

QString compassLabel(double bearing)
{
    if (!std::isfinite(bearing)) {
        return noValue;
    }
    double angle = std::fmod(degrees(bearing), 360.0);
    if (angle < 0) {
        angle += 360;
    }
    static const char* const names[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
    // Each name covers 45 degrees centred on its heading: 350 gives (350 + 22.5) / 45 = 8.3, and 8
    // % 8 = 0, so N.
    const int sector = static_cast<int>((angle + 22.5) / 45) % 8;
    return QString::fromLatin1(names[sector]) + QStringLiteral(" \u00B7 ") + wholeNumber(std::round(angle)) +
           QStringLiteral("\u00B0");
}

QString durationLabel(double meters, double speed)
{
    // Speeds at or below 0.2 (meters per second, since meters / speed gives seconds) show the
    // placeholder.
    if (!(speed > 0.2) || !std::isfinite(meters) || !std::isfinite(speed)) {
        return noValue;
    }
    const double seconds = std::round(meters / speed);
    // 3700 m at 1 m/s gives 3700 s, then 62 minutes, so 1 hour with 2 left: "1h 2m".
    if (seconds <= 59) {
        return wholeNumber(seconds) + QStringLiteral("s");
    }
    const double minutes = std::round(seconds / 60);
    if (minutes <= 59) {
        return wholeNumber(minutes) + QStringLiteral(" min");
    }
    const double hours = std::floor(minutes / 60);
    const double rest = std::fmod(minutes, 60.0);
    if (rest != 0) {
        return wholeNumber(hours) + QStringLiteral("h ") + wholeNumber(rest) + QStringLiteral("m");
    }
    return wholeNumber(hours) + QStringLiteral("h");
}

} // namespace Geo

} // namespace quillo
