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

namespace quillo {

class BannerDisplay final : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<Banner> banner READ banner NOTIFY bannerChanged)

public:
    explicit BannerDisplay(std::chrono::milliseconds dismissAfter);
    ~BannerDisplay() override;

    // The banner showing over the map, if any.
    const std::optional<Banner>& banner() const { return m_banner(); }

    void show(const std::optional<Banner>& banner) { m_banner.set(banner); }
    // The banner showing goes after a while; a dismissal scheduled before is cancelled.
    void scheduleDismiss();
    // The banner's close button: cancels the pending dismissal and hides the banner.
    void close();
    // A failed banner that stays until it is closed.
    void showFailure(const QString& sentence);

Q_SIGNALS:
    void bannerChanged();

private:
    friend class AppModelProbe; // tests force a published value to the state a view shows

    void cancelDismiss();
    QCoro::Task<> runDismiss(CancelToken token);

    std::chrono::milliseconds m_dismissAfter;
    std::optional<CancelToken> m_dismissTask;

    Published<std::optional<Banner>, BannerDisplay> m_banner{this, &BannerDisplay::bannerChanged, std::nullopt};
};

} // namespace quillo
