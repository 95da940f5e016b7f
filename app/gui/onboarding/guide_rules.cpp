/*
 * Maps the guide's facts (the current step, the device phase, the connected phone, whether the
 * user can continue) to what each screen shows. These include per-step completion, the pill state,
 * the status sentence, the offered action, the ready summary rows, the connect diagram and the
 * phone screen shown for a row index. A phone counts as connected only when its connections list
 * holds "USB", compared case-sensitively. Every function here is free of state and can be called
 * in any order.
 */
#include "app/gui/onboarding/guide_rules.h"

namespace quillo {

namespace {

using Kind = DevicePhase::Kind;

// Phases in which trust is not yet confirmed, or the phone cannot be reached over USB to confirm
// it.
bool trustHeldBack(const DevicePhase& phase)
{
    return phase.is(Kind::needsTrust) || phase.is(Kind::needsUnlock) || phase.is(Kind::connecting) ||
           phase.is(Kind::scanning) || phase.is(Kind::usbRequired);
}

bool isAndroid(const std::optional<ConnectedPhone>& phone)
{
    return phone && phone->platform == DevicePlatform::android;
}

} // namespace

bool isOnUsb(const std::optional<ConnectedPhone>& phone)
{
    return phone && phone->connections.contains(QStringLiteral("USB"), Qt::CaseSensitive);
}

bool isStepCompleted(OnboardingStep step, const GuideFacts& facts)
{
    switch (step) {
    case OnboardingStep::welcome:
        // Welcome counts as done once the guide has moved to any other step.
        return facts.step != OnboardingStep::welcome;
    case OnboardingStep::connect:
        return isOnUsb(facts.phone);
    case OnboardingStep::trust:
        return isOnUsb(facts.phone) && !trustHeldBack(facts.phase);
    case OnboardingStep::developer:
        // isOnUsb has already ruled out a missing phone; a Developer Mode state that is not known
        // counts as off.
        return isOnUsb(facts.phone) && facts.phone->developerMode.value_or(false);
    case OnboardingStep::ready:
        return facts.phase.is(Kind::ready);
    }
    return false;
}

GuidePill guidePill(const GuideFacts& facts)
{
    // The checks run in order: welcome is always idle, then being able to continue wins over any
    // phase, and only a USB-required phase shows as a warning.
    if (facts.step == OnboardingStep::welcome) {
        return GuidePill::idle;
    }
    if (facts.canContinue) {
        return GuidePill::passed;
    }
    return facts.phase.is(Kind::usbRequired) ? GuidePill::warning : GuidePill::waiting;
}

QString guideStatusText(const GuideFacts& facts)
{
    const bool onUsb = isOnUsb(facts.phone);
    switch (facts.step) {
    case OnboardingStep::welcome:
        return QStringLiteral("iPhone (iOS 17+) over USB · Wireless isn't available in v1.0");
    case OnboardingStep::connect:
        // onUsb guarantees a phone here, so it is safe to dereference.
        if (onUsb) {
            return facts.phone->name + QStringLiteral(" (") + facts.phone->marketingName +
                   QStringLiteral(") connected via USB");
        }
        // The phone is checked before its name is read, since the usbRequired phase alone does not
        // ensure one.
        if (facts.phone && facts.phase.is(Kind::usbRequired)) {
            return facts.phone->name + QStringLiteral(" seen on Wi-Fi only — plug in USB cable");
        }
        return QStringLiteral("Waiting for your iPhone via USB…");
    case OnboardingStep::trust:
        if (facts.canContinue) {
            return QStringLiteral("This computer is trusted over USB");
        }
        if (facts.phase.is(Kind::usbRequired) || !facts.phone) {
            return QStringLiteral("Plug in your phone via USB first");
        }
        if (facts.phase.is(Kind::needsUnlock)) {
            return QStringLiteral("Unlock your phone screen to continue");
        }
        return QStringLiteral("Waiting for Trust confirmation on phone…");
    case OnboardingStep::developer:
        if (facts.canContinue) {
            return isAndroid(facts.phone) ? QStringLiteral("Android mock location ready")
                                          : QStringLiteral("Developer Mode is enabled");
        }
        if (facts.phase.is(Kind::usbRequired) || !facts.phone) {
            return QStringLiteral("Plug in your phone via USB to check readiness");
        }
        if (facts.phase.is(Kind::needsAndroidCompanion)) {
            return QStringLiteral("No test location provider: check USB debugging in Developer options");
        }
        if (facts.phase.is(Kind::needsAndroidMockPermission)) {
            return QStringLiteral("Select Quillo in Android Developer options → Select mock location app");
        }
        return QStringLiteral("Developer Mode is currently off");
    case OnboardingStep::ready:
        return facts.phase.is(Kind::ready) ? QStringLiteral("All checks passed — ready to launch")
                                           : QStringLiteral("Connect your phone via USB to finish");
    }
    return {};
}

GuideAction guideAction(const GuideFacts& facts)
{
    // No action is offered once the step can be left, or while no phone is on USB; only the trust
    // and developer steps have one.
    if (facts.canContinue || !isOnUsb(facts.phone)) {
        return GuideAction::none;
    }
    switch (facts.step) {
    case OnboardingStep::trust:
        return GuideAction::trustPrompt;
    case OnboardingStep::developer:
        return GuideAction::revealDeveloperMode;
    default:
        return GuideAction::none;
    }
}

QString trustPromptText(Busy busy)
{
    return busy == Busy::pairing ? QStringLiteral("Waiting for Trust…") : QStringLiteral("Send Trust Prompt to iPhone");
}

bool showsAndroidToolsButton(const GuideFacts& facts)
{
    return facts.step == OnboardingStep::connect && !facts.androidToolsReady;
}

QList<GuideReadyRow> guideReadyRows(const std::optional<ConnectedPhone>& phone)
{
    // With no phone the card has no rows. The last row's label depends on the platform, but its
    // value is always "Enabled".
    if (!phone) {
        return {};
    }
    return {
        {QStringLiteral("Phone"), phone->name + QStringLiteral(" (") + phone->marketingName + QStringLiteral(")")},
        {QStringLiteral("System"), phone->osVersionLabel()},
        {QStringLiteral("USB Cable"), QStringLiteral("Connected")},
        {isAndroid(phone) ? QStringLiteral("Mock Location") : QStringLiteral("Developer Mode"),
         QStringLiteral("Enabled")},
    };
}

ConnectDiagram connectDiagram(const std::optional<ConnectedPhone>& phone, const DevicePhase& phase)
{
    // Three cases: on USB the cable and phone are highlighted; a USB-required phase shows the
    // Wi-Fi-only cable with a hint; otherwise the cable keeps its default, with only a prompt to
    // plug in.
    ConnectDiagram diagram;
    diagram.phoneCaption = phone ? phone->marketingName : QStringLiteral("iPhone");
    if (isOnUsb(phone)) {
        diagram.cable = ConnectDiagram::Cable::usb;
        diagram.cableLabel = QStringLiteral("USB");
        diagram.phoneHighlighted = true;
        diagram.statusLine = phone->name + QStringLiteral(" · ") + phone->osVersionLabel() + QStringLiteral(" · USB");
    } else if (phase.is(Kind::usbRequired)) {
        diagram.cable = ConnectDiagram::Cable::wifiOnly;
        diagram.cableLabel = QStringLiteral("Cable off");
        diagram.statusLine = QStringLiteral("Wireless iPhone support unavailable in v1.0");
        diagram.statusHint = QStringLiteral("Plug in a USB cable to enable location control.");
    } else {
        diagram.cableLabel = QStringLiteral("USB");
        diagram.statusLine = QStringLiteral("Plug your iPhone into a USB port on this computer");
    }
    return diagram;
}

int trustScreenFor(int index)
{
    // Row 0 maps to screen 0, and every other index, negative ones included, maps to screen 1.
    return index == 0 ? 0 : 1;
}

int developerScreenFor(int index)
{
    // Indices 0 to 2 map to themselves, and anything else goes to screen 3; for example, -1 and 5
    // both give 3.
    return index >= 0 && index <= 2 ? index : 3;
}

} // namespace quillo
