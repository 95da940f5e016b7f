#pragma once
// The platform-tools archives the installer tests serve (written by android_make_archives.py), made once per test
// program: they never change, and making them again for every test cost more than most of those tests.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace quillo::testing {

// The folder holding them, or "" when they could not be made.
inline QString androidTestArchives()
{
    static QTemporaryDir folder;
    static const bool made =
        folder.isValid() &&
        QProcess::execute(QStringLiteral("/usr/bin/python3"),
                          {QStringLiteral(QUILLO_FAKES_DIR "/../app/core/engines/support/android_make_archives.py"),
                           folder.path()}) == 0;
    return made ? folder.path() : QString();
}

} // namespace quillo::testing
