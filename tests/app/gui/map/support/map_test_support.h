#pragma once
// Common code of the map widget tests: waiting on the event loop and a map on the fixture tile server.
#include "app/gui/map/map_view.h"
#include "support/tile_server.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>

namespace quillo::testing {

// Runs the event loop until `done` holds or the time is up; returns whether it held. The default limit only ends
// a test that would hang: generous, so tiles that come late on a loaded machine never fail a test.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(30));

// Runs the event loop until the map is at rest: every visible tile there, the filtered frame that follows a resting
// camera painted, nothing else due. False when the tiles did not all come within the limit.
bool waitUntilAtRest(MapView& map, std::chrono::milliseconds limit = std::chrono::seconds(30));

MapViewOptions testMapOptions();

// A shown map of `size` whose three layers come from the server.
std::unique_ptr<MapView> mapOnServer(const TileServer& server, QSize size = QSize(512, 512),
                                     MapViewOptions options = testMapOptions());

} // namespace quillo::testing
