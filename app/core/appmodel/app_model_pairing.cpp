// Pairing, Developer Mode and the steps of the first-run guide.
#include "app/core/appmodel/app_model.h"
#include "app/core/appmodel/detached_task.h"

#include "app/core/appmodel/attempt.h"
#include "app/core/appmodel/phase_rules.h"
#include "app/core/model/store.h"

#include <QPointer>

namespace quillo {

// Returns the phone only when one is connected and no long action is running, and marks the model
// busy with `action` before returning it. A nullopt means the caller starts nothing, so a second
// tap during pairing is ignored. Each run task started after a claim must set Busy back to idle
// itself.
std::optional<ConnectedPhone> AppModel::claimPhoneAction(Busy action)
{
    if (!phone() || busy() != Busy::idle) {
        return std::nullopt;
    }
    m_busy.set(action);
    return phone();
}

void AppModel::pair()
{
    if (const auto phone = claimPhoneAction(Busy::pairing)) {
        detach(runPair(*phone), "pairing");
    }
}

// The QPointer notes whether the model was destroyed while the engine call was awaited; if it was,
// nothing of the model is touched. On failure the banner explains the error and busy resets at
// once.
QCoro::Task<> AppModel::runPair(ConnectedPhone phone)
{
    QPointer<AppModel> self(this);
    const Attempt paired = co_await attempt(m_engine->pair(phone.udid));
    if (!self) {
        co_return;
    }
    if (!paired.succeeded()) {
        m_banner.set(Banner::failed(explain(paired.failure)));
        m_busy.set(Busy::idle);
        co_return;
    }
    // The fresh poll ends before the model is idle again.
    co_await m_devices.refresh();
    // Checked again because the model may have gone away during the awaited refresh.
    if (self) {
        self->m_busy.set(Busy::idle);
    }
}

void AppModel::revealDeveloperMode()
{
    if (const auto phone = claimPhoneAction(Busy::developer)) {
        detach(runRevealDeveloperMode(*phone), "revealing Developer Mode");
    }
}

QCoro::Task<> AppModel::runRevealDeveloperMode(ConnectedPhone phone)
{
    QPointer<AppModel> self(this);
    const Attempt revealed = co_await attempt(m_engine->revealDeveloperMode(phone.udid));
    if (!self) {
        co_return;
    }
    // Only the success banner is dismissed after a while. A failure stays until it is closed.
    if (!revealed.succeeded()) {
        m_banner.set(Banner::failed(explain(revealed.failure)));
    } else {
        m_banner.set(Banner::info(QStringLiteral("Check your iPhone for the Developer Mode setting.")));
        scheduleBannerDismiss();
    }
    m_busy.set(Busy::idle);
}

void AppModel::enableDeveloperMode()
{
    if (const auto phone = claimPhoneAction(Busy::developer)) {
        detach(runEnableDeveloperMode(*phone), "enabling Developer Mode");
    }
}

QCoro::Task<> AppModel::runEnableDeveloperMode(ConnectedPhone phone)
{
    QPointer<AppModel> self(this);
    const Attempt enabled = co_await attempt(m_engine->enableDeveloperMode(phone.udid));
    if (!self) {
        co_return;
    }
    if (!enabled.succeeded()) {
        m_banner.set(Banner::failed(explain(enabled.failure)));
    } else {
        m_banner.set(
            Banner::working(QStringLiteral("Your iPhone may restart. Confirm Developer Mode after it turns on.")));
    }
    // Unlike pairing, the model is idle before this refresh starts, so other actions are allowed
    // while the poll picks up the phone's restart.
    m_busy.set(Busy::idle);
    co_await m_devices.refresh();
}

// Gates each guide step on the phone's state, and every step after welcome needs a USB connection.
// For example, at the trust step with phase needsUnlock over USB, the result is false.
bool AppModel::onboardingCanContinue() const
{
    const bool onUsb = phone() && hasUsb(phone()->connections);
    switch (onboardingStep()) {
    case OnboardingStep::welcome:
        return true;
    case OnboardingStep::connect:
        return onUsb;
    case OnboardingStep::trust: {
        using K = DevicePhase::Kind;
        const K kind = phase().kind;
        return onUsb && kind != K::needsTrust && kind != K::needsUnlock && kind != K::connecting &&
               kind != K::scanning && kind != K::usbRequired;
    }
    case OnboardingStep::developer:
        return onUsb && phone()->developerMode.value_or(false);
    case OnboardingStep::ready:
        return phase().is(DevicePhase::Kind::ready);
    }
    // Reached only for a step value outside the listed cases.
    return false;
}

void AppModel::advanceOnboarding()
{
    if (!onboardingCanContinue()) {
        return;
    }
    // The last step ends the guide. It hides the guide and saves onboardingDone, so the guide does
    // not show again after a relaunch.
    if (onboardingStep() == OnboardingStep::ready) {
        m_showOnboarding.set(false);
        m_store.onboardingDone = true;
        m_store.save();
        return;
    }
    // Moves to the step numbered one higher. The ready step never gets here because it returned
    // above.
    m_onboardingStep.set(*onboardingStepFromNumber(rawValue(onboardingStep()) + 1));
}

void AppModel::retreatOnboarding()
{
    // Welcome is the first step, so there is nowhere to go back to.
    if (onboardingStep() == OnboardingStep::welcome) {
        return;
    }
    m_onboardingStep.set(*onboardingStepFromNumber(rawValue(onboardingStep()) - 1));
}

} // namespace quillo
