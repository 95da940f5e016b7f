/*
 * Turns the connected phone's state and the app's settings into the words and web addresses the
 * Settings page shows. connectionText and phoneDetailLine describe the phone, developerModeText
 * and noPhoneTitle its status, and the URL helpers build the download page from a base address
 * that the environment may override.
 */
#include "app/library/settings_texts.h"

#include "app/model/product.h"

#include <QCoreApplication>

namespace quillo {

QString connectionText(const QStringList& connections)
{
    // USB wins when both connections are listed; a network-only link reads as Wi-Fi needing USB,
    // and none as plain "Connected".
    if (connections.contains(QStringLiteral("USB"))) {
        return QStringLiteral("USB");
    }
    if (connections.contains(QStringLiteral("Network"))) {
        return QStringLiteral("Wi-Fi (USB required)");
    }
    return QStringLiteral("Connected");
}

QString phoneDetailLine(const ConnectedPhone& phone)
{
    // A phone renamed by its owner shows its marketing name; otherwise the line falls back to OS
    // version and connection.
    if (phone.name.compare(phone.marketingName, Qt::CaseInsensitive) != 0) {
        return phone.marketingName;
    }
    return phone.osVersionLabel() + QStringLiteral(" · ") + connectionText(phone.connections);
}

QString developerModeText(std::optional<bool> developerMode)
{
    // An unknown state reads as a prompt to connect by USB.
    if (!developerMode) {
        return QStringLiteral("Connect USB to check");
    }
    return *developerMode ? QStringLiteral("Enabled") : QStringLiteral("Disabled");
}

QString noPhoneTitle(const DevicePhase& phase)
{
    return phase.kind == DevicePhase::Kind::noDevice ? QStringLiteral("No phone connected")
                                                     : QStringLiteral("Looking for your phone…");
}

QString appVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    // An unset application version shows "1.0.0".
    return version.isEmpty() ? QStringLiteral("1.0.0") : version;
}

QUrl productWebBaseUrl()
{
    const QString fromEnvironment = qEnvironmentVariable("QUILLO_WEB_URL");
    if (!fromEnvironment.isEmpty()) {
        // Strict parsing rejects a malformed override, which then falls back to the default site
        // like an unset one.
        const QUrl url(fromEnvironment, QUrl::StrictMode);
        if (url.isValid() && !url.isEmpty()) {
            return url;
        }
    }
    return QUrl(QStringLiteral("https://") + productWebsiteHost());
}

QUrl productDownloadUrl()
{
    QUrl url = productWebBaseUrl();
    QString path = url.path();
    // Appends "download" after a slash: a base with path "/app" gives "/app/download", an empty
    // path gives "/download".
    if (!path.endsWith(QLatin1Char('/'))) {
        path += QLatin1Char('/');
    }
    url.setPath(path + QStringLiteral("download"));
    return url;
}

} // namespace quillo
