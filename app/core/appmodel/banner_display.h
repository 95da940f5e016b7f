#pragma once
// The banner over the map: one at a time, each replacing the one before. A banner asked to go after a while goes
// then, with whatever banner shows by that time; closing it, or a failure of the shell's own, cancels that.
#include "app/core/appmodel/cancel_token.h"
#include "app/core/appmodel/published.h"
#include "app/core/model/modes.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

// The values the banner publishes, one line each (see published.h).
#define QUILLO_BANNER_VALUES(X) X(banner, Banner, std::optional<Banner>, std::nullopt, readOnly)

namespace quillo {

class BannerDisplay final : public QObject {
    Q_OBJECT

public:
    explicit BannerDisplay(std::chrono::milliseconds dismissAfter);
    ~BannerDisplay() override;

    QUILLO_BANNER_VALUES(QUILLO_PUBLISHED_GETTER)

    void show(const std::optional<Banner>& banner) { m_banner.set(banner); }
    // The banner showing goes after a while; a dismissal scheduled before is cancelled.
    void scheduleDismiss();
    // The banner's close button: cancels the pending dismissal and hides the banner.
    void close();
    // A failed banner that stays until it is closed.
    void showFailure(const QString& sentence);

Q_SIGNALS:
    QUILLO_BANNER_VALUES(QUILLO_PUBLISHED_SIGNAL)

private:
    friend class AppModelProbe; // tests force a published value to the state a view shows
    using Self = BannerDisplay;

    void cancelDismiss();
    QCoro::Task<> runDismiss(CancelToken token);

    std::chrono::milliseconds m_dismissAfter;
    std::optional<CancelToken> m_dismissTask;

    QUILLO_BANNER_VALUES(QUILLO_PUBLISHED_MEMBER)
};

} // namespace quillo
