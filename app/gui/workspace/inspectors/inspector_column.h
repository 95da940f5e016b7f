#pragma once
// What the three inspector columns share: the frame their cards and actions go in, one refresh per turn of the
// event loop for the model's signals they show, the slot for the device attention banner and the Developer Mode
// confirmation. Each column builds its cards and projects the model itself.

#include "app/gui/workspace/inspectors/inspector_frame.h"

#include <QWidget>

#include <initializer_list>

namespace quillo {

class AppModel;
class RefreshCoalescer;

class InspectorColumn : public QWidget {
    Q_OBJECT
public:
    // Projects the model now instead of on the next turn of the event loop.
    virtual void refresh() = 0;

    // Where the window places the device attention banner.
    QWidget* attentionSlot() const { return m_attentionSlot; }

    // The Developer Mode confirmation shows while this is true; the sheet's buttons set it back to false.
    bool confirmDeveloper() const;
    void setConfirmDeveloper(bool value);

protected:
    using ModelSignal = void (AppModel::*)();

    // Lays the frame out under the column's object name; the column then fills it and refreshes once.
    InspectorColumn(AppModel& model, const QString& name, QWidget* parent);

    const InspectorFrame& frame() const { return m_frame; }
    // Adds the slot to the cards where the window puts the device attention banner; it takes no room while empty.
    void addAttentionSlot();
    void scheduleRefresh();
    // Drops a pending refresh: the column has just refreshed by itself.
    void cancelPendingRefresh();
    // Each of these signals schedules a refresh.
    void refreshOn(std::initializer_list<ModelSignal> modelSignals);
    // Each of these signals of one of the model's parts schedules a refresh.
    template <typename Part>
    void refreshOn(const Part& part, std::initializer_list<void (Part::*)()> partSignals)
    {
        for (const auto signal : partSignals) {
            connect(&part, signal, this, &InspectorColumn::scheduleRefresh);
        }
    }

    AppModel& m_model;

private:
    RefreshCoalescer* m_refresh;
    InspectorFrame m_frame;
    QWidget* m_attentionSlot = nullptr;
};

} // namespace quillo
