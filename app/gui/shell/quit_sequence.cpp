#include "app/gui/shell/quit_sequence.h"

#include "app/core/appmodel/app_model.h"

#include <QPointer>

namespace quillo {

QuitSequence::QuitSequence(AppModel& model, std::function<void()> exit, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_exit(std::move(exit))
{}

void QuitSequence::request()
{
    if (m_requested) {
        return;
    }
    m_requested = true;
    Q_EMIT started();
    run();
}

QCoro::Task<> QuitSequence::run()
{
    QPointer<QuitSequence> self(this);
    try {
        co_await m_model.shutdownForQuit();
    } catch (...) {
        // The shutdown reports no failure; should one escape all the same, the app still quits.
    }
    if (!self) {
        co_return;
    }
    m_finished = true;
    Q_EMIT done();
    if (m_exit) {
        m_exit();
    }
}

} // namespace quillo
