// Painting a 1220 x 780 map from cached tiles, still and during a camera glide, with a pin, a live marker and
// a 2,000-point route line. Reports the median and 99th-percentile frame time and the tile cache's peak size.
#include "app/gui/kit/map_markers.h"
#include "app/gui/kit/motion.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/map/camera_motion.h"
#include "app/gui/map/map_view.h"
#include "app/gui/map/tile_grid.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <vector>

namespace quillo {
namespace {

// A logical size; at ratio 2 the target is 2440 x 1560 pixels.
const QSize kViewSize(1220, 780);
// The template only has to produce the cache keys. warm() inserts every visible tile under the key
// tileUrl builds from it.
const QString kTemplate = QStringLiteral("http://127.0.0.1:9/{z}/{x}/{y}.png");
constexpr int kGlideFrames = 120;

// Builds a 256 x 256 tile whose hue comes from z, x and y, so neighbouring tiles differ, with a
// white cross through the middle. For example, z=15, x=1, y=2 gives (705 + 13 + 14) % 360 = 12.
QPixmap fixtureTile(int z, int x, int y)
{
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((z * 47 + x * 13 + y * 7) % 360, 60, 235));
    QPainter painter(&image);
    painter.setPen(QColor(255, 255, 255));
    painter.drawLine(0, 128, 255, 128);
    painter.drawLine(128, 0, 128, 255);
    return QPixmap::fromImage(image);
}

void warm(MapView& map, const CameraState& camera)
{
    // Lists the tiles this camera shows at the view size. Each one missing from the map's cache
    // gets a generated pixmap under its template key.
    const TileGrid grid = visibleTiles(camera, QSizeF(kViewSize), 19);
    for (const PlacedTile& placed : grid.tiles) {
        const QString key = tileUrl(kTemplate, placed.tile, false).toString();
        // The check keeps tiles already cached, so glide frames that overlap add each tile only
        // once.
        if (!map.tileCache().contains(key)) {
            map.tileCache().insert(key, fixtureTile(placed.tile.z, placed.tile.x, placed.tile.y));
        }
    }
}

QList<MapAnnotation> markers()
{
    // dot returns a paint callback that captures colour and diameter by value, so the callbacks
    // stay valid after markers() returns.
    auto dot = [](QColor fill, double diameter) {
        return [fill, diameter](QPainter& painter, const QRectF& box) {
            painter.setPen(QPen(Qt::white, 2.5));
            painter.setBrush(fill);
            const QPointF centre = box.center();
            painter.drawEllipse(centre, diameter / 2, diameter / 2);
        };
    };
    return {
        {QStringLiteral("live"),
         {48.8584, 2.2945},
         QSizeF(55, 55),
         MapAnnotation::Anchor::center,
         QStringLiteral("Live"),
         dot(QColor(52, 199, 89), 20),
         QStringLiteral("live")},
        {QStringLiteral("pin"),
         {48.861, 2.30},
         QSizeF(26, 33),
         MapAnnotation::Anchor::bottomCenter,
         QStringLiteral("Pin"),
         dot(QColor(13, 13, 13), 26),
         QStringLiteral("pin")},
    };
}

// 2000 points with t from 0 to 1. Latitude wobbles by ±0.02 around a drift of 0.01, and longitude
// runs from 2.27 to 2.33.
MapPolyline routeLine()
{
    MapPolyline line;
    line.color = QColor(10, 132, 255);
    line.width = 3.5;
    for (int i = 0; i < 2000; ++i) {
        const double t = i / 1999.0;
        line.points.append({48.85 + 0.02 * std::sin(t * 12.0) + 0.01 * t, 2.27 + 0.06 * t});
    }
    return line;
}

// Takes the samples by value because it sorts them. The index is fraction * (n - 1) rounded to the
// nearest whole number: with 300 samples, 0.99 gives 296 and 0.5 gives 150.
double percentile(std::vector<double> samples, double fraction)
{
    std::sort(samples.begin(), samples.end());
    const size_t index = std::min(samples.size() - 1, static_cast<size_t>(fraction * (samples.size() - 1) + 0.5));
    return samples[index];
}

// range(0) is the device pixel ratio. A still run uses one camera. A glide uses 120 cameras along
// an eased curve at i/120 for i from 0 to 119, so the last one stops just short of `to`. Every
// camera is warmed before timing starts.
void paintFrames(benchmark::State& state, bool glide)
{
    const double ratio = static_cast<double>(state.range(0));
    TileTemplates templates;
    templates.standard = kTemplate;
    MapView map(templates, MapViewOptions{});
    map.resize(kViewSize);
    map.setAnnotations(markers());
    map.setPolyline(routeLine());
    const CameraState from = cameraForRegion({48.8584, 2.2945, 0.05, 0.05}, QSizeF(kViewSize));
    const CameraState to = cameraForRegion({48.87, 2.33, 0.012, 0.012}, QSizeF(kViewSize));
    std::vector<CameraState> frames;
    for (int i = 0; i < (glide ? kGlideFrames : 1); ++i) {
        // Warming each camera right after it is built means every tile any frame needs is cached
        // before the loop.
        frames.push_back(interpolatedCamera(from, to, Curve::easeInOut(1).valueAt(i / double(kGlideFrames))));
        warm(map, frames.back());
    }
    QImage target(kViewSize * ratio, QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(ratio);
    std::vector<double> milliseconds;
    size_t frame = 0;
    for (auto _ : state) {
        // The loop cycles through the prepared cameras. Only render is timed for the per-frame
        // samples; setCamera falls outside them.
        map.setCamera(frames[frame++ % frames.size()]);
        const auto start = std::chrono::steady_clock::now();
        map.render(&target);
        const auto end = std::chrono::steady_clock::now();
        milliseconds.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["median_ms"] = percentile(milliseconds, 0.5);
    state.counters["p99_ms"] = percentile(milliseconds, 0.99);
    // The tile cache's peak byte count, converted to MiB.
    state.counters["cache_peak_MiB"] = map.tileCache().peakBytes() / (1024.0 * 1024.0);
}

void BM_MapStill(benchmark::State& state)
{
    paintFrames(state, false);
}

void BM_MapGlide(benchmark::State& state)
{
    paintFrames(state, true);
}

// One frame of the live marker's pulse over a map at rest: what the window repaints 60 times a second while a
// session is live and nothing else moves. The marker and the pin are the window's own, with their titles.
void BM_MapPulseFrame(benchmark::State& state)
{
    const double ratio = static_cast<double>(state.range(0));
    TileTemplates templates;
    templates.standard = kTemplate;
    MapView map(templates, MapViewOptions{});
    map.resize(kViewSize);
    MapLabelStyle labels;
    labels.font = brandFont(style::TypeScale::mapLabel);
    map.setLabelStyle(labels);
    qreal progress = 0;
    // The callback captures progress by reference, so changing progress in the loop changes the
    // next render's pulse without setting the annotations again. progress must stay alive while
    // the map renders.
    MapAnnotation live{QStringLiteral("live"),
                       {48.8584, 2.2945},
                       QSizeF(56, 56),
                       MapAnnotation::Anchor::center,
                       QStringLiteral("Tour Eiffel"),
                       [&progress](QPainter& painter, const QRectF& box) {
                           paintLiveLocationMarker(painter, box.center(), progress, ColorScheme::light);
                       },
                       QStringLiteral("live"),
                       24};
    live.animated = true;
    const MapAnnotation pin{QStringLiteral("pin"),
                            {48.861, 2.30},
                            locationPinSize,
                            MapAnnotation::Anchor::bottomCenter,
                            QStringLiteral("Selected location"),
                            [](QPainter& painter, const QRectF& box) { paintLocationPin(painter, box.topLeft()); },
                            QStringLiteral("pin"),
                            2};
    map.setAnnotations({live, pin});
    map.setPolyline(routeLine());
    const CameraState camera = cameraForRegion({48.8584, 2.2945, 0.05, 0.05}, QSizeF(kViewSize));
    warm(map, camera);
    map.setCamera(camera);
    QImage target(kViewSize * ratio, QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(ratio);
    // Two full renders before timing leave the target and the map settled at rest, so the loop
    // measures only the partial repaints.
    map.render(&target); // the frame at rest
    map.render(&target);
    // Each timed frame repaints just the live marker's repaint rect, offset to that rect's
    // top-left corner in the target.
    const QRegion area(map.annotationRepaintRect(QStringLiteral("live")));
    std::vector<double> milliseconds;
    int frame = 0;
    for (auto _ : state) {
        // progress runs through 0 to 107/108 and repeats; at 60 frames a second, one cycle lasts
        // 1.8 s.
        progress = (frame++ % 108) / 108.0;
        const auto start = std::chrono::steady_clock::now();
        map.render(&target, area.boundingRect().topLeft(), area);
        const auto end = std::chrono::steady_clock::now();
        milliseconds.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["median_ms"] = percentile(milliseconds, 0.5);
    state.counters["p99_ms"] = percentile(milliseconds, 0.99);
}

// Fixed iteration counts give each percentile a known sample size: 300, 1000 and 600. For the
// glide, 600 frames are five passes over its 120 cameras.
BENCHMARK(BM_MapStill)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_MapPulseFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1000);
BENCHMARK(BM_MapGlide)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(600);

} // namespace
} // namespace quillo
