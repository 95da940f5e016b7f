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

// Whether an application started in this environment would show its windows to someone: a display is named, and the
// platform chosen, if any, is one whose windows are seen. A start from ssh or a cron job names none.
bool environmentShowsWindows();

// Shows the message in a dialog and returns once the user has dismissed it.
void showStartRefusal(const QString& message);

// Writes "quillo: " and the message on standard error, then, where the environment shows windows and its display can
// be reached, makes the application and shows the message as above. Returns (or, when the display cannot be reached,
// ends the process with) the start's exit status, 1.
int refuseStart(int& argc, char** argv, const QString& message);

} // namespace quillo
