/*
 * Flips the sidebar's collapsed flag through the model's preferences.
 */
#include "app/gui/shell/sidebar_toggle.h"

#include "app/core/appmodel/app_model.h"

namespace quillo {

void toggleSidebar(AppModel& model)
{
    model.preferences().toggleSidebar();
}

} // namespace quillo
