// Route motion and Move Freely.
#include "macos/appmodel/app_model.h"

namespace quillo {

void AppModel::startRoute() {}

void AppModel::toggleRoutePause() {}

void AppModel::restartRoute() {}

void AppModel::startJoystickSession() {}

void AppModel::setJoystick(std::optional<double>, double, QSizeF) {}

void AppModel::toggleJoystickLock() {}

void AppModel::nudgeJoystick(double, double) {}

void AppModel::beginMotionLoop() {}

// The coroutine completes without suspending, so a caller awaiting a step resumes at once,
// whatever the step value.
QCoro::Task<> AppModel::stepMotion(double)
{
    co_return;
}

} // namespace quillo
