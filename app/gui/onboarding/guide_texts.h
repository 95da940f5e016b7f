#pragma once
// The fixed words of the first-run guide, one table per element, keyed by step. Words that in the original
// product named the machine as a Mac say "computer" here: the app runs on any desktop.
#include "app/core/model/modes.h"

#include <QList>
#include <QString>

namespace quillo {

inline constexpr int guideStepCount = 5;

// The position of a step counted from 1, as the chips and the eyebrow show it.
int guideStepNumber(OnboardingStep step);

QString guideChipTitle(OnboardingStep step);
// "STEP 2 OF 5".
QString guideEyebrow(OnboardingStep step);
QString guideTitle(OnboardingStep step);
QString guideDescription(OnboardingStep step);
// The "Need help?" popover's tip for the step.
QString guideTip(OnboardingStep step);

struct GuidePrimaryLabel {
    QString text;
    QString symbol;
};
GuidePrimaryLabel guidePrimaryLabel(OnboardingStep step);

// One instruction row: numbered rows on the connect step, clickable rows that pick a phone screen on the trust
// and Developer Mode steps (the row's index is the screen it shows).
struct GuideInstruction {
    QString title;
    QString detail;
};
QList<GuideInstruction> guideInstructions(OnboardingStep step);
// Whether the step's rows pick a phone screen when clicked.
bool guideInstructionsAreClickable(OnboardingStep step);

struct GuideFeature {
    QString symbol;
    QString title;
    QString description;
};
// The welcome stage's three feature cards, in order.
QList<GuideFeature> guideFeatures();

// The labels under the phone that pick its screen.
QStringList trustScreenLabels();
QStringList developerScreenLabels();

} // namespace quillo
