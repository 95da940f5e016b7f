// One hour of route steps through the model itself: reading the active path, finding it already measured,
// stepping, publishing the session, handing the position to the engine and storing every tenth step. Every tenth
// step encodes the session and hands the state file to the store's writing thread: the time is the main thread's,
// which does not wait on the disk (steps this close together let a newer save replace one not yet written).
#include <benchmark/benchmark.h>

#include <QCoroTask>
#include <QTemporaryDir>

#include "app/core/appmodel/app_model.h"
#include "app/core/model/store.h"
#include "benchmarks/appmodel/null_engines.h"
#include "benchmarks/appmodel/road_path.h"

using namespace quillo;

namespace quillo {

// The model keeps the setters of what views only read private, and its session's parts are reached through it;
// this benchmark is the one outside caller, and sets a route going without a start.
class AppModelProbe {
public:
    static QCoro::Task<> step(AppModel& model, double interval) { return model.m_sessions.motion().step(interval); }
    static void setUp(AppModel& model, const ConnectedPhone& phone, const QList<Place>& stops)
    {
        model.m_devices.m_phone.set(phone);
        model.m_devices.m_phase.set(DevicePhase::ready());
        model.m_route.m_routeStops.set(stops);
    }
    static void goLive(AppModel& model, const QList<Coordinate>& roadPath, const LiveSession& session)
    {
        model.m_roadPath.m_resolvedRoadPath.set(roadPath);
        model.m_sessions.m_record.begin(session, *model.devicePoll().phone());
        model.m_sessions.motion().m_motion.set(MotionMode::route());
    }
};

} // namespace quillo

namespace {

void BM_OneHourOfModelSteps(benchmark::State& state)
{
    QTemporaryDir folder;
    QDateTime now = QDateTime(QDate(2026, 5, 4), QTime(9, 0), Qt::UTC);
    Store store(folder.path(), [&now] { return now; });

    quillo::AppModelServices services;
    services.engine = std::make_unique<NullDeviceEngine>();
    services.androidEngine = std::make_unique<NullAndroidEngine>();
    // Every reading of the clock is one step later, so no step is skipped as too early.
    services.clock = [&now] {
        now = now.addMSecs(350);
        return now;
    };
    quillo::AppModel model(store, std::move(services));

    const QList<Coordinate> path = benchpath::roadPath(int(state.range(0)));
    ConnectedPhone phone;
    phone.udid = QStringLiteral("bench");
    phone.connections = {QStringLiteral("USB")};
    phone.developerMode = true;
    quillo::AppModelProbe::setUp(
        model, phone,
        {Place{QUuid::createUuid(), QStringLiteral("Start"), {}, path.front().latitude, path.front().longitude},
         Place{QUuid::createUuid(), QStringLiteral("End"), {}, path.back().latitude, path.back().longitude}});
    // The pace first: a change of transport drops the road path, as after an edit.
    model.routeEditor().setPace(TravelPace::drive);
    model.routeEditor().setRouteLoopMode(RouteLoopMode::loop);
    quillo::AppModelProbe::goLive(model, path,
                                  quillo::LiveSession{model.routeEditor().routeStops().front(), now, std::nullopt});

    if (model.routeEditor().activeRouteCoordinates().size() != path.size()) {
        state.SkipWithError("the road path is not the one travelled");
        return;
    }
    for (auto _ : state) {
        for (int step = 0; step < benchpath::kStepsPerHour; ++step) {
            QCoro::Task<> task = quillo::AppModelProbe::step(model, 0.35);
            benchmark::DoNotOptimize(task);
        }
    }
    state.counters["per_step"] = benchmark::Counter(double(benchpath::kStepsPerHour) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OneHourOfModelSteps)
    ->Arg(100)
    ->Arg(benchpath::kPathPoints)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::o1);

} // namespace
