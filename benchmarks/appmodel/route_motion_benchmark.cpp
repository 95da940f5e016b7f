// One hour of route motion (0.35 s steps, about 10,000 of them) along a 10,000-point road path: the cost of
// measuring the path once, of the steps themselves, and, for comparison, of walking the path from its start on
// every step as a plain Geo::along does.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "app/core/appmodel/session/drift_source.h"
#include "app/core/appmodel/session/measured_path.h"
#include "app/core/appmodel/session/route_motion.h"
#include "benchmarks/appmodel/road_path.h"

using namespace quillo;

namespace {

using benchpath::kPathPoints;
using benchpath::kStepsPerHour;
using benchpath::roadPath;

quillo::RouteStepInput driveInput()
{
    quillo::RouteStepInput input;
    input.speed = 13.9;
    input.loopMode = RouteLoopMode::loop;
    input.naturalDrift = true;
    input.destinationName = QStringLiteral("Destination");
    input.kmhLabel = QStringLiteral("50 km/h");
    return input;
}

void BM_MeasurePath(benchmark::State& state)
{
    const QList<Coordinate> path = roadPath(int(state.range(0)));
    for (auto _ : state) {
        quillo::MeasuredPath measured(path);
        benchmark::DoNotOptimize(measured.length());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MeasurePath)->Arg(1000)->Arg(kPathPoints)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

// One simulated hour: every iteration is a whole hour of steps; "per_step" is the time of one step.
void BM_OneHourOfRouteSteps(benchmark::State& state)
{
    const quillo::MeasuredPath path(roadPath(int(state.range(0))));
    std::mt19937_64 random(3);
    const quillo::DriftDraw drift = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    for (auto _ : state) {
        quillo::RouteStepInput input = driveInput();
        for (int step = 0; step < kStepsPerHour; ++step) {
            const quillo::RouteStepOutcome out = quillo::stepAlongRoute(path, input, drift);
            input.traveledMeters = out.traveledMeters;
            input.reversed = out.reversed;
            benchmark::DoNotOptimize(out.position);
        }
    }
    state.counters["steps"] = kStepsPerHour;
    state.counters["per_step"] = benchmark::Counter(double(kStepsPerHour) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OneHourOfRouteSteps)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(kPathPoints)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::o1);

// The same positions found by walking the path from its first point on every step.
void BM_OneHourWalkingThePathEachStep(benchmark::State& state)
{
    const QList<Coordinate> path = roadPath(int(state.range(0)));
    const double length = Geo::length(path);
    for (auto _ : state) {
        double traveled = 0.0;
        for (int step = 0; step < kStepsPerHour; ++step) {
            traveled = std::fmod(traveled + 0.35 * 13.9, length);
            benchmark::DoNotOptimize(Geo::along(path, traveled));
        }
    }
    state.counters["per_step"] = benchmark::Counter(double(kStepsPerHour) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OneHourWalkingThePathEachStep)->Arg(kPathPoints)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
