#pragma once
// Where the web map services live and how we call them. Base URLs come from built-in defaults, then the
// application settings, then environment variables (for development and tests); only http and https count.
#include <QByteArray>
#include <QUrl>
#include <chrono>

class QSettings;

namespace quillo {

struct WebServiceSettings {
    // Photon geocoding API: place search (/api) and reverse geocoding (/reverse).
    QUrl photonBaseUrl;
    // OSRM route API, one host path per profile.
    QUrl osrmFootBaseUrl;
    QUrl osrmCarBaseUrl;
    // Their usage policies ask every client to say who it is.
    QByteArray userAgent;
    // A request that shows no progress for this long is given up.
    std::chrono::milliseconds timeout{15000};

    static WebServiceSettings defaults();
    // Defaults, overridden by the keys "services/photonUrl", "services/osrmFootUrl" and "services/osrmCarUrl"
    // of `settings` (when given), overridden by QUILLO_PHOTON_URL, QUILLO_OSRM_FOOT_URL and QUILLO_OSRM_CAR_URL.
    static WebServiceSettings load(const QSettings* settings = nullptr);
};

// An http or https URL with a host, or an empty URL for anything else.
QUrl webServiceUrl(const QString& text);

} // namespace quillo
