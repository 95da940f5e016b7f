#pragma once
// The three map services that road routing and place search stand on: directions between two points, a
// natural-language place search and a reverse geocoder. Each operation waits for its answer and gives none when
// the service failed; it never throws. The app's implementations are web services (app/core/web_services/); tests
// use fakes.
#include "app/core/model/geo.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

namespace quillo {

enum class TransportType { walking, automobile };

struct DirectionsRequest {
    Coordinate source;
    Coordinate destination;
    TransportType transport = TransportType::automobile;
};

struct DirectionsResponse {
    // Each route's polyline as ordered coordinates; the first route is the suggested one.
    QList<QList<Coordinate>> routes;
};

class DirectionsService {
public:
    virtual ~DirectionsService() = default;
    virtual QCoro::Task<std::optional<DirectionsResponse>> calculate(DirectionsRequest request) = 0;
};

// What a place search or a reverse lookup knows about a place; every text part may be missing.
struct Placemark {
    Coordinate coordinate;
    std::optional<QString> name;
    std::optional<QString> thoroughfare;
    std::optional<QString> locality;
    std::optional<QString> administrativeArea;
    std::optional<QString> country;
};

struct MapItem {
    std::optional<QString> name;
    Placemark placemark;
};

// A map region to search near: its centre and its spans in degrees.
struct SearchRegion {
    Coordinate center;
    double latitudeDelta = 0.0;
    double longitudeDelta = 0.0;
};

class PlaceSearchService {
public:
    virtual ~PlaceSearchService() = default;
    // Addresses and points of interest matching the query, in the service's order.
    virtual QCoro::Task<std::optional<QList<MapItem>>> search(QString query, std::optional<SearchRegion> region) = 0;
};

class ReverseGeocodingService {
public:
    virtual ~ReverseGeocodingService() = default;
    virtual QCoro::Task<std::optional<QList<Placemark>>> reverseGeocode(Coordinate coordinate) = 0;
};

// The services the app model hands to road routing and place search; they outlive every call.
struct MapServices {
    DirectionsService* directions = nullptr;
    PlaceSearchService* placeSearch = nullptr;
    ReverseGeocodingService* reverseGeocoding = nullptr;
};

} // namespace quillo
