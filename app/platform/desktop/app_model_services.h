#pragma once
// The services of the running app: both phone engines as they find their helpers, the platform-tools
// installer and the system clipboard. Road paths, reverse geocoding, file panels and the appearance belong to
// the app's shell, which adds them before it creates the model.
#include "app/appmodel/app_model.h"

namespace quillo {

AppModelServices appModelServices();

} // namespace quillo
