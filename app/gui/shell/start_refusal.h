#pragma once
// A start that is refused (the data folder's lock names another computer, or the copy that holds it never answers)
// says why on standard error, for the terminal it was started from, and, where the desktop shows windows, in a
// dialog too: started from the desktop's menu, the app has no terminal, and nothing else would tell the user.
#include <QString>
#include <QStringView>

namespace quillo {

// Whether windows of the platform plugin are seen by someone: not those of the offscreen and minimal plugins, which
// scripts and tests run the app with.
bool platformShowsWindows(QStringView platformName);

// Shows the message in a dialog and returns once the user has dismissed it.
void showStartRefusal(const QString& message);

// Writes "quillo: " and the message on standard error, then shows it as above where windows are seen. The start then
// ends with exit status 1.
void refuseStart(const QString& message);

} // namespace quillo
