#pragma once
// The app's map services over OpenStreetMap-based web services: Photon for place search and reverse geocoding,
// OSRM for directions. One object for the app's lifetime; hand out services() to road routing and search.
#include "app/model/map_services.h"
#include "app/platform/web_service_settings.h"

#include <QObject>
#include <memory>

class JsonHttpClient;
class OsrmDirections;
class PhotonPlaceSearch;
class PhotonReverseGeocoder;
class QNetworkAccessManager;

class WebMapServices final : public QObject {
    Q_OBJECT
public:
    explicit WebMapServices(const WebServiceSettings& settings = WebServiceSettings::load(), QObject* parent = nullptr);
    ~WebMapServices() override;

    MapServices services();

private:
    QNetworkAccessManager* manager_;
    JsonHttpClient* photonClient_;
    JsonHttpClient* osrmClient_;
    std::unique_ptr<OsrmDirections> directions_;
    std::unique_ptr<PhotonPlaceSearch> placeSearch_;
    std::unique_ptr<PhotonReverseGeocoder> reverseGeocoder_;
};
