/*
 * Builds the installer's error values. Each factory fixes a kind and a payload, and the
 * constructor renders description() into UTF-8 once, so what() can return a pointer that lives as
 * long as the error does.
 */
#include "app/core/engines/android_tools_install_error.h"

namespace quillo {

AndroidToolsInstallError::AndroidToolsInstallError(Kind kind, QString payload)
    : m_kind(kind)
    , m_payload(std::move(payload))
    , m_utf8(description().toUtf8())
{}

AndroidToolsInstallError AndroidToolsInstallError::downloadFailed(const QString& text)
{
    return AndroidToolsInstallError(Kind::downloadFailed, text);
}

AndroidToolsInstallError AndroidToolsInstallError::archiveMismatch()
{
    return AndroidToolsInstallError(Kind::archiveMismatch, QString());
}

AndroidToolsInstallError AndroidToolsInstallError::extractFailed(const QString& text)
{
    return AndroidToolsInstallError(Kind::extractFailed, text);
}

AndroidToolsInstallError AndroidToolsInstallError::verificationFailed()
{
    return AndroidToolsInstallError(Kind::verificationFailed, QString());
}

QString AndroidToolsInstallError::description() const
{
    switch (m_kind) {
    case Kind::downloadFailed:
        return QStringLiteral("Could not download Android Platform-Tools from Google: ") + m_payload;
    case Kind::archiveMismatch:
        return QStringLiteral("The downloaded Android Platform-Tools archive failed its check: its size or checksum "
                              "does not match the one Google lists. Nothing was installed.");
    case Kind::extractFailed:
        return QStringLiteral("Could not unpack Android Platform-Tools: ") + m_payload;
    case Kind::verificationFailed:
        // verificationFailed breaks out to the final return, which also answers any value outside
        // the listed cases.
        break;
    }
    return QStringLiteral("Android tools finished extracting, but adb could not be verified.");
}

} // namespace quillo
