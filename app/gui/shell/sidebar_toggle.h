#pragma once
// The one way the sidebar is collapsed or expanded (menu command, header buttons, collapsed phone card): the
// flag flips and is written to the state file at once, so a relaunch opens the sidebar as it was left.
namespace quillo {

class AppModel;

void toggleSidebar(AppModel& model);

} // namespace quillo
