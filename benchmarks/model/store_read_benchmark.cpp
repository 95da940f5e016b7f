// Reading a full state file (200 favorites, 40 routes of 32 stops, 50 history entries, a stored session) back into
// a snapshot, as the app does once as it starts.
#include "app/core/model/store.h"
#include "app/core/model/store_snapshot.h"
#include "sample_data.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace quillo;

static void BM_StoreSnapshotDecodeFullLists(benchmark::State& state)
{
    QTemporaryDir dir;
    Store store(dir.path());
    fillStore(store);
    store.save();
    QFile file(store.filePath());
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("the state file did not open");
        return;
    }
    const QByteArray bytes = file.readAll();
    for (auto _ : state) {
        const auto snapshot = StoreSnapshot::decode(bytes);
        if (!snapshot) {
            state.SkipWithError("the state file did not decode");
            return;
        }
        benchmark::DoNotOptimize(snapshot->favorites.size());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_StoreSnapshotDecodeFullLists)->Unit(benchmark::kMillisecond);
