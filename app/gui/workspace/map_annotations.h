#pragma once
// What the pane draws on the map for the model: the route line, the numbered stop badges, the live marker
// and the selection pin, as the map widget's annotations.
#include "app/gui/map/map_annotation.h"

#include <QList>
#include <QSizeF>
#include <QWidget>
#include <functional>
#include <optional>

namespace quillo {

class AppModel;

struct MapContent {
    std::optional<MapPolyline> routeLine;
    QList<MapAnnotation> annotations; // in drawing order
};

// `haloProgress` gives the live marker's place in its pulse cycle (0...1) at paint time.
MapContent mapContent(const AppModel& model, const QWidget* palette, std::function<qreal()> haloProgress);

// The painters, also used by tests to know the sizes.
inline constexpr QSizeF kStopBadgeSize{24, 24};
inline constexpr QSizeF kPinSize{26, 33};
inline constexpr QSizeF kLiveMarkerSize{56, 56}; // the halo at its largest, 55 across
// Where each title's label starts below the coordinate: under the badge and its ring, under the resting halo,
// and just under the pin's point.
inline constexpr double kStopLabelTop = 15;
inline constexpr double kLiveLabelTop = 24;
inline constexpr double kPinLabelTop = 2;

// The titles' look under the markers in the widget's appearance.
MapLabelStyle mapLabelStyle(const QWidget* palette);

} // namespace quillo
