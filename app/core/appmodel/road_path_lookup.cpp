#include "app/core/appmodel/road_path_lookup.h"

#include "app/core/appmodel/detached_task.h"
#include "app/core/appmodel/failure_log.h"

#include <QPointer>

#include <utility>

namespace quillo {

RoadPathLookup::RoadPathLookup(Resolver resolve)
    : m_resolve(std::move(resolve))
{}

RoadPathLookup::~RoadPathLookup()
{
    if (m_task) {
        m_task->cancel();
    }
}

void RoadPathLookup::lookUp(RoutePathMode mode, const QList<Coordinate>& stops, bool walking)
{
    if (m_task) {
        m_task->cancel();
    }
    if (mode != RoutePathMode::roads || stops.size() < 2 || !m_resolve) {
        m_resolvedRoadPath.set({});
        m_resolvingRoadRoute.set(false);
        return;
    }
    m_resolvingRoadRoute.set(true);
    CancelToken token;
    m_task = token;
    detach(run(token, stops, walking), "the road path lookup");
}

QCoro::Task<> RoadPathLookup::run(CancelToken token, QList<Coordinate> stops, bool walking)
{
    QPointer<RoadPathLookup> self(this);
    QList<Coordinate> path;
    try {
        path = co_await m_resolve(stops, walking);
    } catch (...) {
        // The lookup promises a usable path; should it break that promise, the stops serve as one.
        logCaughtFailure("the road path lookup");
        path = stops;
    }
    // A later edit has started a newer lookup: this result belongs to stops that are gone.
    if (!self || token.isCancelled()) {
        co_return;
    }
    m_resolvedRoadPath.set(path);
    m_resolvingRoadRoute.set(false);
}

void RoadPathLookup::clear()
{
    m_resolvedRoadPath.set({});
    if (m_task) {
        m_task->cancel();
    }
    m_resolvingRoadRoute.set(false);
}

void RoadPathLookup::stop()
{
    if (m_task) {
        m_task->cancel();
        m_task.reset();
    }
    m_resolvingRoadRoute.set(false);
}

void RoadPathLookup::lookUpResumed(RoutePathMode mode, const QList<Coordinate>& stops, bool walking)
{
    lookUp(mode, stops, walking);
    m_resumedLookup.reset();
    if (resolvingRoadRoute() && m_task) {
        m_resumedLookup = *m_task;
    }
}

void RoadPathLookup::cancelResumedLookup()
{
    std::optional<CancelToken> lookup = std::exchange(m_resumedLookup, std::nullopt);
    // Only while it is the lookup still out: a later one was asked for by something else.
    if (!lookup || !resolvingRoadRoute() || !m_task || !m_task->sameAs(*lookup)) {
        return;
    }
    lookup->cancel();
    m_task.reset();
    m_resolvingRoadRoute.set(false);
}

} // namespace quillo
