#pragma once
// The window's whole content on a real model over the scripted fake engines, for the window's screenshots: the guide
// completed, the map around a region, a ready phone, at a size and in an appearance.
#include "app/gui/shell/root_view.h"
#include "app/gui/workspace/map_workspace.h"

#include "core_harness.h"
#include "support/shell_harness.h"
#include "ui_test_support.h"

#include <memory>
#include <optional>

namespace shelltest {

struct RootViewRig : coretest::CoreHarness {
    // The phone poll waits at its listing, so the phone and the phase a test sets stay while the pictures are taken.
    explicit RootViewRig(const quillo::MapRegion& region);
    ~RootViewRig();

    // Shows the content at `size` in `scheme` (none: in the application's, as the appearance switch sets it), then
    // the ready phone.
    void show(QSize size, std::optional<quillo::ColorScheme> scheme,
              quillo::MapWorkspaceServices services = offlineMapServices());
    void settleView();
    quillo::MapWorkspace* pane() const { return qobject_cast<quillo::MapWorkspace*>(view->mapPane()); }

    std::unique_ptr<quillo::RootView> view;
};

} // namespace shelltest
