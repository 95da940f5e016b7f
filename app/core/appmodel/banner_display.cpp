// The banner over the map and its dismissal.
#include "app/core/appmodel/banner_display.h"
#include "app/core/appmodel/detached_task.h"

#include <QPointer>

namespace quillo {

BannerDisplay::BannerDisplay(std::chrono::milliseconds dismissAfter)
    : m_dismissAfter(dismissAfter)
{}

BannerDisplay::~BannerDisplay()
{
    // A dismissal left waiting on its sleep wakes up and ends: it holds the display weakly and finds it gone. One
    // left asleep would keep its frame, its timer and its sleep for the rest of the run.
    cancelDismiss();
}

void BannerDisplay::cancelDismiss()
{
    if (m_dismissTask) {
        m_dismissTask->cancel();
    }
}

void BannerDisplay::scheduleDismiss()
{
    cancelDismiss();
    CancelToken token;
    m_dismissTask = token; // kept until the next dismissal replaces it
    detach(runDismiss(token), "the banner dismissal");
}

QCoro::Task<> BannerDisplay::runDismiss(CancelToken token)
{
    QPointer<BannerDisplay> self(this);
    const bool slept = co_await cancellableSleep(token, m_dismissAfter);
    if (!slept || token.isCancelled() || !self) {
        co_return;
    }
    // Whatever banner shows by now goes, also one shown after this dismissal was scheduled.
    self->m_banner.set(std::nullopt);
}

void BannerDisplay::close()
{
    cancelDismiss();
    m_banner.set(std::nullopt);
}

void BannerDisplay::showFailure(const QString& sentence)
{
    // A dismissal scheduled for an earlier banner would take this one with it.
    cancelDismiss();
    m_banner.set(Banner::failed(sentence));
}

void BannerDisplay::showFailure(const QString& sentence, const QString& actionTitle, std::function<void()> action)
{
    m_action = Action{Banner::failed(sentence), actionTitle, std::move(action)};
    showFailure(sentence);
}

QString BannerDisplay::actionTitle() const
{
    return m_action && banner() == m_action->banner ? m_action->title : QString();
}

void BannerDisplay::runAction()
{
    if (m_action && banner() == m_action->banner && m_action->run) {
        // A copy: the action may show another banner, which drops this one.
        const std::function<void()> run = m_action->run;
        run();
    }
}

} // namespace quillo
