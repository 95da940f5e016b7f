// Whatever adb and the phone's shell print, reading it gives answers of the promised shape: listed phones each
// with a serial and a state, a probe that fills in a model, and a set-up failure that names itself.
#include "app/core/engines/android_adb_commands.h"
#include "app/core/engines/process_runner.h"
#include "fuzz/qt_harness.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace quillo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = fuzzing::inputBytes(data, size);
    // The engine reads only valid UTF-8; any other text must read cleanly as well.
    const QString output = decodeUtf8(bytes).value_or(QString::fromUtf8(bytes));

    for (const adb::ListingEntry& entry : adb::parseDeviceListing(output)) {
        if (entry.serial.isEmpty() || entry.state.isEmpty() || entry.serial.contains(QLatin1Char(':'))) {
            fuzzing::fail("a listed phone without a serial and a state", entry.serial + QLatin1Char(' ') + entry.state);
        }
    }
    ListedAndroidDevice device;
    adb::applyProbe(output, device);
    if (device.model.isEmpty() || device.companionInstalled != device.mockAllowed) {
        fuzzing::fail("a probe that leaves the phone without a model", device.model);
    }
    adb::updateNeedsSetup(output);
    const auto failure = adb::setupFailure(output);
    if (failure && !failure->startsWith(QStringLiteral("Android could not start USB location simulation: "))) {
        fuzzing::fail("a set-up failure without its opening", *failure);
    }
    return 0;
}
