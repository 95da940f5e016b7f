#pragma once
// Inside the inspectors: what the phone needs before the location can change, with the one or two actions that
// fix or explain it. Shows nothing (and takes no space) once the phone is ready.
#include "app/core/appmodel/busy.h"
#include "app/core/model/modes.h"
#include "app/core/model/phone.h"

#include <QWidget>

#include <optional>

namespace quillo {

class AppModel;
class RefreshCoalescer;
class CalloutCard;

class DeviceAttentionBanner final : public QWidget {
    Q_OBJECT

public:
    explicit DeviceAttentionBanner(AppModel& model, QWidget* parent = nullptr);

    CalloutCard* card() const { return m_card; }

    // Follows the model's phase, phone and busy state (also run once per turn after model changes).
    void refresh();

private:
    void openGuide(OnboardingStep step);

    AppModel& m_model;
    CalloutCard* m_card = nullptr;
    RefreshCoalescer* m_refresh;
    // What the card shows now; the one-second clock changes none of it, so the card is left alone then.
    std::optional<DevicePhase> m_shownPhase;
    std::optional<ConnectedPhone> m_shownPhone;
    Busy m_shownBusy = Busy::idle;
};

} // namespace quillo
