// Whatever state.json holds, loading it either fails cleanly (the store then sets the file aside) or gives a
// snapshot whose saved form loads again and saves to the same bytes: what the app writes it can always read back
// at the next launch.
#include "app/model/store_snapshot.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace quillo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto loaded = StoreSnapshot::decode(bytes);
    if (!loaded) {
        return 0;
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
