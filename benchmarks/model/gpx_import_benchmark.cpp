// GPX import of a long track, in process; main.cpp puts it side by side with gpsbabel.
#include "app/core/model/gpx_parser.h"

#include <benchmark/benchmark.h>

using namespace quillo;

extern QString benchmarkTrackPath();

static void BM_GpxImport100kPoints(benchmark::State& state)
{
    const QString path = benchmarkTrackPath();
    for (auto _ : state) {
        const QList<Place> places = GPXParser::parse(path);
        benchmark::DoNotOptimize(places.size());
        if (places.size() != GPXParser::maximumStops) {
            state.SkipWithError("the track did not import");
            break;
        }
    }
    state.counters["points"] = 100000;
}
BENCHMARK(BM_GpxImport100kPoints)->Unit(benchmark::kMillisecond);
