// Starting on a state file whose history holds 170,000 entries (68 MB), far past the 50 the app keeps, as another
// program or an old copy may have written it: the store's load, and its first save afterwards.
#include "app/core/model/store.h"
#include "sample_data.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace quillo;

namespace {

constexpr int kEntries = 170'000;

// The state file with the long history, kept for every run of the benchmark.
const QByteArray& longHistoryFile()
{
    static const QByteArray bytes = [] {
        QTemporaryDir dir;
        Store store(dir.path());
        fillStore(store);
        const QList<HistoryEntry> full = store.history;
        store.history.clear();
        store.history.reserve(kEntries);
        for (int i = 0; i < kEntries; ++i) {
            HistoryEntry entry = full[i % full.size()];
            entry.id = QUuid::createUuid();
            entry.place.latitude = -80.0 + 160.0 * i / kEntries;
            store.history.append(entry);
        }
        store.save();
        QFile file(store.filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    return bytes;
}

void writeState(const QString& folder, const QByteArray& bytes)
{
    QFile file(Store::stateFilePath(folder));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
    }
}

} // namespace

static void BM_StoreLoadHistoryFarPastTheCap(benchmark::State& state)
{
    const QByteArray& bytes = longHistoryFile();
    QTemporaryDir dir;
    Store(dir.path()).save();
    writeState(dir.path(), bytes);
    for (auto _ : state) {
        Store store(dir.path());
        benchmark::DoNotOptimize(store.history.size());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_StoreLoadHistoryFarPastTheCap)->Unit(benchmark::kMillisecond);

static void BM_StoreFirstSaveAfterHistoryFarPastTheCap(benchmark::State& state)
{
    const QByteArray& bytes = longHistoryFile();
    QTemporaryDir dir;
    Store(dir.path()).save();
    qint64 written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        writeState(dir.path(), bytes);
        Store store(dir.path());
        state.ResumeTiming();
        store.save();
        state.PauseTiming();
        written = QFileInfo(store.filePath()).size();
        state.ResumeTiming();
    }
    state.counters["written_bytes"] = static_cast<double>(written);
}
BENCHMARK(BM_StoreFirstSaveAfterHistoryFarPastTheCap)->Unit(benchmark::kMillisecond);
