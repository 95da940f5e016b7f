/*
 * Forwards the sidebar toggle straight to the model.
 */
#include "app/shell/sidebar_toggle.h"

#include "app/appmodel/app_model.h"

namespace quillo {

void toggleSidebar(AppModel& model)
{
    model.toggleSidebar();
}

} // namespace quillo
