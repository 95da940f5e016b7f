#pragma once
// Applies the chosen appearance to the whole application: "system" keeps the desktop's own palette, "light"
// and "dark" force one.
#include "app/model/modes.h"

#include <QPalette>

namespace quillo {

class AppearanceApplier {
public:
    // Remembers the desktop's palette as the application starts, for "system".
    AppearanceApplier();

    void apply(AppearanceMode mode) const;

    static QPalette lightPalette();
    static QPalette darkPalette();

private:
    QPalette m_system;
};

} // namespace quillo
