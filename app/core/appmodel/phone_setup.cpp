// Pairing, Developer Mode and the steps of the first-run guide.
#include "app/core/appmodel/phone_setup.h"
#include "app/core/appmodel/detached_task.h"

#include "app/core/appmodel/attempt.h"
#include "app/core/appmodel/device_poll.h"
#include "app/core/appmodel/error_explanation.h"
#include "app/core/appmodel/phase_rules.h"
#include "app/core/model/store.h"

#include <QPointer>

namespace quillo {

PhoneSetup::PhoneSetup(PhoneSetupHost& host, DeviceEngineInterface& engine, DevicePoll& devices, Store& store)
    : m_host(host)
    , m_engine(engine)
    , m_devices(devices)
    , m_store(store)
{
    // The guide shows only while the store has not recorded it as done; the step starts at
    // welcome.
    m_showOnboarding.set(!store.onboardingDone);
}

PhoneSetup::~PhoneSetup() = default;

void PhoneSetup::reportFailure(const std::exception_ptr& failure)
{
    m_host.reportBanner(Banner::failed(explainFailure(failure, m_devices.phone())));
}

std::optional<ConnectedPhone> PhoneSetup::claimPhoneAction(Busy action)
{
    // With no phone or another action under way nothing changes, so a second tap during an action
    // is refused.
    if (!m_devices.phone() || m_host.busy() != Busy::idle) {
        return std::nullopt;
    }
    // Busy is set before the task starts, so the next claim sees a non-idle model.
    m_host.reportBusy(action);
    return m_devices.phone();
}

void PhoneSetup::pair()
{
    if (const auto phone = claimPhoneAction(Busy::pairing)) {
        // The task gets its own copy of the phone, so later poll changes do not alter which phone
        // it acts on.
        detach(runPair(*phone), "pairing");
    }
}

QCoro::Task<> PhoneSetup::runPair(ConnectedPhone phone)
{
    // The setup may be destroyed while the engine call is awaited; after each wait the pointer is
    // checked before any member is touched.
    QPointer<PhoneSetup> self(this);
    const Attempt paired = co_await attempt(m_engine.pair(phone.udid));
    if (!self) {
        co_return;
    }
    // A failed pairing goes back to idle without polling again.
    if (!paired.succeeded()) {
        reportFailure(paired.failure);
        m_host.reportBusy(Busy::idle);
        co_return;
    }
    // The fresh poll ends before the model is idle again.
    co_await m_devices.refresh();
    // The refresh is another wait, so the pointer is checked again.
    if (self) {
        self->m_host.reportBusy(Busy::idle);
    }
}

void PhoneSetup::revealDeveloperMode()
{
    if (const auto phone = claimPhoneAction(Busy::developer)) {
        detach(runRevealDeveloperMode(*phone), "revealing Developer Mode");
    }
}

QCoro::Task<> PhoneSetup::runRevealDeveloperMode(ConnectedPhone phone)
{
    QPointer<PhoneSetup> self(this);
    const Attempt revealed = co_await attempt(m_engine.revealDeveloperMode(phone.udid));
    if (!self) {
        co_return;
    }
    if (!revealed.succeeded()) {
        reportFailure(revealed.failure);
    } else {
        m_host.reportBanner(Banner::info(QStringLiteral("Check your iPhone for the Developer Mode setting.")));
        m_host.askBannerDismiss();
    }
    // Both outcomes end the action.
    m_host.reportBusy(Busy::idle);
}

void PhoneSetup::enableDeveloperMode()
{
    if (const auto phone = claimPhoneAction(Busy::developer)) {
        detach(runEnableDeveloperMode(*phone), "enabling Developer Mode");
    }
}

QCoro::Task<> PhoneSetup::runEnableDeveloperMode(ConnectedPhone phone)
{
    QPointer<PhoneSetup> self(this);
    const Attempt enabled = co_await attempt(m_engine.enableDeveloperMode(phone.udid));
    if (!self) {
        co_return;
    }
    if (!enabled.succeeded()) {
        reportFailure(enabled.failure);
    } else {
        m_host.reportBanner(
            Banner::working(QStringLiteral("Your iPhone may restart. Confirm Developer Mode after it turns on.")));
    }
    // Unlike pairing, idle comes before the refresh, so other actions may start while the poll
    // runs.
    m_host.reportBusy(Busy::idle);
    co_await m_devices.refresh();
}

bool PhoneSetup::onboardingCanContinue() const
{
    const std::optional<ConnectedPhone>& phone = m_devices.phone();
    const DevicePhase& phase = m_devices.phase();
    const bool onUsb = phone && hasUsb(phone->connections);
    switch (onboardingStep()) {
    case OnboardingStep::welcome:
        return true;
    case OnboardingStep::connect:
        return onUsb;
    case OnboardingStep::trust: {
        using K = DevicePhase::Kind;
        // Only the kinds before trust is settled block this step; kinds such as needsDeveloperMode
        // or unsupported let it continue.
        const K kind = phase.kind;
        return onUsb && kind != K::needsTrust && kind != K::needsUnlock && kind != K::connecting &&
               kind != K::scanning && kind != K::usbRequired;
    }
    case OnboardingStep::developer:
        // An unknown Developer Mode state counts as off.
        return onUsb && phone->developerMode.value_or(false);
    case OnboardingStep::ready:
        return phase.is(DevicePhase::Kind::ready);
    }
    // Reached only by a value outside the listed steps.
    return false;
}

void PhoneSetup::advanceOnboarding()
{
    if (!onboardingCanContinue()) {
        return;
    }
    if (onboardingStep() == OnboardingStep::ready) {
        finishOnboarding();
        return;
    }
    // The ready step was handled above, so this moves to the step numbered one higher.
    m_onboardingStep.set(*onboardingStepFromNumber(rawValue(onboardingStep()) + 1));
}

void PhoneSetup::retreatOnboarding()
{
    // Welcome is the first step, so there is nothing to go back to.
    if (onboardingStep() == OnboardingStep::welcome) {
        return;
    }
    m_onboardingStep.set(*onboardingStepFromNumber(rawValue(onboardingStep()) - 1));
}

void PhoneSetup::skipOnboarding()
{
    // Unlike advancing, skipping does not check whether the current step may continue.
    finishOnboarding();
}

void PhoneSetup::finishOnboarding()
{
    m_showOnboarding.set(false);
    // Saving the flag makes the constructor hide the guide on the next start.
    m_store.onboardingDone = true;
    m_store.save();
}

} // namespace quillo
