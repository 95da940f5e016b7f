#pragma once
// A short note beside a panel's primary action saying the first thing that keeps it from running: the phone's next
// step, a missing destination or too few route stops. Silent while a long action runs or a session is live.
#include "app/core/appmodel/busy.h"
#include "app/core/model/phone.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace quillo {

class AppModel;
class RefreshCoalescer;
class ParagraphLabel;

struct HintInputs {
    Busy busy = Busy::idle;
    bool sessionLive = false;
    DevicePhase phase;
    std::optional<QString> phoneName;
    bool requiresSelection = false;
    bool hasSelection = false;
    bool requiresRoute = false;
    qsizetype routeStopCount = 0;
};

// The message, first match wins; none when nothing blocks the action.
std::optional<QString> actionBlockedMessage(const HintInputs& inputs);

class ActionBlockedHint : public QWidget {
    Q_OBJECT
public:
    ActionBlockedHint(AppModel* model, bool requiresSelection, bool requiresRoute, QWidget* parent = nullptr);

    // The message shown now (the widget is hidden and takes no space without one).
    std::optional<QString> message() const { return m_message; }

private:
    void refresh();

    QPointer<AppModel> m_model;
    bool m_requiresSelection;
    bool m_requiresRoute;
    RefreshCoalescer* m_refresh;
    std::optional<QString> m_message;
    ParagraphLabel* m_label;
};

} // namespace quillo
