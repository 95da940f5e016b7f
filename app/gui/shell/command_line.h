#pragma once
// The program's own options: help and version, both answered without a window. Qt's standard options (such as
// -platform) are the application's to take; anything else is a usage error.
#include <QString>
#include <QStringList>

namespace quillo {

struct CommandLine {
    enum class Action { run, help, version, usageError };
    Action action = Action::run;
    QString error; // for a usage error: what was wrong, one sentence
};

// Reads the arguments, the program's name first, leaving Qt's standard options out: so it gives the same answer
// before QApplication exists (which needs a display) as after it took them out. Help wins over version, and both
// over a usage error.
CommandLine readCommandLine(const QStringList& arguments);

// The short usage that --help prints: the options, and the environment variables the app and its helpers read.
QString usageText();
// "Quillo" and the version, one line.
QString versionText(const QString& version);

} // namespace quillo
