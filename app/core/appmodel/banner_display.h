#pragma once
// The banner over the map: one at a time, each replacing the one before. A banner asked to go after a while goes
// then, with whatever banner shows by that time; closing it, or a failure of the shell's own, cancels that. A failure
// may offer one action beside the close button, for as long as that banner shows.
#include "app/core/appmodel/cancel_token.h"
#include "app/core/appmodel/published.h"
#include "app/core/model/modes.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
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
    // The same with a button titled `actionTitle` that runs `action`; the banner stays when it is pressed.
    void showFailure(const QString& sentence, const QString& actionTitle, std::function<void()> action);
    // The title of the action the banner showing offers; empty when it offers none.
    QString actionTitle() const;
    // Runs the action of the banner showing, if it offers one.
    void runAction();

Q_SIGNALS:
    void bannerChanged();

private:
    friend class AppModelProbe; // tests force a published value to the state a view shows

    void cancelDismiss();
    QCoro::Task<> runDismiss(CancelToken token);

    std::chrono::milliseconds m_dismissAfter;
    std::optional<CancelToken> m_dismissTask;
    // The banner an action belongs to, with the action: offered only while that banner shows.
    struct Action {
        Banner banner;
        QString title;
        std::function<void()> run;
    };
    std::optional<Action> m_action;

    Published<std::optional<Banner>, BannerDisplay> m_banner{this, &BannerDisplay::bannerChanged, std::nullopt};
};

} // namespace quillo
