#pragma once
// Sets and clears the phone's simulated location through the instruments service hub: one DTX connection, one
// location-simulation channel, one method call per position.
#include "tetherkit/ios/dtx_codec/connection.h"
#include "tetherkit/ios/semver.h"
#include "tetherkit/ios/usbmux.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tetherkit::instruments {

inline constexpr const char* kServiceHub = "com.apple.instruments.dtservicehub";
inline constexpr const char* kLocationChannel = "com.apple.instruments.server.services.LocationSimulation";

using StreamOpener = std::function<base::Result<std::unique_ptr<ios::DeviceConnectionInterface>>(
    const std::string& service, const ios::DeviceEntry& device)>;
using VersionReader = std::function<base::Result<ios::SemVer>(const ios::DeviceEntry& device)>;

struct ServiceOptions {
    // Opens the hub's stream; by default through the developer tunnel.
    StreamOpener open;
    // Reads the product version that chooses the remedy in the failure text; by default through lockdown.
    VersionReader productVersion;
    dtx::ConnectionOptions connection;
};

class LocationSimulationService {
public:
    LocationSimulationService(std::unique_ptr<dtx::Connection> conn, std::shared_ptr<dtx::Channel> channel)
        : m_conn(std::move(conn))
        , m_channel(std::move(channel))
    {}

    // The reply is awaited until the deadline, by default for the channel's time-out, unless the canceller ends
    // the wait first (the failure then wraps dtx::errCallCancelled()).
    base::Error startSimulateLocation(double latitude, double longitude,
                                      std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt,
                                      dtx::CallCanceller* canceller = nullptr);
    // On success the connection is closed as well. The reply is awaited until the deadline, by default for the
    // channel's time-out.
    base::Error stopSimulateLocation(std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt);
    void close();

    dtx::Connection& connection() { return *m_conn; }

private:
    std::unique_ptr<dtx::Connection> m_conn;
    std::shared_ptr<dtx::Channel> m_channel;
};

base::Result<std::unique_ptr<LocationSimulationService>> newLocationSimulationService(const ios::DeviceEntry& device,
                                                                                      ServiceOptions options = {});

// "instruments service %q unavailable on %s: <remedy> (cause: %w)", the remedy chosen by the product version.
base::Error instrumentsUnavailableErr(const std::string& service, const base::Error& cause,
                                      const ios::DeviceEntry& device, const VersionReader& productVersion);

// Acknowledges and logs what the phone sends on the location channel by itself.
class loggingDispatcher final : public dtx::Dispatcher {
public:
    explicit loggingDispatcher(dtx::Connection& conn)
        : m_conn(conn)
    {}
    void dispatch(const dtx::Message& message) override;

private:
    dtx::Connection& m_conn;
};

} // namespace tetherkit::instruments
