#pragma once
// The Simulate Route column: the route's statistics and file actions, its shape, path and loop choices, the stop
// list, speed and drift, the session length, and the footer that starts, pauses, replays and ends the route. A
// thin projection of routeLayout(); it keeps only view state (the Developer Mode confirmation flag).

#include "app/core/model/modes.h"
#include "app/core/model/place.h"
#include "app/gui/workspace/inspectors/inspector_column.h"
#include "app/gui/workspace/inspectors/route_rules.h"

#include <map>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace quillo {

class ActionBlockedHint;
class CalloutCard;
class CardSurface;
class ChoicePill;
class GlyphButton;
class HoverableButton;
class ParagraphLabel;
class RouteProgressCard;
class RouteStopList;
class SpeedControlSection;
class Spinner;
class StatBadge;
class ToggleSwitch;

class RouteInspector : public InspectorColumn {
    Q_OBJECT
public:
    explicit RouteInspector(AppModel& model, QWidget* parent = nullptr);

    void refresh() override;

    RouteStopList* stopList() const { return m_stops; }
    QScrollArea* scrollArea() const { return frame().scroll; }

private:
    // The cards from the top, then the action bar.
    void addHeader();
    void addTitleRow(QVBoxLayout& header);
    void addHintAndStats(QVBoxLayout& header);
    void addChoices();
    void addSessionCards();
    void addDriftCard();
    void addLoopAndDuration();
    void addActions();
    // Projects the layout onto the column, from the top.
    void apply(const RouteLayout& view);
    void applyHeader(const RouteLayout& view);
    void applySessionBlock(const RouteLayout& view);
    void applyOptions(const RouteLayout& view);
    void applyActions(const RouteLayout& view);

    // What the column shows now: its layout and what it reads of the model besides.
    struct Shown {
        RouteLayout layout;
        QList<Place> stops;
        bool drift = false;
    };
    std::optional<Shown> m_shown;

    QWidget* m_headerButtons;
    GlyphButton* m_save;
    GlyphButton* m_export;
    GlyphButton* m_import;
    ParagraphLabel* m_hintText;
    QWidget* m_stats;
    StatBadge* m_distance;
    StatBadge* m_duration;
    Spinner* m_roadSpinner;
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
};

} // namespace quillo
