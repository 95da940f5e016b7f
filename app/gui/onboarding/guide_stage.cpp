/*
 * Turns a guide step into the widget the stage panel shows: fixed illustrations for welcome,
 * connect and ready, and for trust and Developer Mode a PhoneStage that gets that step's screen
 * labels, painter and words and opens at `screen`.
 */
#include "app/gui/onboarding/guide_stage.h"

#include "app/gui/onboarding/guide_texts.h"
#include "app/gui/onboarding/phone_screens.h"
#include "app/gui/onboarding/stage_visuals.h"

namespace quillo {

QWidget* makeStepVisual(OnboardingStep step, int screen, QWidget* stage)
{
    switch (step) {
    case OnboardingStep::welcome:
        return new WelcomeVisual(stage);
    case OnboardingStep::connect:
        return new ConnectVisual(stage);
    case OnboardingStep::trust: {
        auto* phone = new PhoneStage(trustScreenLabels(), paintTrustScreen, trustScreenWords, stage);
        phone->setObjectName(QStringLiteral("trustVisual"));
        phone->setScreen(screen);
        return phone;
    }
    case OnboardingStep::developer: {
        auto* phone = new PhoneStage(developerScreenLabels(), paintDeveloperScreen, developerScreenWords, stage);
        phone->setObjectName(QStringLiteral("developerVisual"));
        phone->setScreen(screen);
        return phone;
    }
    case OnboardingStep::ready:
        return new ReadyVisual(stage);
    }
    // Reached only for a value outside the listed steps; the caller then gets no widget.
    return nullptr;
}

} // namespace quillo
