// Any file picked for GPX import must read cleanly: no crash, at most 64 stops, every stop a real coordinate.
#include "app/core/model/gpx_parser.h"
#include "fuzz/qt_harness.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace quillo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = fuzzing::inputBytes(data, size);
    const QList<Place> places = GPXParser::parseBytes(bytes);
    if (places.size() > GPXParser::maximumStops) {
        std::fprintf(stderr, "GPX import gave %lld stops\n", static_cast<long long>(places.size()));
        std::abort();
    }
    for (const Place& place : places) {
        // Written so that NaN fails too.
        if (!(std::fabs(place.latitude) <= 90) || !(std::fabs(place.longitude) <= 180)) {
            std::fprintf(stderr, "GPX import gave the stop %f %f\n", place.latitude, place.longitude);
            std::abort();
        }
    }
    return 0;
}
