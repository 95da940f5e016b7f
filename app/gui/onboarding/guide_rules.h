#pragma once
// Which state every part of the first-run guide shows for the model's current facts. Pure: the view gathers the
// facts from the model on each refresh and draws what these functions say.
#include "app/core/appmodel/busy.h"
#include "app/core/model/modes.h"
#include "app/core/model/phone.h"

#include <QList>
#include <QString>
#include <optional>

namespace quillo {

// What the guide reads of the model, read afresh on every refresh.
struct GuideFacts {
    OnboardingStep step = OnboardingStep::welcome;
    std::optional<ConnectedPhone> phone;
    DevicePhase phase = DevicePhase::scanning();
    Busy busy = Busy::idle;
    bool canContinue = true; // the model's readiness of the current step
    bool androidToolsReady = false;
};

// Only a connection named exactly "USB" counts.
bool isOnUsb(const std::optional<ConnectedPhone>& phone);

// Whether a chip may show as done (its connector turns green on the same test). Welcome is done as soon as the
// guide has moved past it; the other steps use the model's readiness tests, evaluated for any step.
bool isStepCompleted(OnboardingStep step, const GuideFacts& facts);

enum class GuidePill { passed, warning, waiting, idle };
GuidePill guidePill(const GuideFacts& facts);
QString guideStatusText(const GuideFacts& facts);

// The one phone action the step offers, if any.
enum class GuideAction { none, trustPrompt, revealDeveloperMode };
GuideAction guideAction(const GuideFacts& facts);
QString trustPromptText(Busy busy);

bool showsAndroidToolsButton(const GuideFacts& facts);

struct GuideReadyRow {
    QString label;
    QString value;
};
// The ready step's summary lines; empty without a phone.
QList<GuideReadyRow> guideReadyRows(const std::optional<ConnectedPhone>& phone);

// The connect stage's cable diagram.
struct ConnectDiagram {
    enum class Cable { usb, wifiOnly, waiting };
    Cable cable = Cable::waiting;
    QString cableLabel;
    QString phoneCaption;
    bool phoneHighlighted = false;
    // On USB: one line with a check mark; Wi-Fi only: a warning headline and a hint; else one waiting line.
    QString statusLine;
    QString statusHint;
};
ConnectDiagram connectDiagram(const std::optional<ConnectedPhone>& phone, const DevicePhase& phase);

// Any index but 0 shows the passcode screen.
int trustScreenFor(int index);
// 0 to 2 show their own screen; every other index shows the turn-on confirmation (3).
int developerScreenFor(int index);

} // namespace quillo
