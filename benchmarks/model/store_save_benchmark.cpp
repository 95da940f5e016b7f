// Store.save() with full lists: 200 favorites, 40 routes of 32 stops, 50 history entries, a stored session.
#include "app/core/model/store.h"
#include "sample_data.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace quillo;

static void BM_StoreSaveFullLists(benchmark::State& state)
{
    QTemporaryDir dir;
    Store store(dir.path());
    fillStore(store);
    store.save();
    for (auto _ : state) {
        store.save();
    }
    state.counters["file_bytes"] = static_cast<double>(QFileInfo(store.filePath()).size());
}
BENCHMARK(BM_StoreSaveFullLists)->Unit(benchmark::kMillisecond);
