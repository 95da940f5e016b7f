#pragma once
// The Simulate Route column: the route's statistics and file actions, its shape, path and loop choices, the stop
// list, speed and drift, the session length, and the footer that starts, pauses, replays and ends the route. A
// thin projection of routeLayout(); it keeps only view state (the Developer Mode confirmation flag).

#include "app/model/modes.h"

#include <QPointer>
#include <QWidget>

#include <map>

class QScrollArea;
class QVBoxLayout;

namespace quillo {

class ActionBlockedHint;
class AppModel;
class CalloutCard;
class CardSurface;
class ChoicePill;
class DeveloperConfirmPresenter;
class HoverableButton;
class InspectorGlyphButton;
class ParagraphLabel;
class RefreshCoalescer;
class RouteProgressCard;
class RouteStopList;
class SpeedControlSection;
class Spinner;
class StatBadge;
class ToggleSwitch;

class RouteInspector : public QWidget {
    Q_OBJECT
public:
    explicit RouteInspector(AppModel& model, QWidget* parent = nullptr);

    // Projects the model now instead of on the next turn of the event loop.
    void refresh();

    // Where the window places the device attention banner.
    QWidget* attentionSlot() const { return m_attentionSlot; }

    // The Developer Mode confirmation shows while this is true; the sheet's buttons set it back to false.
    bool confirmDeveloper() const;
    void setConfirmDeveloper(bool value);

    RouteStopList* stopList() const { return m_stops; }
    QScrollArea* scrollArea() const { return m_scroll; }

private:
    void scheduleRefresh();

    AppModel& m_model;
    RefreshCoalescer* m_refresh;
    QScrollArea* m_scroll;
    QWidget* m_headerButtons;
    InspectorGlyphButton* m_save;
    InspectorGlyphButton* m_export;
    InspectorGlyphButton* m_import;
    ParagraphLabel* m_hintText;
    QWidget* m_stats;
    StatBadge* m_distance;
    StatBadge* m_duration;
    Spinner* m_roadSpinner;
    QWidget* m_attentionSlot;
    QWidget* m_choices;
    std::map<RouteShape, ChoicePill*> m_shapePills;
    std::map<RoutePathMode, ChoicePill*> m_pathPills;
    RouteProgressCard* m_progressCard;
    CalloutCard* m_notice;
    RouteStopList* m_stops;
    SpeedControlSection* m_speed;
    ToggleSwitch* m_drift;
    QWidget* m_loopBlock;
    std::map<RouteLoopMode, ChoicePill*> m_loopPills;
    QWidget* m_durationSelector;
    QVBoxLayout* m_actions;
    ActionBlockedHint* m_hint;
    HoverableButton* m_start;
    HoverableButton* m_pause;
    HoverableButton* m_replay;
    HoverableButton* m_restore;
    DeveloperConfirmPresenter* m_developerConfirm;
};

} // namespace quillo
