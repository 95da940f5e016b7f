/*
 * Wires the web map services together: one network manager shared by two JSON clients, one for
 * Photon and one for OSRM, so search and reverse geocoding queue behind each other but never
 * behind directions. services() hands out non-owning pointers that stay valid while this object
 * lives.
 */
#include "app/platform/web_map_services.h"

#include "app/platform/json_http_client.h"
#include "app/platform/osrm_directions.h"
#include "app/platform/photon_geocoding.h"

#include <QNetworkAccessManager>

WebMapServices::WebMapServices(const WebServiceSettings& settings, QObject* parent)
    : QObject(parent)
    , manager_(new QNetworkAccessManager(this))
    , photonClient_(new JsonHttpClient(manager_, settings.userAgent, settings.timeout, this))
    , osrmClient_(new JsonHttpClient(manager_, settings.userAgent, settings.timeout, this))
    , directions_(std::make_unique<OsrmDirections>(*osrmClient_, settings.osrmFootBaseUrl, settings.osrmCarBaseUrl))
    , placeSearch_(std::make_unique<PhotonPlaceSearch>(*photonClient_, settings.photonBaseUrl))
    , reverseGeocoder_(std::make_unique<PhotonReverseGeocoder>(*photonClient_, settings.photonBaseUrl))
{}

WebMapServices::~WebMapServices() = default;

MapServices WebMapServices::services()
{
    return MapServices{directions_.get(), placeSearch_.get(), reverseGeocoder_.get()};
}
