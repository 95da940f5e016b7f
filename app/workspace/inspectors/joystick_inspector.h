#pragma once
// The Move Freely column: where the session starts or stands, Quick Nudge steps (also Alt + arrow keys while the
// column is shown), the shared speed section, the follow and drift switches, the session length and the footer's
// start, move and restore buttons. A thin projection of joystickLayout(); it keeps only view state.

#include <QWidget>

#include <array>

namespace quillo {

class ActionBlockedHint;
class AppModel;
class CardSurface;
class DeveloperConfirmPresenter;
class DurationSelector;
class ElidedLabel;
class HoverableButton;
class NudgeButton;
class RefreshCoalescer;
class SectionEyebrow;
class SpeedControlSection;
class ToggleSwitch;

class JoystickInspector : public QWidget {
    Q_OBJECT
public:
    explicit JoystickInspector(AppModel& model, QWidget* parent = nullptr);

    // Projects the model now instead of on the next turn of the event loop.
    void refresh();

    // Where the window places the device attention banner.
    QWidget* attentionSlot() const { return m_attentionSlot; }

    // The Developer Mode confirmation shows while this is true; the sheet's buttons set it back to false.
    bool confirmDeveloper() const;
    void setConfirmDeveloper(bool value);

private:
    void scheduleRefresh();

    AppModel& m_model;
    RefreshCoalescer* m_refresh;
    QWidget* m_attentionSlot;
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
    DeveloperConfirmPresenter* m_developerConfirm;
};

} // namespace quillo
