#pragma once
// The one long action in progress; user actions that need the phone are ignored unless idle.
#include <QHashFunctions>

namespace quillo {

enum class Busy { idle, changing, restoring, pairing, developer };

inline size_t qHash(Busy value, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(value), seed);
}

} // namespace quillo
