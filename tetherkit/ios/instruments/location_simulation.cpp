/*
 * Opens the instruments service hub, requests the location-simulation channel on a DTX connection
 * and sends one method call to set or clear the simulated position. When the hub stream cannot be
 * opened, the failure text names a remedy chosen by the device's product version.
 */
#include "tetherkit/ios/instruments/location_simulation.h"

#include "tetherkit/ios/dtx_codec/tunnel_connection.h"
#include "tetherkit/ios/golog/golog.h"
#include "tetherkit/ios/lockdown.h"

namespace tetherkit::instruments {
namespace {

constexpr const char* kModule = "tetherkit/instruments";

} // namespace

base::Error instrumentsUnavailableErr(const std::string& service, const base::Error& cause,
                                      const ios::DeviceEntry& device, const VersionReader& productVersion)
{
    std::string remedy = "the Developer Disk Image must be mounted \xE2\x80\x94 run `quillo-ios image auto`";
    // A failed version read keeps the image remedy; a version of at least 17.0.0 selects the
    // tunnel remedy, so 16.7.2 keeps the first and 17.0.0 gets the second.
    const auto version = productVersion ? productVersion(device) : ios::getProductVersion(device);
    if (!version.err && !(version.value < ios::SemVer{17, 0, 0, "", ""})) {
        remedy = "this device runs iOS " + version.value.text() +
                 " and needs an active tunnel \xE2\x80\x94 run `quillo-ios tunnel start`";
    }
    return base::errorf("instruments service %q unavailable on %s: %s (cause: %w)", service,
                        device.Properties.SerialNumber, remedy, cause);
}

base::Result<std::unique_ptr<LocationSimulationService>> newLocationSimulationService(const ios::DeviceEntry& device,
                                                                                      ServiceOptions options)
{
    golog::debug("connecting to service", "module", kModule, "service", kServiceHub);
    // A caller-given opener replaces the tunnel stream; only a failure at this step is explained
    // with a remedy.
    auto stream = options.open ? options.open(kServiceHub, device) : dtx::openTunnelStream(kServiceHub, device);
    if (stream.err) {
        return {nullptr, instrumentsUnavailableErr(kServiceHub, stream.err, device, options.productVersion)};
    }
    auto conn = dtx::Connection::newDtxConnection(std::move(stream.value), options.connection);
    // Messages the phone sends on the channel by itself go to a loggingDispatcher bound to this
    // connection.
    auto channel = conn->requestChannelIdentifier(kLocationChannel, std::make_shared<loggingDispatcher>(*conn));
    return {std::make_unique<LocationSimulationService>(std::move(conn), std::move(channel)), {}};
}

base::Error
LocationSimulationService::startSimulateLocation(double latitude, double longitude,
                                                 std::optional<std::chrono::steady_clock::time_point> deadline,
                                                 dtx::CallCanceller* canceller)
{
    // Only the failure is returned; the reply's content is dropped.
    return m_channel
        ->methodCallWithDeadline("simulateLocationWithLatitude:longitude:", {latitude, longitude}, deadline, canceller)
        .err;
}

base::Error
LocationSimulationService::stopSimulateLocation(std::optional<std::chrono::steady_clock::time_point> deadline)
{
    if (auto err = m_channel->methodCallWithDeadline("stopLocationSimulation", {}, deadline).err) {
        return err;
    }
    // The connection is closed only after a confirmed stop; on failure it stays open for close().
    base::ignoreFailure(m_conn->close(), "the stop is confirmed; closing cannot undo it");
    return {};
}

void LocationSimulationService::close()
{
    base::ignoreFailure(m_conn->close(), "closing is the last step and nothing waits on it");
}

void loggingDispatcher::dispatch(const dtx::Message& message)
{
    // The acknowledgement goes out first; the debug line itself is always dropped, since golog
    // writes nothing below info.
    dtx::sendAckIfNeeded(m_conn, message);
    golog::debug("dispatch message", "module", kModule, "message", message.fmt());
}

} // namespace tetherkit::instruments
