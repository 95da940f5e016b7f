// Model benchmarks. Besides the Google Benchmark cases it runs the GPX import as a whole process next to
// gpsbabel converting the same file, and prints time and peak memory of both with their ratio.
// `model_benchmarks --import-once=<file>` is the child process of that comparison.
#include "app/core/model/gpx_parser.h"
#include "process_usage.h"
#include "sample_data.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <string>

using namespace quillo;

namespace {

// Number of track points written to the sample file at start; also printed in the comparison
// heading.
constexpr int trackPoints = 100000;
constexpr int comparisonRuns = 5;
// Set in main before any benchmark runs, then read through benchmarkTrackPath by the import
// benchmark and by the gpsbabel comparison.
QString trackPath;

// Stops at the first failed run and returns it with ok false. Otherwise the time is the median
// run's, while the peak memory is the largest of all runs, not the median run's own figure.
ProcessUsage medianOf(const std::vector<std::string>& argv)
{
    std::vector<ProcessUsage> runs;
    for (int i = 0; i < comparisonRuns; ++i) {
        runs.push_back(runMeasured(argv));
        if (!runs.back().ok) {
            return runs.back();
        }
    }
    // Sorting by seconds puts the median at index size/2: with 5 runs, index 2, the third fastest.
    std::sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.seconds < b.seconds; });
    ProcessUsage median = runs[runs.size() / 2];
    for (const ProcessUsage& run : runs) {
        median.peakKilobytes = std::max(median.peakKilobytes, run.peakKilobytes);
    }
    return median;
}

// self is the path this binary is started with again, in its --import-once mode, so the measured
// process does only the import.
void compareWithGpsbabel(const char* self)
{
    const std::string file = trackPath.toStdString();
    const ProcessUsage ours = medianOf({self, "--import-once=" + file});
    // Empty when gpsbabel is not on PATH, which selects the "not installed" branch below.
    const QString gpsbabel = QStandardPaths::findExecutable(QStringLiteral("gpsbabel"));
    std::printf("\nGPX import of %d track points, whole process, median of %d runs:\n", trackPoints, comparisonRuns);
    std::printf("  quillo   : %8.1f ms  peak %7.1f MiB%s\n", ours.seconds * 1000, ours.peakKilobytes / 1024.0,
                ours.ok ? "" : "  (failed)");
    if (gpsbabel.isEmpty()) {
        std::printf("  gpsbabel : not installed\n");
        return;
    }
    const ProcessUsage theirs =
        medianOf({gpsbabel.toStdString(), "-t", "-i", "gpx", "-f", file, "-o", "unicsv", "-F", "/dev/null"});
    std::printf("  gpsbabel : %8.1f ms  peak %7.1f MiB%s\n", theirs.seconds * 1000, theirs.peakKilobytes / 1024.0,
                theirs.ok ? "" : "  (failed)");
    // Printed only when both sides succeeded and our figures are above zero. For example, 300 ms
    // against our 100 ms prints 3.00x as fast.
    if (ours.ok && theirs.ok && ours.seconds > 0 && ours.peakKilobytes > 0) {
        std::printf("  ratio    : quillo is %.2fx as fast as gpsbabel, using %.2fx its peak memory\n",
                    theirs.seconds / ours.seconds, static_cast<double>(ours.peakKilobytes) / theirs.peakKilobytes);
    }
}

} // namespace

QString benchmarkTrackPath()
{
    return trackPath;
}

int main(int argc, char** argv)
{
    constexpr const char* importFlag = "--import-once=";
    // The child mode is checked before QCoreApplication is built, so the child only parses. It
    // exits 0 only when the parse yields maximumStops places, and runMeasured reads that exit code
    // as ok.
    if (argc == 2 && std::strncmp(argv[1], importFlag, std::strlen(importFlag)) == 0) {
        const auto places = GPXParser::parse(QString::fromLocal8Bit(argv[1] + std::strlen(importFlag)));
        return places.size() == GPXParser::maximumStops ? 0 : 1;
    }
    QCoreApplication app(argc, argv);
    // The directory is removed when main returns, so the track stays available through both the
    // benchmarks and the comparison.
    QTemporaryDir dir;
    trackPath = dir.filePath(QStringLiteral("track.gpx"));
    writeSampleTrack(trackPath, trackPoints);

    // Initialize strips the benchmark flags from argc and argv.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // On Linux, /proc/self/exe names the running executable, so the child runs this same binary.
    compareWithGpsbabel("/proc/self/exe");
    return 0;
}
