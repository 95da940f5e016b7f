#pragma once
// The window's standard content, each view counting how often the window made it.
#include "app/gui/shell/window_content.h"

#include "core_harness.h"

#include <QMap>
#include <QString>

namespace shelltest {

// The map pane's services with tiles from a loopback port where nothing listens: no test reaches the internet.
quillo::MapWorkspaceServices offlineMapServices();

// Builds the harness's model with one iPhone listed on USB and runs its first poll: the phone is ready, and the polls
// that follow keep finding it while a session runs.
void buildWithListedIPhone(coretest::CoreHarness& harness);

struct CountingContent {
    quillo::WindowContent content = quillo::WindowContent::bare();
    QMap<QString, int> made;

    CountingContent();
};

} // namespace shelltest
