#pragma once
// Mends what a loaded state file holds that no screen can use or that the file could not hold again.
#include "app/core/model/store_snapshot.h"

namespace quillo {

// A stored session's traveled distance beyond this (a million kilometres, 25 times round the earth) is no
// distance along any route the app moves on.
inline constexpr double maximumStoredTraveledMeters = 1e9;

// Entries whose coordinates lie off the earth are dropped, texts too long to show are cut, and the stored
// session's numbers and every date are kept to what the app itself writes; each kind of change leaves one log
// line. Afterwards the snapshot always encodes.
void makeUsable(StoreSnapshot& snapshot);

} // namespace quillo
