#pragma once
// How long a changed location is held: a grid of six length pills and, for Custom, hours and minutes steppers.
// The choice lives in the preferences (and the state file); the selector keeps none of it.
#include "app/core/model/modes.h"
#include "app/gui/kit/choice_state.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <utility>

class QAbstractButton;

namespace quillo {

class Preferences;
class RefreshCoalescer;
class ChoicePill;
class Tween;

// The lengths the grid offers, in order, with their labels.
const std::array<std::pair<SessionLength, const char*>, 6>& sessionLengthChoices();

// A labelled minus / value / plus control. It keeps no value: the owner stores what update proposes and sets it
// back with setValue.
class CompactStepper : public QWidget {
    Q_OBJECT
public:
    CompactStepper(const QString& label, int value, int minimum, int maximum, std::function<void(int)> update,
                   QWidget* parent = nullptr);

    void setValue(int value);
    int value() const { return m_value; }
    QString caption() const;

    // The proposals of the two buttons (bounded; at a bound the value itself).
    int decremented() const { return std::max(m_value - 1, m_minimum); }
    int incremented() const { return std::min(m_value + 1, m_maximum); }

    QAbstractButton* minusButton() const { return m_minus; }
    QAbstractButton* plusButton() const { return m_plus; }
    QWidget* control() const { return m_control; }

private:
    QString m_label;
    int m_value;
    int m_minimum;
    int m_maximum;
    std::function<void(int)> m_update;
    QWidget* m_control;
    QAbstractButton* m_minus;
    QAbstractButton* m_plus;
};

// Screen readers hear the grid, with its caption and the steppers, as the group of lengths it is.
class DurationSelector : public ChoiceGroup {
    Q_OBJECT
public:
    explicit DurationSelector(Preferences* preferences, QWidget* parent = nullptr);

    ChoicePill* pill(SessionLength length) const;
    CompactStepper* hoursStepper() const { return m_hours; }
    CompactStepper* minutesStepper() const { return m_minutes; }
    bool steppersShown() const;

private:
    void choose(SessionLength length);
    void refresh();

    QPointer<Preferences> m_preferences;
    std::array<ChoicePill*, 6> m_pills{};
    QWidget* m_customRow;
    CompactStepper* m_hours;
    CompactStepper* m_minutes;
    RefreshCoalescer* m_refresh;
};

} // namespace quillo
