#pragma once
// The guide's top bar: room for the window's own corner, the brand, the step chips with the connectors between
// them in the middle, and "Skip setup" at the trailing end.
#include "app/core/model/modes.h"
#include "app/gui/kit/motion.h"

#include <QList>
#include <QWidget>

#include <optional>

class QHBoxLayout;

namespace quillo {

struct GuideFacts;
class StepChip;
class StepConnector;

class GuideTopBar final : public QWidget {
    Q_OBJECT
public:
    explicit GuideTopBar(QWidget* parent);

    // Marks the current step and the ones done for the facts, along the curve when one is given, at once if not.
    void follow(const GuideFacts& facts, const std::optional<Curve>& restyle);

Q_SIGNALS:
    void stepChosen(OnboardingStep step);
    void skipRequested();

private:
    void addBrand(QHBoxLayout* top);
    QWidget* makeStepper();

    QList<StepChip*> m_chips;
    QList<StepConnector*> m_connectors;
};

} // namespace quillo
