/*
 * Builds one network access manager and two JSON clients on it: one is shared by Photon search and
 * reverse geocoding, and one serves OSRM. services() hands out raw pointers to service objects
 * that this object owns.
 */
#include "app/core/web_services/web_map_services.h"

#include "app/core/web_services/json_http_client.h"
#include "app/core/web_services/osrm_directions.h"
#include "app/core/web_services/photon_geocoding.h"

#include <QNetworkAccessManager>

namespace quillo {

WebMapServices::WebMapServices(const WebServiceSettings& settings, QObject* parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
    , m_photonClient(new JsonHttpClient(m_manager, settings.userAgent, settings.timeout, this))
    , m_osrmClient(new JsonHttpClient(m_manager, settings.userAgent, settings.timeout, this))
    , m_directions(std::make_unique<OsrmDirections>(*m_osrmClient, settings.osrmFootBaseUrl, settings.osrmCarBaseUrl))
    , m_placeSearch(std::make_unique<PhotonPlaceSearch>(*m_photonClient, settings.photonBaseUrl))
    , m_reverseGeocoder(std::make_unique<PhotonReverseGeocoder>(*m_photonClient, settings.photonBaseUrl))
{}

WebMapServices::~WebMapServices() = default;

MapServices WebMapServices::services()
{
    return MapServices{m_directions.get(), m_placeSearch.get(), m_reverseGeocoder.get()};
}

} // namespace quillo
