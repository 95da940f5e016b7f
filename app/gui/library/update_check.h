#pragma once
// The update check as the Settings page offers it. The page cannot reach the window's update controller, so the
// window hands it this: the product website's host for the row's text, and the check that every "Check for
// Updates…" item runs.
#include <QString>

#include <functional>

namespace quillo {

struct UpdateCheck {
    QString websiteHost;
    std::function<void()> checkNow;
};

} // namespace quillo
