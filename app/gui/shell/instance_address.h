#pragma once
// Where the copy that holds a data folder's lock answers. Its local socket lies in the runtime folder of the
// environment it was started in, which another start need not share (one from su, ssh or a cron job has no
// XDG_RUNTIME_DIR, or another one). So the copy that holds the lock records its socket's full path in a file of its
// own beside the lock, and a later start that finds the lock held asks there first.
//
// The record is one line, the socket's absolute path, ended by a line feed. A start calls there only when the path
// ends in the socket name of this very folder, and hands over only to a copy that answers in the app's words, so
// neither a record a copy left when it died nor a hostile one can send the start to a stranger. The app rewrites and
// removes only files of that form (and rewrites an empty one): a file of anyone else's under the record's name is left
// as it is, and the copy then goes unrecorded.
#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <optional>

namespace quillo {

// The file name of a data folder's socket is this, then 16 hexadecimal digits of the folder's digest.
inline constexpr QLatin1StringView instanceSocketPrefix{"app.quillo.Quillo-"};

// The record's contents for a socket.
QByteArray addressRecord(const QString& socketPath);
// The socket a record names, when `contents` are a whole record that names a socket called `socketName`.
std::optional<QString> recordedSocket(const QByteArray& contents, QStringView socketName);
// Whether `contents` are a record the app writes, for any data folder: only such a file is rewritten or removed.
bool isAddressRecord(const QByteArray& contents);

class InstanceAddress {
public:
    // `appFolder` is the folder that holds state.json.
    explicit InstanceAddress(const QString& appFolder);

    static QString recordPath(const QString& appFolder);

    // The socket the copy that holds the lock recorded, when the record names a socket called `socketName`, the
    // file name of this folder's socket.
    std::optional<QString> recorded(QStringView socketName) const;
    // Records that this copy, which holds the lock, answers on `socketPath`. False when it could not, which leaves
    // starts from other environments unanswered but changes nothing else.
    bool record(const QString& socketPath);
    // Removes the record this copy made, while it still holds the lock and the record is still the one it wrote.
    void withdraw();

private:
    QString m_path;
    QByteArray m_written;
};

} // namespace quillo
