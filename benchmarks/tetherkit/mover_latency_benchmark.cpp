// The built quillo-move against the fake phone on loopback: from writing a "latitude longitude" line to reading its
// "applied" line. The fake phone measures how long it took to answer each call; the mover's own share is the
// rest (it includes both processes' socket and pipe hops).
#include "tests/helpers/quillo-move/child_process.h"
#include "tests/helpers/quillo-move/fake_phone.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <numeric>

namespace {

using namespace std::chrono_literals;
using quillo::testing::ChildProcess;
using quillo::testing::eventsOf;
using quillo::testing::FakePhone;
using quillo::testing::jsonField;

// Each iteration times one round trip: writing a position line and reading back the mover's reply.
void BM_MoverApplyLatency(benchmark::State& state)
{
    FakePhone phone("{\"services\": {\"com.apple.instruments.dtservicehub\": 50101}}");
    if (!phone.started()) {
        state.SkipWithError("fake phone did not start");
        return;
    }
    // The mover is pointed at the fake phone's address, RSD port and tunnel port. The environment
    // variable gives it the phone's usbmux address.
    ChildProcess mover(QUILLO_BIN_DIR "/quillo-move",
                       {"--address=" + phone.field("address"), "--rsd-port=" + std::to_string(phone.rsdPort()),
                        "--userspace-port=" + std::to_string(phone.tunnelPort())},
                       {"USBMUXD_SOCKET_ADDRESS=" + phone.field("usbmux_address")});
    mover.writeInput("0 0\n");
    // Setup succeeds only if the first line is exactly "Channel open LocationSimulation" and a
    // second line arrives within 5 s. Both are consumed before timing starts, so the loop reads
    // only its own replies.
    if (mover.readLine(20s).value_or("") != "Channel open LocationSimulation" || !mover.readLine(5s)) {
        state.SkipWithError("mover did not connect");
        return;
    }
    std::vector<double> micros;
    int step = 0;
    for (auto _ : state) {
        ++step;
        // Latitude is 10 + step * 1e-5 and differs each step. std::to_string prints six decimals,
        // so step 1 gives "10.000010".
        const std::string latitude = std::to_string(10 + step * 1e-5);
        const auto start = std::chrono::steady_clock::now();
        mover.writeInput(latitude + " 20\n");
        const auto line = mover.readLine(10s);
        const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start);
        if (!line || line->rfind("applied ", 0) != 0) {
            state.SkipWithError("position not applied");
            break;
        }
        // With UseManualTime, only this write-to-reply span counts as the iteration time.
        state.SetIterationTime(elapsed.count());
        micros.push_back(elapsed.count() * 1e6);
    }
    // Closing the input lets the mover finish; the phone's report is collected only after it
    // exits.
    mover.closeInput();
    mover.wait(10s);
    const auto report = phone.finish();
    double fakeMicros = 0;
    const auto positions = eventsOf(report, "dtx_position");
    for (const auto& event : positions) {
        // Sums the handled_us field of every dtx_position event the fake phone logged.
        fakeMicros += std::atof(jsonField(event, "handled_us").c_str());
    }
    if (micros.empty()) {
        return;
    }
    std::sort(micros.begin(), micros.end());
    const double mean = std::accumulate(micros.begin(), micros.end(), 0.0) / micros.size();
    const double fakeMean = positions.empty() ? 0 : fakeMicros / positions.size();
    state.counters["p50_us"] = micros[micros.size() / 2];
    // With 1000 samples, the p99 index is min(999, 990) = 990.
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    state.counters["fake_reply_us"] = fakeMean;
    // The mover's share is the mean round trip minus the fake phone's mean reply time.
    state.counters["mover_share_us"] = mean - fakeMean;
    // For example, a mean of 500 µs gives 2000 positions per second.
    state.counters["positions/s"] = benchmark::Counter(1e6 / mean);
}
BENCHMARK(BM_MoverApplyLatency)->Iterations(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
