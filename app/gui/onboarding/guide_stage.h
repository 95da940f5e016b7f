#pragma once
// The stage panel's illustration for each step of the guide.
#include "app/core/model/modes.h"

class QWidget;

namespace quillo {

// Makes the step's illustration in `stage`; the trust and Developer Mode steps show the phone at `screen`.
QWidget* makeStepVisual(OnboardingStep step, int screen, QWidget* stage);

} // namespace quillo
