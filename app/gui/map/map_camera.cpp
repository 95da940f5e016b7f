/*
 * Converts between geographic coordinates, Web Mercator world units and view pixels for a camera
 * of centre and zoom. Every function is a pure function of its arguments. worldX/worldY and
 * longitudeAt/latitudeAt form the coordinate mapping, worldScale turns zoom into pixels per world
 * unit, and the camera builders finish through clampedCamera so that results stay inside the zoom
 * range and the world. pixelStepFrom is the one helper that reasons in device pixels rather than
 * logical ones.
 */
#include "app/gui/map/map_camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillo {

namespace {

// Needed before tan: at ±90° it would grow without bound.
double clampedLatitude(double latitude)
{
    return std::clamp(latitude, -kMercatorLatitudeLimit, kMercatorLatitudeLimit);
}

// For a tiny negative x such as -1e-17, x - floor(x) rounds to exactly 1.0 in double. Mapping it
// to 0 keeps the result in [0, 1).
double wrapUnit(double x)
{
    const double wrapped = x - std::floor(x);
    return wrapped >= 1.0 ? 0.0 : wrapped;
}

} // namespace

double worldX(double longitude)
{
    // For example, -180 maps to 0, 0 to 0.5 and 180 to 1.
    return (longitude + 180.0) / 360.0;
}

double worldY(double latitude)
{
    const double phi = clampedLatitude(latitude) * std::numbers::pi / 180.0;
    // The equator gives 0.5, and the northern limit gives about 0, since y grows south.
    return (1.0 - std::asinh(std::tan(phi)) / std::numbers::pi) / 2.0;
}

double longitudeAt(double x)
{
    return normalizedLongitude(x * 360.0 - 180.0);
}

double latitudeAt(double y)
{
    return std::atan(std::sinh(std::numbers::pi * (1.0 - 2.0 * y))) * 180.0 / std::numbers::pi;
}

// fmod keeps the sign of its dividend, hence the +360 step. For example, -190 gives fmod(-10, 360)
// = -10, then 350, then 170, while 180 comes out as -180.
double normalizedLongitude(double longitude)
{
    double wrapped = std::fmod(longitude + 180.0, 360.0);
    if (wrapped < 0) {
        wrapped += 360.0;
    }
    return wrapped - 180.0;
}

double clampSpan(double delta)
{
    // Checked first: NaN or infinity becomes the widest span rather than reaching std::clamp.
    if (!std::isfinite(delta)) {
        return kMaximumSpan;
    }
    return std::clamp(delta, kMinimumSpan, kMaximumSpan);
}

double worldScale(double zoom)
{
    return kTileSize * std::exp2(zoom);
}

CameraState cameraForRegion(const GeoRegion& region, QSizeF size)
{
    CameraState camera;
    const double latitude = clampedLatitude(std::isfinite(region.centerLatitude) ? region.centerLatitude : 0.0);
    const double longitude = std::isfinite(region.centerLongitude) ? region.centerLongitude : 0.0;
    camera.center = QPointF(wrapUnit(worldX(longitude)), worldY(latitude));
    const double latitudeSpan = clampSpan(region.latitudeDelta);
    const double longitudeSpan = clampSpan(region.longitudeDelta);
    const double spanX = longitudeSpan / 360.0;
    // The 1e-12 floor keeps the log2 below finite even for a zero span. Both ends pass through the
    // latitude clamp.
    const double spanY = std::max(worldY(latitude - latitudeSpan / 2.0) - worldY(latitude + latitudeSpan / 2.0), 1e-12);
    const double width = std::max(size.width(), 1.0);
    const double height = std::max(size.height(), 1.0);
    // For example, a 512-wide view and a 90° span give spanX 0.25 and zoomX = log2(512 / 64) = 3.
    // The smaller zoom wins, so both spans fit.
    const double zoomX = std::log2(width / (kTileSize * spanX));
    const double zoomY = std::log2(height / (kTileSize * spanY));
    camera.zoom = std::min(zoomX, zoomY);
    return clampedCamera(camera);
}

