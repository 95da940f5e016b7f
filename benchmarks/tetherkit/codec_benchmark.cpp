// Per-position codec work: the location call with two reals through the DTX encoder and decoder, and the keyed
// archive of one real both ways; and the decoding of a service-discovery body as its key count grows.
#include "benchmarks/tetherkit/allocation_counter.h"
#include "tetherkit/ios/dtx_codec/codec.h"
#include "tetherkit/ios/nskeyedarchiver/archiver.h"
#include "tetherkit/ios/xpc/codec.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tetherkit;

// allocs/op divides the allocations counted since `before` by the iteration count. For example,
// 4000 allocations over 1000 iterations reports 4.
void reportAllocations(benchmark::State& state, std::uint64_t before)
{
    state.counters["allocs/op"] = benchmark::Counter(static_cast<double>(quillo::bench::allocationCount() - before),
                                                     benchmark::Counter::kAvgIterations);
}

// Each iteration archives two reals into the auxiliary dictionary, archives the selector, encodes
// a method-invocation message, decodes it again and unarchives the first argument.
void BM_DtxLocationCallEncodeDecode(benchmark::State& state)
{
    const std::uint64_t before = quillo::bench::allocationCount();
    // Latitude moves by 1e-7 on every iteration, so no two iterations encode the same value.
    double latitude = 48.85837;
    for (auto _ : state) {
        dtx::PrimitiveDictionary auxiliary;
        // Either call returning a true value is treated as a failure and ends the benchmark.
        if (auxiliary.addNsKeyedArchivedObject(latitude) || auxiliary.addNsKeyedArchivedObject(2.29448)) {
            state.SkipWithError("archiving the coordinates failed");
            return;
        }
        auto selector = nskeyedarchiver::archiveBin("simulateLocationWithLatitude:longitude:");
        auto encoded = dtx::encode(1, 0, 1, true, dtx::Methodinvocation, selector.value, auxiliary);
        auto decoded = dtx::decodeNonBlocking(encoded.value);
        // values[0] holds the latitude archive, the first one added above.
        auto argument = nskeyedarchiver::unarchive(*decoded.message.auxiliary.values[0].get<base::Bytes>());
        benchmark::DoNotOptimize(argument);
        latitude += 1e-7;
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_DtxLocationCallEncodeDecode);

void BM_ArchiveReal(benchmark::State& state)
{
    const std::uint64_t before = quillo::bench::allocationCount();
    for (auto _ : state) {
        auto archive = nskeyedarchiver::archiveBin(48.85837);
        benchmark::DoNotOptimize(archive);
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_ArchiveReal);

void BM_UnarchiveReal(benchmark::State& state)
{
    // The archive is built before `before` is taken, so its own allocations are not counted.
    const auto archive = nskeyedarchiver::archiveBin(48.85837).value;
    const std::uint64_t before = quillo::bench::allocationCount();
    for (auto _ : state) {
        auto value = nskeyedarchiver::unarchive(archive);
        benchmark::DoNotOptimize(value);
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_UnarchiveReal);

} // namespace

// Decoding a service-discovery body with many keys: the work grows in step with the body, not with its square.
void BM_XpcDecodeManyKeys(benchmark::State& state)
{
    xpc::Dictionary body;
    // The keys are "0", "1", and so on up to range(0) - 1, each mapped to true.
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        body.set(std::to_string(i), xpc::Value(true));
    }
    base::BytesWriter writer;
    // A true result from encodeMessage is treated as a failure.
    if (xpc::encodeMessage(writer, {0x1, body, 1})) {
        state.SkipWithError("encoding the message failed");
        return;
    }
    const base::Bytes bytes = writer.bytes();
    for (auto _ : state) {
        auto message = xpc::decodeMessageBytes(bytes);
        benchmark::DoNotOptimize(message);
    }
    // Passing the key count as N lets Complexity() fit the measured times against it.
    state.SetComplexityN(state.range(0));
    // Bytes processed is iterations times the encoded size, which reports a decode throughput.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
// A multiplier of 4 from 256 gives sizes 256, 1024, 4096, 16384 and 65536, plus the end value
// 131072.
BENCHMARK(BM_XpcDecodeManyKeys)
    ->RangeMultiplier(4)
    ->Range(1 << 8, 1 << 17)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
