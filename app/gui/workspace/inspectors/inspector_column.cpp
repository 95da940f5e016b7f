/*
 * Implements the base shared by the inspector columns. The constructor builds the frame (the
 * scroll area with its cards, the action bar and the Developer Mode presenter) and a coalescer
 * that turns scheduled refreshes into calls of the subclass's refresh. refreshOn connects model
 * signals to scheduleRefresh, and the Developer Mode flag is handed straight to the frame's
 * presenter.
 */
#include "app/gui/workspace/inspectors/inspector_column.h"

#include "app/core/appmodel/app_model.h"
#include "app/gui/kit/refresh_coalescer.h"
#include "app/gui/workspace/inspectors/developer_confirm_presenter.h"

#include <QVBoxLayout>

namespace quillo {

InspectorColumn::InspectorColumn(AppModel& model, const QString& name, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_refresh(new RefreshCoalescer(this, [this] { refresh(); }))
{
    setObjectName(name);
    m_frame = buildInspectorFrame(*this, m_model.phoneSetup());
}

void InspectorColumn::addAttentionSlot()
{
    // The slot goes into the frame's content widget, after the cards added so far, so its place
    // depends on when the column calls this.
    m_attentionSlot = makeAttentionSlot(m_frame.content);
    m_frame.cards->addWidget(m_attentionSlot);
}

void InspectorColumn::scheduleRefresh()
{
    m_refresh->schedule();
}

void InspectorColumn::cancelPendingRefresh()
{
    m_refresh->cancel();
}

void InspectorColumn::refreshOn(std::initializer_list<ModelSignal> modelSignals)
{
    for (ModelSignal signal : modelSignals) {
        connect(&m_model, signal, this, &InspectorColumn::scheduleRefresh);
    }
}

bool InspectorColumn::confirmDeveloper() const
{
    return m_frame.developerConfirm->isPresented();
}

void InspectorColumn::setConfirmDeveloper(bool value)
{
    m_frame.developerConfirm->setPresented(value);
}

} // namespace quillo
