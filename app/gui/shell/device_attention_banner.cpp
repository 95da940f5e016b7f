/*
 * Shows a callout card while the device poll's phase needs the user's attention and hides the
 * whole widget otherwise. refresh reads the phase, the phone and the busy state, and
 * attentionTexts chooses the symbol, tone, texts and actions. The card's buttons are then rebuilt
 * from those actions, each click mapped to a model call or to opening the guide at a chosen step.
 * Model signals reach refresh through a RefreshCoalescer, so a burst of changes costs one rebuild.
 */
#include "app/gui/shell/device_attention_banner.h"

#include "app/core/appmodel/app_model.h"
#include "app/gui/kit/display_components.h"
#include "app/gui/kit/focus_chain.h"
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/kit/refresh_coalescer.h"
#include "app/gui/shell/device_status_texts.h"

#include <QVBoxLayout>

namespace quillo {

namespace {

// The symbol's tint for each tone; neutral falls through to the plain text colour.
ColorRef toneTint(AttentionTone tone)
{
    switch (tone) {
    case AttentionTone::warning:
        return BrandColor::warning;
    case AttentionTone::error:
        return BrandColor::error;
    case AttentionTone::neutral:
        break;
    }
    return BrandColor::text;
}

// The card's fill for each tone, paired with toneTint; neutral falls through to the plain surface.
ColorRef toneFill(AttentionTone tone)
{
    switch (tone) {
    case AttentionTone::warning:
        return BrandColor::warningBg;
    case AttentionTone::error:
        return BrandColor::errorBg;
    case AttentionTone::neutral:
        break;
    }
    return BrandColor::surface;
}

// One fixed object name per action; the empty string is reached only by a value outside the listed
// enumerators.
QString actionObjectName(AttentionAction action)
{
    switch (action) {
    case AttentionAction::retry:
        return QStringLiteral("attentionRetryButton");
    case AttentionAction::usbGuide:
        return QStringLiteral("attentionUsbGuideButton");
    case AttentionAction::trustPrompt:
        return QStringLiteral("attentionTrustPromptButton");
    case AttentionAction::trustGuide:
        return QStringLiteral("attentionTrustGuideButton");
    case AttentionAction::reveal:
        return QStringLiteral("attentionRevealButton");
    case AttentionAction::developerGuide:
        return QStringLiteral("attentionDeveloperGuideButton");
    }
    return {};
}

// Stands in for a symbol name the table lacks; every name the texts use is in it (a test renders each phase).
constexpr SymbolName kAttentionFallbackSymbol = SymbolName("exclamationmark.triangle");

} // namespace

DeviceAttentionBanner::DeviceAttentionBanner(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    // Several model signals in one turn cause a single refresh instead of one rebuild each.
    m_refresh = new RefreshCoalescer(
        this, [this] { refresh(); }, RefreshCoalescer::Timing::beforeTimers);
    setObjectName(QStringLiteral("deviceAttentionBanner"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Built with placeholder content; the refresh at the end of the constructor fills it in or
    // hides the banner.
    m_card = new CalloutCard(SymbolName("cable.connector"), BrandColor::text, BrandColor::surface, QString(), QString(),
                             this);
    m_card->setObjectName(QStringLiteral("deviceAttentionCard"));
    // It says what the phone needs before anything can move it.
    m_card->setAccessibleRole(QAccessible::AlertMessage);
    layout->addWidget(m_card);
    // Only busy, phase and phone are followed, the three values refresh compares before it
    // rebuilds.
    connect(&m_model, &AppModel::busyChanged, m_refresh, &RefreshCoalescer::schedule);
    for (auto signal : {&DevicePoll::phaseChanged, &DevicePoll::phoneChanged}) {
        connect(&m_model.devicePoll(), signal, m_refresh, &RefreshCoalescer::schedule);
    }
    // Run directly, so the banner is right before it is first shown; the optionals start empty, so
    // this first call never returns early.
    refresh();
}

void DeviceAttentionBanner::refresh()
{
    // Nothing the card shows has changed: returning here keeps the existing buttons rather than
    // rebuilding them.
    if (m_shownPhase == m_model.devicePoll().phase() && m_shownPhone == m_model.devicePoll().phone() &&
        m_shownBusy == m_model.busy()) {
        return;
    }
    m_shownPhase = m_model.devicePoll().phase();
    m_shownPhone = m_model.devicePoll().phone();
    m_shownBusy = m_model.busy();
    const std::optional<AttentionTexts> texts =
        attentionTexts(m_model.devicePoll().phase(), m_model.devicePoll().phone());
    // Ready: no card and no empty space.
    setVisible(texts.has_value());
    // setVisible above already hid the banner, and the card keeps its old content until a phase
    // needs it again.
    if (!texts) {
        return;
    }
    m_card->setContent(SymbolName::findOr(texts->symbol, kAttentionFallbackSymbol), toneTint(texts->tone),
                       toneFill(texts->tone), texts->title, texts->detail);
    // The buttons are rebuilt on each pass, because the busy state changes their titles and
    // whether they are enabled.
    m_card->clearActions();
    const Busy busy = m_model.busy();
    for (const AttentionAction action : texts->actions) {
        auto* button = new QuietTextButton(attentionActionTitle(action, busy),
                                           SymbolName::findOr(attentionActionSymbol(action), kAttentionFallbackSymbol),
                                           BrandColor::text);
        button->setObjectName(actionObjectName(action));
        button->setEnabled(attentionActionEnabled(action, busy));
        // The action is captured by value, so each button runs its own case even though all of
        // them share this one lambda.
        connect(button, &QAbstractButton::clicked, this, [this, action] {
            switch (action) {
            case AttentionAction::retry:
                m_model.devicePoll().retryDeviceCheck();
                break;
            case AttentionAction::usbGuide:
                openGuide(OnboardingStep::connect);
                break;
            case AttentionAction::trustPrompt:
                m_model.phoneSetup().pair();
                break;
            case AttentionAction::trustGuide:
                openGuide(OnboardingStep::trust);
                break;
            case AttentionAction::reveal:
                m_model.phoneSetup().revealDeveloperMode();
                break;
            case AttentionAction::developerGuide:
                openGuide(OnboardingStep::developer);
                break;
            }
        });
        m_card->addAction(button);
    }
    // Made after the window, the actions would come last on Tab; they are read first in the column.
    placeInTreeOrder(m_card);
}

void DeviceAttentionBanner::openGuide(OnboardingStep step)
{
    // The step first: the guide opens there, whichever step it was last left at.
    m_model.phoneSetup().setOnboardingStep(step);
    m_model.phoneSetup().setShowOnboarding(true);
}

} // namespace quillo
