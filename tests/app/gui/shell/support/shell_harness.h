#pragma once
// The window's standard content, each view counting how often the window made it.
#include "app/gui/shell/window_content.h"

#include "core_harness.h"

#include <QMap>
#include <QString>

namespace shelltest {

// The map pane's services with tiles from a loopback port where nothing listens: no test reaches the internet.
quillo::MapWorkspaceServices offlineMapServices();

// Builds the model with one iPhone on USB that the phone poll lists, and runs one poll: the phone shows as ready.
// It stays listed, so the poll running beside the clock keeps a session.
void buildWithListedPhone(coretest::CoreHarness& harness);

struct CountingContent {
    quillo::WindowContent content = quillo::WindowContent::bare();
    QMap<QString, int> made;

    CountingContent();
};

} // namespace shelltest
