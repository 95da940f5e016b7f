#pragma once
// The map pane's services for a test: tiles of every style from the loopback tile server, the given search.
#include "app/workspace/map_workspace.h"

#include "support/map_test_support.h"
#include "support/tile_server.h"

#include <utility>

namespace quillo::testing {

inline MapWorkspaceServices paneServicesOn(const TileServer& server, MapSearch::SearchFunction search = {})
{
    MapWorkspaceServices services;
    services.search = std::move(search);
    services.tileTemplates.standard = server.tileTemplate(QStringLiteral("base"));
    services.tileTemplates.imagery = server.tileTemplate(QStringLiteral("imagery"));
    services.tileTemplates.labels = server.tileTemplate(QStringLiteral("labels"));
    services.mapOptions = testMapOptions();
    return services;
}

} // namespace quillo::testing
