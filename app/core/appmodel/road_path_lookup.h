#pragma once
// The road path of the route being edited: looked up for its stops when roads are chosen, one lookup at a time (a
// newer one makes an older one's answer moot), and the lookup a resumed route asked for, which a session that ends
// cancels while it is still out.
#include "app/core/appmodel/cancel_token.h"
#include "app/core/appmodel/published.h"
#include "app/core/model/geo.h"
#include "app/core/model/modes.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

#include <functional>
#include <optional>

namespace quillo {

class RoadPathLookup final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<Coordinate> resolvedRoadPath READ resolvedRoadPath NOTIFY resolvedRoadPathChanged)
    Q_PROPERTY(bool resolvingRoadRoute READ resolvingRoadRoute NOTIFY resolvingRoadRouteChanged)

public:
    using Resolver = std::function<QCoro::Task<QList<Coordinate>>(QList<Coordinate>, bool)>;

    // Without a resolver no road path is ever found.
    explicit RoadPathLookup(Resolver resolve);
    ~RoadPathLookup() override;

    // The road path the last lookup found for the route's stops; empty while there is none.
    const QList<Coordinate>& resolvedRoadPath() const { return m_resolvedRoadPath(); }
    // Whether a lookup is under way.
    bool resolvingRoadRoute() const { return m_resolvingRoadRoute(); }

    // Looks the path of the stops up when roads are chosen, else has none; a lookup still out is cancelled.
    void lookUp(RoutePathMode mode, const QList<Coordinate>& stops, bool walking);
    // No path and no lookup: the route's stops are gone.
    void clear();
    // The lookup still out, if any, is cancelled and forgotten, and none is shown as under way: the app quits.
    void stop();
    // No path until the next lookup answers.
    void forgetPath() { m_resolvedRoadPath.set({}); }
    // As lookUp(), for a resumed route, whose lookup cancelResumedLookup() may cancel.
    void lookUpResumed(RoutePathMode mode, const QList<Coordinate>& stops, bool walking);
    // Cancels the resumed route's lookup while it is the one still out.
    void cancelResumedLookup();

Q_SIGNALS:
    void resolvedRoadPathChanged();
    void resolvingRoadRouteChanged();

private:
    friend class AppModelProbe; // tests force a published value to the state a view shows

    QCoro::Task<> run(CancelToken token, QList<Coordinate> stops, bool walking);

    Resolver m_resolve;
    std::optional<CancelToken> m_task;
    // The lookup a resumed route asked for, while it may still be out.
    std::optional<CancelToken> m_resumedLookup;

    Published<QList<Coordinate>, RoadPathLookup> m_resolvedRoadPath{this, &RoadPathLookup::resolvedRoadPathChanged};
    Published<bool, RoadPathLookup> m_resolvingRoadRoute{this, &RoadPathLookup::resolvingRoadRouteChanged, false};
};

} // namespace quillo
