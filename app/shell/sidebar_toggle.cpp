#include "app/shell/sidebar_toggle.h"

#include "app/appmodel/app_model.h"
#include "app/model/store.h"

namespace quillo {

void toggleSidebar(AppModel& model)
{
    const bool collapsed = !model.sidebarCollapsed();
    model.setSidebarCollapsed(collapsed);
    model.store().sidebarCollapsed = collapsed;
    model.store().save();
}

} // namespace quillo
