#pragma once
// Inputs the benchmarks share: a long recorded-style track and a state file with full lists.
#include <QString>

namespace quillo {
class Store;
}

// Writes a GPX 1.1 track of `points` points with elevation and time, like a device records it.
void writeSampleTrack(const QString& path, int points);

// Fills the store with 200 favorites, 40 routes of 32 stops, 50 history entries and a stored session.
void fillStore(quillo::Store& store);
