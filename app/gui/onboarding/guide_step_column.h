#pragma once
// A step's column in the guide: its eyebrow, title and description, its instruction rows, the status pill and the
// step's own action (the Android tools button, the ready card, the trust prompt or the Developer Mode reveal). It
// is built afresh for each step; the parts that follow the phone's facts are kept here.
#include "app/core/model/modes.h"
#include "app/gui/onboarding/guide_rules.h"

#include <QList>

#include <functional>

class QWidget;

namespace quillo {

class AppModel;
class GuideColumnCanvas;
class GuideStatusPill;
class HoverableButton;
class InstructionRow;
class ReadySummaryCard;

struct GuideStepColumn {
    GuideColumnCanvas* canvas = nullptr;
    QList<InstructionRow*> rows;
    QWidget* androidTools = nullptr;
    GuideStatusPill* pill = nullptr;
    ReadySummaryCard* readyCard = nullptr;
    HoverableButton* trustPrompt = nullptr;
    QWidget* reveal = nullptr;
    HoverableButton* revealButton = nullptr;

    // Shows the facts in the parts that follow them; does nothing before a column is built.
    void follow(const GuideFacts& facts) const;
};

// Builds the column of a step; a click on an instruction row picks that phone screen, the actions call the model.
GuideStepColumn buildGuideStepColumn(OnboardingStep step, int selectedScreen, AppModel& model,
                                     const std::function<void(int)>& chooseScreen);

} // namespace quillo
