// Pairing, Developer Mode and the steps of the first-run guide.
#include "app/appmodel/app_model.h"
#include "app/appmodel/detached_task.h"

#include "app/appmodel/attempt.h"
#include "app/appmodel/phase_rules.h"
#include "app/model/store.h"

#include <QPointer>

namespace quillo {

// Returns the shown phone and marks the model busy with the given action only when a phone is
// shown and no other action is running. Otherwise it returns empty and leaves busy untouched, so
// two phone actions never overlap. A caller that gets a phone owns the busy state and must set it
// back to idle when its task ends.
std::optional<ConnectedPhone> AppModel::claimPhoneAction(Busy action)
{
    if (!m_phone || m_busy != Busy::idle) {
        return std::nullopt;
    }
    setBusy(action);
    return m_phone;
}

void AppModel::pair()
{
    if (const auto phone = claimPhoneAction(Busy::pairing)) {
        detach(runPair(*phone), "pairing");
    }
}

QCoro::Task<> AppModel::runPair(ConnectedPhone phone)
{
    QPointer<AppModel> self(this);
    // The outcome is read from the Attempt's succeeded() and failure rather than from an
    // exception, so every path below decides for itself how busy returns to idle.
    const Attempt paired = co_await attempt(m_engine->pair(phone.udid));
    // The model may be destroyed while the engine call is awaited. The QPointer is then null, and
    // no member may be touched.
    if (!self) {
        co_return;
    }
    if (!paired.succeeded()) {
        setBanner(Banner::failed(explain(paired.failure)));
        setBusy(Busy::idle);
        co_return;
    }
    // The fresh poll ends before the model is idle again.
    co_await refresh();
    // The refresh is awaited too, so the model is checked again before busy goes back to idle.
    if (self) {
        self->setBusy(Busy::idle);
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
    if (!revealed.succeeded()) {
        setBanner(Banner::failed(explain(revealed.failure)));
    } else {
        setBanner(Banner::info(QStringLiteral("Check your iPhone for the Developer Mode setting.")));
        // Only the success note is dismissed on a timer. A failure banner stays until it is closed
        // or replaced.
        scheduleBannerDismiss();
    }
    setBusy(Busy::idle);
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
        setBanner(Banner::failed(explain(enabled.failure)));
    } else {
        setBanner(
            Banner::working(QStringLiteral("Your iPhone may restart. Confirm Developer Mode after it turns on.")));
    }
    // Unlike pairing, busy is idle again before the refresh runs, so other actions may start while
    // the poll is still under way.
    setBusy(Busy::idle);
    co_await refresh();
}

bool AppModel::onboardingCanContinue() const
{
    // m_phone is only dereferenced when onUsb holds, and onUsb is false without a phone.
    const bool onUsb = m_phone && hasUsb(m_phone->connections);
    switch (m_onboardingStep) {
    case OnboardingStep::welcome:
        return true;
    case OnboardingStep::connect:
        return onUsb;
    // The trust step passes once the phone is on USB and the phase is none of the five kinds
    // listed below.
    case OnboardingStep::trust: {
        using K = DevicePhase::Kind;
        const K kind = m_phase.kind;
        return onUsb && kind != K::needsTrust && kind != K::needsUnlock && kind != K::connecting &&
               kind != K::scanning && kind != K::usbRequired;
    }
    case OnboardingStep::developer:
        // An unknown Developer Mode state (empty optional) counts as off.
        return onUsb && m_phone->developerMode.value_or(false);
    case OnboardingStep::ready:
        return m_phase.is(DevicePhase::Kind::ready);
    }
    // Reached only for a step value outside the listed cases.
    return false;
}

void AppModel::advanceOnboarding()
{
    if (!onboardingCanContinue()) {
        return;
    }
    if (m_onboardingStep == OnboardingStep::ready) {
        setShowOnboarding(false);
        m_store.onboardingDone = true;
        m_store.save();
        return;
    }
    // The result of onboardingStepFromNumber is dereferenced without a check. The ready step
    // returns above, so only steps before it reach this line.
    setOnboardingStep(*onboardingStepFromNumber(rawValue(m_onboardingStep) + 1));
}

void AppModel::retreatOnboarding()
{
    if (m_onboardingStep == OnboardingStep::welcome) {
        return;
    }
    // Welcome returns above, so the step number asked for here is never below welcome's.
    setOnboardingStep(*onboardingStepFromNumber(rawValue(m_onboardingStep) - 1));
}

} // namespace quillo
