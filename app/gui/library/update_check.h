#pragma once
// The update check as the Settings page offers it. The page cannot reach the window's update controller, so the
// window hands it this: the product website's host for the row's text, and the check that every "Check for
// Updates…" item runs.
#include <QString>

#include <functional>

namespace quillo {

struct UpdateCheck {
    QString websiteHost;
    // Runs the check; gives the sentence to show where its button is when the check could not go ahead (the window's
    // banner lies under the page), else an empty text.
    std::function<QString()> checkNow;
};

} // namespace quillo
