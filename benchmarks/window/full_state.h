#pragma once
// A state file as a long-time user has it: full history, many favourites and saved routes, the first-run guide done.
#include <QString>

// Writes it into the data folder `folder` (the one the app's state folder lies in).
void fillState(const QString& folder);
