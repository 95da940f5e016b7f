// Whatever state.json holds, loading it either fails cleanly (the store then sets the file aside) or gives a
// snapshot whose saved form loads again and saves to the same bytes: what the app writes it can always read back
// at the next launch. Once the store has made a loaded snapshot usable, it always saves, and the stored session's
// numbers are ones the app itself writes.
#include "app/core/model/custom_speed.h"
#include "app/core/model/store_snapshot.h"
#include "app/core/model/usable_state.h"
#include "fuzz/qt_harness.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>

using namespace quillo;

namespace {

void checkSessionNumbers(const StoredSession& session)
{
    const double speed = session.paceMetersPerSecond.value_or(customKmhMinimum / 3.6);
    const double traveled = session.traveledMeters.value_or(0);
    const double bearing = session.bearing.value_or(0);
    // Written so that NaN fails too.
    if (!(speed >= customKmhMinimum / 3.6 && speed <= customKmhMaximum / 3.6) ||
        !(traveled >= 0 && traveled <= maximumStoredTraveledMeters) || !(std::fabs(bearing) <= std::numbers::pi)) {
        std::fprintf(stderr, "a usable session holds the speed %g, the distance %g and the bearing %g\n", speed,
                     traveled, bearing);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = fuzzing::inputBytes(data, size);
    const auto loaded = StoreSnapshot::decode(bytes);
    if (!loaded) {
        return 0;
    }
    StoreSnapshot usable = *loaded;
    makeUsable(usable);
    if (usable.session) {
        checkSessionNumbers(*usable.session);
    }
    if (!usable.encode()) {
        std::fprintf(stderr, "a loaded state file, made usable, does not save\n");
        std::abort();
    }
    // None when a number is not finite: the store then keeps the file it has.
    const auto saved = loaded->encode();
    if (!saved) {
        return 0;
    }
    const auto reloaded = StoreSnapshot::decode(*saved);
    if (!reloaded) {
        std::fprintf(stderr, "a saved state file does not load:\n%s\n", saved->constData());
        std::abort();
    }
    const auto savedAgain = reloaded->encode();
    if (savedAgain != saved) {
        std::fprintf(stderr, "a state file saves differently once reloaded:\n%s\n---\n%s\n", saved->constData(),
                     savedAgain ? savedAgain->constData() : "<nothing>");
        std::abort();
    }
    return 0;
}
