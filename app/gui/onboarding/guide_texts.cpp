/*
 * Holds the fixed strings of the first-run guide as switches over OnboardingStep, one function per
 * element, plus the step numbering shared by the chips and the eyebrow. The instruction lists and
 * screen labels must stay in step: on trust and Developer Mode a row's index is the phone screen
 * it picks, so each of those steps has as many rows as screen labels. Welcome and ready offer no
 * rows at all.
 */
#include "app/gui/onboarding/guide_texts.h"

namespace quillo {

// Turns the zero-based raw step value into the one-based number shown: a raw value of 1 gives 2,
// so the eyebrow reads STEP 2 OF 5.
int guideStepNumber(OnboardingStep step)
{
    return rawValue(step) + 1;
}

QString guideChipTitle(OnboardingStep step)
{
    switch (step) {
    case OnboardingStep::welcome:
        return QStringLiteral("Welcome");
    case OnboardingStep::connect:
        return QStringLiteral("Connect");
    case OnboardingStep::trust:
        return QStringLiteral("Trust");
    case OnboardingStep::developer:
        return QStringLiteral("Developer Mode");
    case OnboardingStep::ready:
        return QStringLiteral("Ready");
    }
    // Reached only by a value outside the listed steps; the title, description and tip tables fall
    // back to an empty string the same way.
    return {};
}

QString guideEyebrow(OnboardingStep step)
{
    // The first arg fills %1 and the second %2; a step whose number is 3 reads STEP 3 OF 5.
    return QStringLiteral("STEP %1 OF %2").arg(guideStepNumber(step)).arg(guideStepCount);
}

QString guideTitle(OnboardingStep step)
{
    switch (step) {
    case OnboardingStep::welcome:
        // The explicit line break fixes where the welcome title wraps instead of leaving it to the
        // label's width.
        return QStringLiteral("Simple, reliable location\nfor your phone.");
    case OnboardingStep::connect:
        return QStringLiteral("Connect your phone via USB");
    case OnboardingStep::trust:
        return QStringLiteral("Trust this computer");
    case OnboardingStep::developer:
        return QStringLiteral("Enable Developer Mode");
    case OnboardingStep::ready:
        return QStringLiteral("Your phone is ready");
    }
    return {};
}

QString guideDescription(OnboardingStep step)
{
    switch (step) {
    case OnboardingStep::welcome:
        return QStringLiteral("Change Location anywhere on the map, Simulate Route along real roads, or Move Freely "
                              "in 360° — over USB with your iPhone.");
    case OnboardingStep::connect:
        return QStringLiteral("Plug your iPhone into your computer with a USB cable and unlock the screen. Wireless "
                              "isn't available in version 1.0.");
    case OnboardingStep::trust:
        return QStringLiteral(
            "Approve the connection on your phone so your computer can securely communicate over USB.");
    case OnboardingStep::developer:
        // The promise of exactly 4 steps matches the four Developer Mode rows and four screen
        // labels below; change them together.
        return QStringLiteral("Follow these exact 4 steps inside your iPhone Settings app. Click any step below to "
                              "preview that screen on the right.");
    case OnboardingStep::ready:
        return QStringLiteral("Your phone is connected via USB and ready.");
    }
    return {};
}

QString guideTip(OnboardingStep step)
{
    switch (step) {
    case OnboardingStep::welcome:
        return QStringLiteral("Quillo uses standard USB location simulation for iPhone (iOS 17+). Android support is "
                              "pending verification. No jailbreak or root is required. Third-party app behavior "
                              "varies by app.");
    case OnboardingStep::connect:
        return QStringLiteral("Wireless iPhone support is unavailable in v1.0. Connect a data-capable USB cable "
                              "directly to your computer.");
    case OnboardingStep::trust:
        return QStringLiteral("If you accidentally tapped Don’t Trust, unplug the USB cable, plug it back in, unlock "
                              "your phone, and approve the connection.");
    case OnboardingStep::developer:
        return QStringLiteral("On iPhone, Developer Mode appears in Settings → Privacy & Security after USB pairing. "
                              "Click “Reveal Developer Mode on iPhone” if it is hidden.");
    case OnboardingStep::ready:
        return QStringLiteral("Clicking Restore Real Location or quitting Quillo immediately returns your phone to "
                              "its real GPS location.");
    }
    return {};
}

// Each label pairs the button text with a symbol name.
GuidePrimaryLabel guidePrimaryLabel(OnboardingStep step)
{
    switch (step) {
    case OnboardingStep::welcome:
        return {QStringLiteral("Get Started"), QStringLiteral("arrow.right")};
    case OnboardingStep::ready:
        return {QStringLiteral("Open Quillo"), QStringLiteral("checkmark")};
    // Connect, trust and Developer Mode all continue with the same label.
    default:
        return {QStringLiteral("Continue"), QStringLiteral("arrow.right")};
    }
}

// Order matters: on trust and Developer Mode the list position is the screen index the row picks.
QList<GuideInstruction> guideInstructions(OnboardingStep step)
{
    switch (step) {
    case OnboardingStep::connect:
        return {
            {QStringLiteral("Connect USB cable"),
             QStringLiteral("Plug a data-capable USB cable between your computer and your iPhone.")},
            {QStringLiteral("Unlock your phone"), QStringLiteral("Unlock the screen and keep it awake.")},
        };
    case OnboardingStep::trust:
        return {
            {QStringLiteral("Tap “Trust” on iPhone"),
             QStringLiteral("When “Trust This Computer?” pops up, tap Trust.")},
            {QStringLiteral("Enter iPhone passcode"),
             QStringLiteral("Type your 6-digit iPhone passcode to confirm pairing.")},
        };
    case OnboardingStep::developer:
        return {
            {QStringLiteral("Settings → Privacy & Security"),
             QStringLiteral("Open the Settings app on your iPhone and tap Privacy & Security.")},
            {QStringLiteral("Scroll to Developer Mode"),
             QStringLiteral("Scroll all the way to the Security section at the bottom and tap Developer Mode.")},
            {QStringLiteral("Toggle ON & tap Restart"),
             QStringLiteral("Switch Developer Mode ON, then tap Restart in the iOS popup.")},
            {QStringLiteral("Tap “Turn On” after reboot"),
             QStringLiteral("Once your iPhone unlocks, tap Turn On and enter your passcode.")},
        };
    // Welcome and ready have no rows; the column skips the block for welcome and leaves only the
    // summary card in it for ready.
    default:
        return {};
    }
}

// Exactly the two steps whose illustration is a PhoneStage with selectable screens; the column
// wires clicks and selection only for these.
bool guideInstructionsAreClickable(OnboardingStep step)
{
    return step == OnboardingStep::trust || step == OnboardingStep::developer;
}

// Each entry's first field is a symbol name, not display text.
QList<GuideFeature> guideFeatures()
{
    return {
        {QStringLiteral("location.fill"), QStringLiteral("Change Location"),
         QStringLiteral("Move to any address, coordinates, or Maps link worldwide.")},
        {QStringLiteral("point.topleft.down.to.point.bottomright.curvepath"), QStringLiteral("Simulate Route & GPX"),
         QStringLiteral("Follow real roads or multi-stop paths with pause, loop & GPX.")},
        {QStringLiteral("dpad.fill"), QStringLiteral("Move Freely"),
         QStringLiteral("Steer smoothly in 360° with hands-free Auto-Move and instant Restore Real Location.")},
    };
}

// Two labels, one per trust row, so every trust row index names a label here.
QStringList trustScreenLabels()
{
    return {QStringLiteral("1. Trust Alert"), QStringLiteral("2. Passcode")};
}

// Plain digits, one per Developer Mode row; index 3 is the last screen.
QStringList developerScreenLabels()
{
    return {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
}

} // namespace quillo
