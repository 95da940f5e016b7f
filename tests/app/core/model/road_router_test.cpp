/*
 * Tests RoadRouter::resolve against a scripted DirectionsService. The service records every
 * request and answers each one, after one event-loop turn, from a list indexed by call order. The
 * tests fix when no request is made at all: fewer than two stops, or a leg longer than 500 km.
 * They also cover how road legs are joined, which transport type is asked for, and how a failed,
 * thrown, one-point or empty answer falls back to straight lines between the stops.
 */
#include "app/core/model/road_router.h"

#include "qt_printers.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QTimer>
#include <gtest/gtest.h>

using namespace quillo;

namespace {

// Answers each request with a straight polyline of a chosen number of points, or fails, in call order.
class ScriptedDirections final : public DirectionsService {
public:
    // One scripted reply. When fails is set, the call yields no response at all. Otherwise it
    // yields points evenly spaced coordinates from source to destination. Zero points gives a
    // response whose routes list is empty.
    struct Answer {
        bool fails = false;
        int points = 2;
    };
    // Replies by call position; a call past the end of the list gets a default Answer, a two-point
    // line.
    QList<Answer> answers;
    // Every request in arrival order, appended before the throw or the wait, so a throwing call is
    // still counted.
    QList<DirectionsRequest> requests;
    // When set, calculate throws before its first suspension and never reaches the scripted
    // answers.
    bool throws = false;

    // Records the request first, then either throws or suspends on a zero-delay single-shot timer
    // before building the reply.
    QCoro::Task<std::optional<DirectionsResponse>> calculate(DirectionsRequest request) override
    {
        requests.append(request);
        if (throws) {
            throw std::runtime_error("service exploded");
        }
        // Answer later, as a real service does, so the caller really waits.
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(0);
        co_await &timer;
        // requests.size() - 1 is this call's index, read after the wait; value() with a default
        // covers calls beyond the script. Example: the third call reads answers[2].
        const Answer answer = answers.value(requests.size() - 1, Answer{});
        if (answer.fails) {
            co_return std::nullopt;
        }
        DirectionsResponse response;
        QList<Coordinate> line;
        for (int i = 0; i < answer.points; ++i) {
            // f runs from 0 to 1 across the points, so the first point is the source and the last
            // is the destination; a single point sits at the source, avoiding a division by zero.
            // Example: 5 points give f = 0, 0.25, 0.5, 0.75, 1.
            const double f = answer.points == 1 ? 0.0 : static_cast<double>(i) / (answer.points - 1);
            line.append({request.source.latitude + (request.destination.latitude - request.source.latitude) * f,
                         request.source.longitude + (request.destination.longitude - request.source.longitude) * f});
        }
        // With zero points nothing is appended, so the response exists but holds no route.
        if (answer.points > 0) {
            response.routes.append(line);
        }
        co_return response;
    }
};

// QCoro::waitFor runs an event loop until the router's task ends, which lets the service's
// zero-delay timer fire; walking defaults to true.
QList<Coordinate> resolve(ScriptedDirections& service, QList<Coordinate> stops, bool walking = true)
{
    return QCoro::waitFor(RoadRouter::resolve(service, std::move(stops), walking));
}

} // namespace

TEST(RoadRouter, FewerThanTwoStopsAskNothing)
{
    ScriptedDirections service;
    EXPECT_TRUE(resolve(service, {}).isEmpty());
    // A lone stop comes back as itself, and no request is made for it.
    EXPECT_EQ(resolve(service, {{1, 2}}), (QList<Coordinate>{{1, 2}}));
    EXPECT_TRUE(service.requests.isEmpty());
}

TEST(RoadRouter, FiveHundredKilometreRule)
{
    ScriptedDirections service;
    service.answers = {{false, 10}};
    const Coordinate start{0, 0};
    // Geo::destination at bearing 0 moves 600 km north, past the limit, so the router returns the
    // two stops without asking.
    const Coordinate far = Geo::destination(start, 0, 600'000);
    EXPECT_EQ(resolve(service, {start, far}), (QList<Coordinate>{start, far}));
    EXPECT_TRUE(service.requests.isEmpty());

    // Exactly 500 km (up to rounding at the last bit) is still asked for.
    Coordinate edge = Geo::destination(start, 0, 500'000);
    // Steps the latitude down one representable double at a time until the measured distance is at
    // most 500 km, so the case sits exactly on the boundary rather than a rounding error past it.
    while (Geo::distance(start, edge) > 500'000) {
        edge.latitude = std::nextafter(edge.latitude, 0.0);
    }
    // Ten points back means the scripted road line was used for the leg.
    EXPECT_EQ(resolve(service, {start, edge}).size(), 10);
    EXPECT_EQ(service.requests.size(), 1);
}

TEST(RoadRouter, JoinsLegsAndUsesTheTransportType)
{
    ScriptedDirections service;
    service.answers = {{false, 50}, {false, 80}};
    const QList<Coordinate> path = resolve(service, {{0, 0}, {0, 0.01}, {0.01, 0.01}}, false);
    // Each later leg drops its first point, which repeats the previous leg's last: 50 + (80 − 1) =
    // 129.
    EXPECT_EQ(path.size(), 50 + 79);
    ASSERT_EQ(service.requests.size(), 2);
    EXPECT_EQ(service.requests[0].transport, TransportType::automobile);
    // The second leg starts where the first ended, at the middle stop.
    EXPECT_EQ(service.requests[1].source, (Coordinate{0, 0.01}));
    EXPECT_EQ(path.front(), (Coordinate{0, 0}));
    EXPECT_EQ(path.back(), (Coordinate{0.01, 0.01}));

    service.requests.clear();
    resolve(service, {{0, 0}, {0, 0.01}}, true);
    EXPECT_EQ(service.requests[0].transport, TransportType::walking);
}

TEST(RoadRouter, FailingPairInTheMiddleStaysStraight)
{
    ScriptedDirections service;
    service.answers = {{false, 5}, {true, 0}, {false, 7}};
    const QList<Coordinate> stops{{0, 0}, {0, 0.01}, {0.01, 0.01}, {0.02, 0.01}};
    const QList<Coordinate> path = resolve(service, stops);
    // The first leg gives 5 points and the failed middle leg adds only its end stop (1). The last
    // leg's 7 points lose their repeated start, adding 6, for 12 in all.
    ASSERT_EQ(path.size(), 5 + 1 + 6);
    EXPECT_EQ(path[4], stops[1]);
    EXPECT_EQ(path[5], stops[2]); // the straight leg adds only its end
    EXPECT_EQ(path.back(), stops[3]);
    EXPECT_EQ(service.requests.size(), 3); // legs are asked one after another, all of them
}

TEST(RoadRouter, UnusableAnswersFallBackToTheStops)
{
    const QList<Coordinate> stops{{0, 0}, {0, 0.01}};
    const struct {
        ScriptedDirections::Answer answer;
    } cases[] = {{{true, 0}}, {{false, 1}}, {{false, 0}}};
    for (const auto& c : cases) {
        ScriptedDirections service;
        service.answers = {c.answer};
        EXPECT_EQ(resolve(service, stops), stops);
    }
    // A thrown exception is absorbed too: resolve still returns the stops.
    ScriptedDirections throwing;
    throwing.throws = true;
    EXPECT_EQ(resolve(throwing, stops), stops);
}
