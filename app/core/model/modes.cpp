/*
 * Backs the header's step and session-length helpers: a checked conversion from a stored number to
 * an onboarding step, and arrays built once that give the step order and the lengths offered for
 * choice.
 */
#include "app/core/model/modes.h"

namespace quillo {

std::optional<OnboardingStep> onboardingStepFromNumber(qint64 number)
{
    // The bounds match the enumerators' raw values, so the cast below always lands on a declared
    // step.
    if (number < 0 || number > 4) {
        return std::nullopt;
    }
    return static_cast<OnboardingStep>(number);
}

const std::array<OnboardingStep, 5>& allOnboardingSteps()
{
    static const std::array<OnboardingStep, 5> steps{
        OnboardingStep::welcome,   OnboardingStep::connect, OnboardingStep::trust,
        OnboardingStep::developer, OnboardingStep::ready,
    };
    return steps;
}

const std::array<SessionLength, 6>& sessionLengthGridOptions()
{
    static const std::array<SessionLength, 6> options{
        SessionLength::fifteen,   SessionLength::thirty, SessionLength::oneHour,
        SessionLength::fourHours, SessionLength::custom, SessionLength::unlimited,
    };
    return options;
}

} // namespace quillo
