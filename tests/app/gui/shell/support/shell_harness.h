#pragma once
// The window's standard content, each view counting how often the window made it.
#include "app/gui/shell/window_content.h"

#include <QMap>
#include <QString>

namespace shelltest {

// The map pane's services with tiles from a loopback port where nothing listens: no test reaches the internet.
quillo::MapWorkspaceServices offlineMapServices();

struct CountingContent {
    quillo::WindowContent content = quillo::WindowContent::bare();
    QMap<QString, int> made;

    CountingContent();
};

} // namespace shelltest
