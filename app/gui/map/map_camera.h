#pragma once
// Camera maths on Web Mercator. The camera is a centre in world units (x and y in 0...1, x growing east,
// y growing south) and a fractional zoom (the world is 256 * 2^zoom logical pixels wide). Regions convert to
// and from it for a given view size; everything here is pure so tests pin it directly.
#include "app/gui/map/geo_types.h"

#include <QPointF>
#include <QSizeF>
#include <optional>

namespace quillo {

inline constexpr double kTileSize = 256.0;
// Web Mercator's square world ends at this latitude; nothing lies beyond it on the map.
inline constexpr double kMercatorLatitudeLimit = 85.0511287798066;
// The smallest and largest span, in degrees, a region may ask for.
inline constexpr double kMinimumSpan = 0.002;
inline constexpr double kMaximumSpan = 140.0;
// Zoom range the user can reach by gestures: the deepest useful level, and no further out than a world
// a little narrower than a small view.
inline constexpr double kMinimumZoom = 1.0;
inline constexpr double kMaximumZoom = 20.0;

struct CameraState {
    QPointF center{0.5, 0.5}; // world units
    double zoom = kMinimumZoom;

    friend bool operator==(const CameraState&, const CameraState&) = default;
};

double worldX(double longitude);
double worldY(double latitude);    // latitudes past the Mercator limit are held at it
double longitudeAt(double worldX); // normalised to -180...180
double latitudeAt(double worldY);
double normalizedLongitude(double longitude);
double clampSpan(double delta);

// World pixels per world unit at a zoom.
double worldScale(double zoom);

// The camera that shows `region` in a view of `size`: centred on the region's centre, zoomed so that both
// spans fit (the larger one fills its side), spans first held to kMinimumSpan...kMaximumSpan.
CameraState cameraForRegion(const GeoRegion& region, QSizeF size);

// The region a camera actually shows in a view of `size`; the latitude span stops at the Mercator limit.
GeoRegion regionForCamera(const CameraState& camera, QSizeF size);

// The coordinate under a point of the view, or none above or below the Mercator world.
std::optional<GeoPoint> coordinateAt(const CameraState& camera, QSizeF size, QPointF point);

// Where a coordinate lies in the view; of the world's horizontal copies, the one nearest the centre.
QPointF pointFor(const CameraState& camera, QSizeF size, GeoPoint coordinate);

// The camera held to the zoom range, its centre wrapped east-west and kept inside the world north-south.
CameraState clampedCamera(CameraState camera);

// The camera after zooming by `levels` while the coordinate under `anchor` stays under it.
CameraState zoomedAbout(const CameraState& camera, QSizeF size, QPointF anchor, double levels);

// The camera moved so the content follows the pointer by `delta` logical pixels.
CameraState panned(const CameraState& camera, QPointF delta);

// Of the cameras at `shown`'s zoom that lie whole device pixels (at `ratio` device pixels per logical pixel) from
// `shown`, the one nearest to `camera`: `shown` itself while `camera` is less than half a device pixel away. A
// picture drawn for `shown` shows that camera when moved by those whole pixels.
CameraState pixelStepFrom(const CameraState& shown, const CameraState& camera, double ratio);

} // namespace quillo
