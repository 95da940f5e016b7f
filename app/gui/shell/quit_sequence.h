#pragma once
// The one way the app ends. Every trigger (closing the window, Ctrl+Q, the tray's quit item, SIGINT, SIGTERM)
// asks this sequence; the first request shuts the phone session down and only then lets the process exit, and
// any later request while that runs starts nothing new.
#include <QCoroTask>
#include <QObject>

#include <functional>

namespace quillo {

class AppModel;

class QuitSequence final : public QObject {
    Q_OBJECT

public:
    // `exit` ends the event loop once the model has shut down (the app passes QCoreApplication::exit).
    QuitSequence(AppModel& model, std::function<void()> exit, QObject* parent = nullptr);

    void request();
    bool requested() const { return m_requested; }
    bool finished() const { return m_finished; }

Q_SIGNALS:
    void started();
    void done();

private:
    QCoro::Task<> run();

    AppModel& m_model;
    std::function<void()> m_exit;
    bool m_requested = false;
    bool m_finished = false;
};

} // namespace quillo
