#pragma once
// The lock file beside the state file. It holds, one a line, the process id, the program's name, the computer's
// name, the machine's id and the boot's id, as Qt's QLockFile writes them, so that earlier versions of the app read it
// as they always did; and the copy that holds it keeps a lock on the file itself (flock), which the system gives up
// when that copy ends, however it ends. A lock file nobody on this computer has a lock on is left over.
//
// Unlike QLockFile, the copy that holds the lock removes the file at its end only while the file there is still the
// one it made: when its file was deleted (a clean-up tool, a user tidying the folder), it makes a new one, and a file
// another copy made meanwhile is never removed.
#include <QString>

#include <optional>

namespace quillo {

class FolderLock {
public:
    // The lock file at `path`; nothing is taken yet.
    explicit FolderLock(QString path);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    enum class Take {
        taken,  // this copy holds the lock
        held,   // a lock file is there already
        failed, // the folder takes no file (read-only, no permission, full): error() says why
    };
    Take take();

    // What the lock file at the path names; none when it cannot be read or names no process (one cut short).
    struct Owner {
        qint64 pid = 0;
        QString computer; // empty when the file names none
    };
    std::optional<Owner> owner() const;
    // Whether an owner names another computer than this one.
    static bool namesAnotherComputer(const Owner& owner);

    // Removes the lock file at the path when nobody on this computer has a lock on it: its copy has ended. True when
    // it is gone, so the lock can be taken.
    bool removeLeftOver() const;

    // Whether this copy holds the lock, as taken; its file may have gone since (see reclaim).
    bool held() const { return m_descriptor >= 0; }

    enum class Reclaim {
        kept,    // the file at the path is still this copy's
        retaken, // it was gone, or left over: this copy made a new one
        lost,    // another copy made one meanwhile and holds it (or this copy held none): this copy holds no lock
        failed,  // it was gone and no new one could be made (error() says why); the next call tries again
    };
    // Checks that the file at the path is still this copy's, and takes the lock again when it is not.
    Reclaim reclaim();

    // Gives the lock up, removing the file while it is still this copy's.
    void release();

    QString path() const { return m_path; }
    QString error() const { return m_error; }

private:
    // Makes the file and takes the lock on it; -1 when the file is there already (m_exists) or cannot be made.
    int create();
    bool pathIsOurs() const;

    QString m_path;
    QString m_error;
    bool m_exists = false;
    int m_descriptor = -1;
};

} // namespace quillo
