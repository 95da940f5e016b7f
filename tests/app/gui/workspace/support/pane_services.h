#pragma once
// The map pane's services for a test: tiles of every style from the loopback tile server, the given search.
#include "app/gui/workspace/inspectors/change_location_inspector.h"
#include "app/gui/workspace/map_workspace.h"

#include "support/map_test_support.h"
#include "support/tile_server.h"

#include <QHBoxLayout>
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

// The map pane beside the Change Location column in the window, as the app's window lays them out, shown.
struct PaneAndColumnIn {
    MapWorkspace* pane;
    ChangeLocationInspector* column;
};
inline PaneAndColumnIn paneAndColumnIn(QWidget& window, AppModel& model, const TileServer& server)
{
    auto* row = new QHBoxLayout(&window);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    PaneAndColumnIn made{new MapWorkspace(model, &window, paneServicesOn(server)),
                         new ChangeLocationInspector(model, &window)};
    row->addWidget(made.pane, 1);
    row->addWidget(made.column);
    window.resize(1220, 780);
    window.show();
    return made;
}

} // namespace quillo::testing
