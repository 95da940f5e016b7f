#pragma once
// What the pane draws on the map for the model: the route line, the numbered stop badges, the live marker
// and the selection pin, as the map widget's annotations.
#include "app/appmodel/app_model.h"
#include "app/workspace/map/map_annotation.h"

#include <QWidget>
#include <functional>
#include <optional>

namespace quillo {

struct MapContent {
    std::optional<MapPolyline> routeLine;
    QList<MapAnnotation> annotations; // in drawing order
};

// `halo` gives the live marker's halo scale and opacity at paint time (it pulses).
MapContent mapContent(const AppModel& model, const QWidget* palette, std::function<std::pair<qreal, qreal>()> halo);

// The painters, also used by tests to know the sizes.
inline constexpr QSizeF kStopBadgeSize{24, 24};
inline constexpr QSizeF kPinSize{26, 33};
inline constexpr QSizeF kLiveMarkerSize{56, 56};

} // namespace quillo
