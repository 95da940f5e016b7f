/*
 * Works out what stops a panel's primary action and shows it as a label that hides itself when
 * nothing does. actionBlockedMessage is a pure function over HintInputs, so the rules run without
 * any widget. The constructor connects every model signal that feeds those inputs to a
 * RefreshCoalescer, so several changes in one event-loop pass lead to a single refresh. refresh
 * reads the model into HintInputs, asks actionBlockedMessage, stores the answer for message(), and
 * sets the label's text and the widget's visibility from it.
 */
#include "app/gui/workspace/inspectors/action_blocked_hint.h"

#include "app/core/appmodel/app_model.h"
#include "app/gui/kit/refresh_coalescer.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/kit/typography.h"

#include <QVBoxLayout>

namespace quillo {

std::optional<QString> actionBlockedMessage(const HintInputs& inputs)
{
    // Checked first, so a busy model or a live session hides the hint even when a destination or
    // route stops are also missing.
    if (inputs.busy != Busy::idle || inputs.sessionLive) {
        return std::nullopt;
    }
    // The device phase's own hint outranks the panel's needs: with no selection and a phase that
    // has a hint, the phase's text is returned.
    if (auto hint = inputs.phase.actionHint(inputs.phoneName)) {
        return hint;
    }
    if (inputs.requiresSelection && !inputs.hasSelection) {
        return QStringLiteral("Search or click the map to pick a destination.");
    }
    // A route with 0 or 1 stops is refused, and 2 is the smallest count that passes.
    if (inputs.requiresRoute && inputs.routeStopCount < 2) {
        return QStringLiteral("Add at least two waypoints to simulate a route.");
    }
    return std::nullopt;
}

ActionBlockedHint::ActionBlockedHint(AppModel* model, bool requiresSelection, bool requiresRoute, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_requiresSelection(requiresSelection)
    , m_requiresRoute(requiresRoute)
    , m_label(
          new ParagraphLabel(QString(), brandFont(style::TypeScale::blockedActionHint), BrandColor::secondary, 0, this))
{
    // Every signal below schedules this coalescer instead of calling refresh directly, so a burst
    // of model changes paints the hint once.
    m_refresh = new RefreshCoalescer(
        this, [this] { refresh(); }, RefreshCoalescer::Timing::beforeTimers);
    setObjectName(QStringLiteral("actionBlockedHint"));
    m_label->setObjectName(QStringLiteral("actionBlockedHintText"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    connect(model, &AppModel::busyChanged, m_refresh, &RefreshCoalescer::schedule);
    connect(&model->sessionRecord(), &SessionRecord::sessionChanged, m_refresh, &RefreshCoalescer::schedule);
    connect(&model->placeChoice(), &PlaceChoice::selectedChanged, m_refresh, &RefreshCoalescer::schedule);
    for (const auto signal : {&DevicePoll::phaseChanged, &DevicePoll::phoneChanged}) {
        connect(&model->devicePoll(), signal, m_refresh, &RefreshCoalescer::schedule);
    }
    connect(&model->routeEditor(), &RouteEditor::routeStopsChanged, m_refresh, &RefreshCoalescer::schedule);
    // One direct call so the first text and visibility match the model before any signal fires.
    refresh();
}

void ActionBlockedHint::refresh()
{
    // m_model is a QPointer and reads null once the model is gone; the last message and visibility
    // then stay as they were.
    if (!m_model) {
        return;
    }
    HintInputs inputs;
    inputs.busy = m_model->busy();
    inputs.sessionLive = m_model->sessionRecord().session().has_value();
    inputs.phase = m_model->devicePoll().phase();
    // With no phone, phoneName stays nullopt and the phase hint gets no name.
    if (m_model->devicePoll().phone()) {
        inputs.phoneName = m_model->devicePoll().phone()->name;
    }
    inputs.requiresSelection = m_requiresSelection;
    inputs.hasSelection = m_model->placeChoice().selected().has_value();
    inputs.requiresRoute = m_requiresRoute;
    inputs.routeStopCount = m_model->routeEditor().routeStops().size();
    m_message = actionBlockedMessage(inputs);
    m_label->setText(m_message.value_or(QString()));
    // Hidden whenever there is no message, so the layout leaves no gap in the action bar.
    setVisible(m_message.has_value());
}

} // namespace quillo
