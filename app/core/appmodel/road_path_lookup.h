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

// The values the lookup publishes, one line each (see published.h).
#define QUILLO_ROAD_PATH_VALUES(X)                                                                                     \
    X(resolvedRoadPath, ResolvedRoadPath, QList<Coordinate>, {}, readOnly)                                             \
    X(resolvingRoadRoute, ResolvingRoadRoute, bool, false, readOnly)

namespace quillo {

class RoadPathLookup final : public QObject {
    Q_OBJECT

public:
    using Resolver = std::function<QCoro::Task<QList<Coordinate>>(QList<Coordinate>, bool)>;

    // Without a resolver no road path is ever found.
    explicit RoadPathLookup(Resolver resolve);
    ~RoadPathLookup() override;

    QUILLO_ROAD_PATH_VALUES(QUILLO_PUBLISHED_GETTER)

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
    QUILLO_ROAD_PATH_VALUES(QUILLO_PUBLISHED_SIGNAL)

private:
    friend class AppModelProbe; // tests force a published value to the state a view shows
    using Self = RoadPathLookup;

    QCoro::Task<> run(CancelToken token, QList<Coordinate> stops, bool walking);

    Resolver m_resolve;
    std::optional<CancelToken> m_task;
    // The lookup a resumed route asked for, while it may still be out.
    std::optional<CancelToken> m_resumedLookup;

    QUILLO_ROAD_PATH_VALUES(QUILLO_PUBLISHED_MEMBER)
};

} // namespace quillo
