// Sessions as the views reach them: the gates of the buttons, and the texts of a running session. The
// operations the live session carries out are passed on as the views call them (QUILLO_SESSION_OPERATIONS).
#include "app/core/appmodel/app_model.h"

#include "app/core/appmodel/session_rules.h"
#include "app/core/appmodel/session_texts.h"

namespace quillo {

bool AppModel::canChange() const
{
    return quillo::canChange(phase(), busy(), selected(), session().has_value());
}

bool AppModel::canTeleportLive() const
{
    return quillo::canTeleportLive(phase(), busy(), selected(), session());
}

bool AppModel::canRestore() const
{
    return session() && busy() == Busy::idle;
}

QString AppModel::remainingLabel() const
{
    return quillo::remainingLabel(session(), now());
}

std::optional<QString> AppModel::endsLabel() const
{
    return quillo::endsLabel(session());
}

QString AppModel::activityTitle() const
{
    return quillo::activityTitle(motion(), isRoutePaused(), joystickLocked());
}

} // namespace quillo
