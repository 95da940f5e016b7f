#pragma once
// The Move Freely column: where the session starts or stands, Quick Nudge steps (also Alt + arrow keys while the
// column is shown), the shared speed section, the follow and drift switches, the session length and the footer's
// start, move and restore buttons. A thin projection of joystickLayout(); it keeps only view state.

#include "app/gui/workspace/inspectors/inspector_column.h"

#include <array>

namespace quillo {

class ActionBlockedHint;
class CardSurface;
class DurationSelector;
class ElidedLabel;
class HoverableButton;
class NudgeButton;
class SectionEyebrow;
class SpeedControlSection;
class ToggleSwitch;

class JoystickInspector : public InspectorColumn {
    Q_OBJECT
public:
    explicit JoystickInspector(AppModel& model, QWidget* parent = nullptr);

    void refresh() override;

private:
    // The cards from the top, then the action bar.
    void addHeader();
    void addPositionCard();
    void addNudges();
    void addSwitches();
    void addActions();

    CardSurface* m_positionCard;
    SectionEyebrow* m_positionEyebrow;
    ElidedLabel* m_positionTitle;
    ElidedLabel* m_coordinates;
    ElidedLabel* m_compass;
    QWidget* m_nudgeRow;
    std::array<NudgeButton*, 4> m_nudges{};
    SpeedControlSection* m_speed;
    ToggleSwitch* m_follow;
    ToggleSwitch* m_drift;
    DurationSelector* m_durationSelector;
    ActionBlockedHint* m_hint;
    HoverableButton* m_start;
    HoverableButton* m_teleport;
    HoverableButton* m_restore;
};

} // namespace quillo
