#pragma once
// Getting a phone ready for location changes: pairing it, showing and turning on its Developer Mode, and the
// first-run guide that walks the user through connecting, trusting and Developer Mode. The phone and its phase are
// the device poll's; the one long action under way and the banner are the model's (PhoneSetupHost).
#include "app/core/appmodel/busy.h"
#include "app/core/appmodel/published.h"
#include "app/core/engines/device_engine_interface.h"
#include "app/core/model/modes.h"
#include "app/core/model/phone.h"
#include "app/core/model/store.h"

#include <QCoroTask>
#include <QObject>

#include <optional>

namespace quillo {

class DevicePoll;

// What the setup reads of the rest of the app and changes of it.
class PhoneSetupHost {
public:
    virtual Busy busy() const = 0;
    virtual void reportBusy(Busy busy) = 0;
    virtual void reportBanner(const std::optional<Banner>& banner) = 0;
    // The banner just shown goes after a while.
    virtual void askBannerDismiss() = 0;

protected:
    ~PhoneSetupHost() = default;
};

class PhoneSetup final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool showOnboarding READ showOnboarding WRITE setShowOnboarding NOTIFY showOnboardingChanged)
    Q_PROPERTY(OnboardingStep onboardingStep READ onboardingStep WRITE setOnboardingStep NOTIFY onboardingStepChanged)

public:
    // The guide shows until the store says it was done.
    PhoneSetup(PhoneSetupHost& host, DeviceEngineInterface& engine, DevicePoll& devices, Store& store);
    ~PhoneSetup() override;

    // Whether the first-run guide shows.
    bool showOnboarding() const { return m_showOnboarding(); }
    void setShowOnboarding(bool value) { m_showOnboarding.set(value); }
    // The guide's step on show.
    OnboardingStep onboardingStep() const { return m_onboardingStep(); }
    void setOnboardingStep(OnboardingStep value) { m_onboardingStep.set(value); }

    // Each starts its action on the phone known now, unless there is none or another action is under way.
    void pair();
    void revealDeveloperMode();
    void enableDeveloperMode();

    bool onboardingCanContinue() const;
    void advanceOnboarding();
    void retreatOnboarding();
    // Closes the guide for good without moving its step.
    void skipOnboarding();

Q_SIGNALS:
    void showOnboardingChanged();
    void onboardingStepChanged();

private:
    friend class AppModelProbe; // tests force a published value to the state a view shows

    // The phone known now, with `busy` set to the action; none, and nothing changed, unless a phone is known
    // and the model is idle.
    std::optional<ConnectedPhone> claimPhoneAction(Busy action);
    QCoro::Task<> runPair(ConnectedPhone phone);
    QCoro::Task<> runRevealDeveloperMode(ConnectedPhone phone);
    QCoro::Task<> runEnableDeveloperMode(ConnectedPhone phone);
    // The failed banner for an action's failure; reads the phone for the Wi-Fi advice.
    void reportFailure(const std::exception_ptr& failure);
    // The guide is done for good.
    void finishOnboarding();

    PhoneSetupHost& m_host;
    DeviceEngineInterface& m_engine;
    DevicePoll& m_devices;
    Store& m_store;

    Published<bool, PhoneSetup> m_showOnboarding{this, &PhoneSetup::showOnboardingChanged, false};
    Published<OnboardingStep, PhoneSetup> m_onboardingStep{this, &PhoneSetup::onboardingStepChanged,
                                                           OnboardingStep::welcome};
};

} // namespace quillo
