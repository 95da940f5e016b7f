#pragma once
// The app's map services over OpenStreetMap-based web services: Photon for place search and reverse geocoding,
// OSRM for directions. One object for the app's lifetime; hand out services() to road routing and search.
#include "app/core/model/map_services.h"
#include "app/core/web_services/web_service_settings.h"

#include <QObject>
#include <memory>

class QNetworkAccessManager;

namespace quillo {

class JsonHttpClient;
class OsrmDirections;
class PhotonPlaceSearch;
class PhotonReverseGeocoder;

class WebMapServices final : public QObject {
    Q_OBJECT
public:
    explicit WebMapServices(const WebServiceSettings& settings = WebServiceSettings::load(), QObject* parent = nullptr);
    ~WebMapServices() override;

    MapServices services();

private:
    QNetworkAccessManager* m_manager;
    JsonHttpClient* m_photonClient;
    JsonHttpClient* m_osrmClient;
    std::unique_ptr<OsrmDirections> m_directions;
    std::unique_ptr<PhotonPlaceSearch> m_placeSearch;
    std::unique_ptr<PhotonReverseGeocoder> m_reverseGeocoder;
};

} // namespace quillo
