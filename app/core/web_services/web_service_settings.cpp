/*
 * Validates service URLs and assembles the settings in layers: built-in defaults, then stored
 * settings, then environment variables. Each layer replaces a URL only when its text is a valid
 * http or https URL.
 */
#include "app/core/web_services/web_service_settings.h"

#include "app/core/model/product.h"

#include <QCoreApplication>
#include <QSettings>

namespace quillo {

namespace {

void override(QUrl& target, const QString& text)
{
    const QUrl url = webServiceUrl(text);
    // Empty or invalid text leaves the earlier value in place, so an unset environment variable
    // keeps the stored or default URL.
    if (!url.isEmpty()) {
        target = url;
    }
}

} // namespace

QUrl webServiceUrl(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1StringView("https") && url.scheme() != QLatin1StringView("http"))) {
        return {};
    }
    return url;
}

WebServiceSettings WebServiceSettings::defaults()
{
    WebServiceSettings settings;
    settings.photonBaseUrl = QUrl(QStringLiteral("https://photon.komoot.io"));
    settings.osrmFootBaseUrl = QUrl(QStringLiteral("https://routing.openstreetmap.de/routed-foot"));
    settings.osrmCarBaseUrl = QUrl(QStringLiteral("https://routing.openstreetmap.de/routed-car"));
    QString version = QCoreApplication::applicationVersion();
    // Without an application version, the User-Agent still carries one: "1.0".
    if (version.isEmpty()) {
        version = QStringLiteral("1.0");
    }
    settings.userAgent = QStringLiteral("Quillo/%1 (+https://%2)").arg(version, productWebsiteHost()).toUtf8();
    return settings;
}

WebServiceSettings WebServiceSettings::load(const QSettings* stored)
{
    WebServiceSettings settings = defaults();
    if (stored) {
        override(settings.photonBaseUrl, stored->value(QStringLiteral("services/photonUrl")).toString());
        override(settings.osrmFootBaseUrl, stored->value(QStringLiteral("services/osrmFootUrl")).toString());
        override(settings.osrmCarBaseUrl, stored->value(QStringLiteral("services/osrmCarUrl")).toString());
    }
    override(settings.photonBaseUrl, qEnvironmentVariable("QUILLO_PHOTON_URL"));
    override(settings.osrmFootBaseUrl, qEnvironmentVariable("QUILLO_OSRM_FOOT_URL"));
    override(settings.osrmCarBaseUrl, qEnvironmentVariable("QUILLO_OSRM_CAR_URL"));
    return settings;
}

} // namespace quillo
