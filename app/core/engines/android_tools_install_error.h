#pragma once
// The platform-tools installer's own failures. Its other failures (file system, a tool that cannot be
// started) are plain std::runtime_error carrying the platform's description; every failure's what() is the
// UTF-8 text to show the user.
#include <QByteArray>
#include <QString>
#include <exception>

namespace quillo {

class AndroidToolsInstallError : public std::exception {
public:
    enum class Kind { downloadFailed, archiveMismatch, extractFailed, verificationFailed };

    static AndroidToolsInstallError downloadFailed(const QString& text);
    // The downloaded archive's size or checksum is not the one Google's repository lists for it.
    static AndroidToolsInstallError archiveMismatch();
    static AndroidToolsInstallError extractFailed(const QString& text);
    static AndroidToolsInstallError verificationFailed();

    Kind kind() const { return m_kind; }
    QString payload() const { return m_payload; }
    // The user text, e.g. "Could not unpack Android Platform-Tools: " followed by the payload.
    QString description() const;
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    AndroidToolsInstallError(Kind kind, QString payload);

    Kind m_kind;
    QString m_payload;
    QByteArray m_utf8;
};

} // namespace quillo
