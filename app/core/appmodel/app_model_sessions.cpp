// Sessions as the views reach them: the gates of the buttons, the texts of a running session, and banners. The
// operations the live session carries out are passed on as the views call them (QUILLO_SESSION_OPERATIONS).
#include "app/core/appmodel/app_model.h"
#include "app/core/appmodel/detached_task.h"

#include "app/core/appmodel/session_rules.h"
#include "app/core/appmodel/session_texts.h"

#include <QPointer>

namespace quillo {

void AppModel::scheduleBannerDismiss()
{
    if (m_bannerTask) {
        m_bannerTask->cancel();
    }
    CancelToken token;
    m_bannerTask = token; // kept until the next dismissal replaces it
    detach(runBannerDismiss(token), "the banner dismissal");
}

QCoro::Task<> AppModel::runBannerDismiss(CancelToken token)
{
    QPointer<AppModel> self(this);
    const bool slept = co_await cancellableSleep(token, m_timing.bannerDismiss);
    if (!slept || token.isCancelled() || !self) {
        co_return;
    }
    // Whatever banner shows by now goes, also one shown after this dismissal was scheduled.
    self->m_banner.set(std::nullopt);
}

void AppModel::closeBanner()
{
    if (m_bannerTask) {
        m_bannerTask->cancel();
    }
    m_banner.set(std::nullopt);
}

void AppModel::reportFailure(const QString& sentence)
{
    // A dismissal scheduled for an earlier banner would take this one with it.
    if (m_bannerTask) {
        m_bannerTask->cancel();
    }
    m_banner.set(Banner::failed(sentence));
}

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
