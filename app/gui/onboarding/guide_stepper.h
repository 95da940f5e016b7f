#pragma once
// The guide's stepper: a chip for each step and a connector between two chips.
#include "app/core/model/modes.h"
#include "app/gui/kit/focusable_button.h"
#include "app/gui/kit/motion.h"

#include <QWidget>

#include <optional>

namespace quillo {

class Tween;

// One chip of the stepper: a number (or check) badge, and the title while current. A new look comes at once, or
// along a curve (the step's own change, which the user started). Screen readers hear the current chip as selected.
class StepChip final : public FocusableButton {
    Q_OBJECT
public:
    StepChip(OnboardingStep step, QWidget* parent = nullptr);
    void setLook(bool current, bool done, std::optional<Curve> curve = std::nullopt);
    bool isCurrent() const { return m_current; }
    bool isDone() const { return m_done; }
    // How far the current and the done look have come in (0 to 1).
    qreal currentAmount() const;
    qreal doneAmount() const;
    OnboardingStep step() const { return m_step; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    OnboardingStep m_step;
    bool m_current = false;
    bool m_done = false;
    Tween* m_currentLook;
    Tween* m_doneLook;
};

// The short capsule between two chips; its colour changes at once or along a curve, as the chips' do.
class StepConnector final : public QWidget {
    Q_OBJECT
public:
    explicit StepConnector(QWidget* parent = nullptr);
    void setDone(bool done, std::optional<Curve> curve = std::nullopt);
    bool isDone() const { return m_done; }
    qreal doneAmount() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_done = false;
    Tween* m_doneLook;
};

} // namespace quillo