GeoRegion regionForCamera(const CameraState& camera, QSizeF size)
{
    const double scale = worldScale(camera.zoom);
    const double halfHeight = size.height() / 2.0 / scale;
    GeoRegion region;
    region.centerLatitude = latitudeAt(camera.center.y());
    region.centerLongitude = longitudeAt(camera.center.x());
    // The world repeats east-west, so the span stops at one full turn.
    region.longitudeDelta = std::min(size.width() / scale * 360.0, 360.0);
    const double top = std::clamp(camera.center.y() - halfHeight, 0.0, 1.0);
    const double bottom = std::clamp(camera.center.y() + halfHeight, 0.0, 1.0);
    region.latitudeDelta = latitudeAt(top) - latitudeAt(bottom);
    return region;
}

std::optional<GeoPoint> coordinateAt(const CameraState& camera, QSizeF size, QPointF point)
{
    const double scale = worldScale(camera.zoom);
    const double x = camera.center.x() + (point.x() - size.width() / 2.0) / scale;
    const double y = camera.center.y() + (point.y() - size.height() / 2.0) / scale;
    // x is left unwrapped here, since longitudeAt normalises it.
    if (!std::isfinite(x) || !std::isfinite(y) || y < 0.0 || y > 1.0) {
        return std::nullopt;
    }
    return GeoPoint{latitudeAt(y), longitudeAt(x)};
}

QPointF pointFor(const CameraState& camera, QSizeF size, GeoPoint coordinate)
{
    const double scale = worldScale(camera.zoom);
    double dx = worldX(coordinate.longitude) - camera.center.x();
    // This brings dx into [-0.5, 0.5]. With a centre at 0.95 and a point at 0.05, dx goes from
    // -0.9 to 0.1, so the point is drawn just east of the centre.
    dx -= std::round(dx);
    const double dy = worldY(coordinate.latitude) - camera.center.y();
    return QPointF(size.width() / 2.0 + dx * scale, size.height() / 2.0 + dy * scale);
}

CameraState clampedCamera(CameraState camera)
{
    if (!std::isfinite(camera.zoom)) {
        camera.zoom = kMinimumZoom;
    }
    camera.zoom = std::clamp(camera.zoom, kMinimumZoom, kMaximumZoom);
    const double x = std::isfinite(camera.center.x()) ? camera.center.x() : 0.5;
    const double y = std::isfinite(camera.center.y()) ? camera.center.y() : 0.5;
    camera.center = QPointF(wrapUnit(x), std::clamp(y, 0.0, 1.0));
    return camera;
}

CameraState zoomedAbout(const CameraState& camera, QSizeF size, QPointF anchor, double levels)
{
    CameraState next = camera;
    next.zoom = std::clamp(camera.zoom + levels, kMinimumZoom, kMaximumZoom);
    const QPointF offset(anchor.x() - size.width() / 2.0, anchor.y() - size.height() / 2.0);
    const double before = worldScale(camera.zoom);
    const double after = worldScale(next.zoom);
    // The world point under the anchor stays put: centre moves by offset * (1/before - 1/after).
    next.center = camera.center + offset * (1.0 / before - 1.0 / after);
    return clampedCamera(next);
}

CameraState panned(const CameraState& camera, QPointF delta)
{
    CameraState next = camera;
    // The minus sign makes the content follow the pointer: a drag to the right moves the centre
    // west.
    next.center = camera.center - delta / worldScale(camera.zoom);
    return clampedCamera(next);
}

CameraState pixelStepFrom(const CameraState& shown, const CameraState& camera, double ratio)
{
    // For example, at zoom 1 and ratio 2 there are 512 × 2 = 1024 device pixels per unit. A gap of
    // 0.0004 units is 0.41 px, which rounds to 0 and returns shown. A gap of 0.0006 units is 0.61
    // px, which steps the centre by 1/1024.
    const double devicePixelsPerUnit = worldScale(shown.zoom) * ratio;
    const QPointF offset = (camera.center - shown.center) * devicePixelsPerUnit;
    const QPointF whole(std::round(offset.x()), std::round(offset.y()));
    if (whole.isNull()) {
        return shown;
    }
    CameraState next = shown;
    next.center = shown.center + whole / devicePixelsPerUnit;
    return next;
}

} // namespace quillo
