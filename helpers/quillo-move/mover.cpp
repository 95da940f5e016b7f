#include "helpers/quillo-move/mover.h"

#include "helpers/quillo-move/coordinate_input.h"
#include "helpers/quillo-move/protocol_output.h"
#include "helpers/quillo-move/stop_signals.h"
#include "tetherkit/ios/instruments/location_simulation.h"
#include "tetherkit/ios/rsd.h"

#include <algorithm>
#include <memory>
#include <unistd.h>

namespace quillo::mover {
namespace {

using namespace tetherkit;

// Ports beyond the int range stay out of range instead of wrapping; the dial then refuses them.
int portValue(std::int64_t port)
{
    return static_cast<int>(std::clamp<std::int64_t>(port, INT32_MIN, INT32_MAX));
}

void markTunnel(ios::DeviceEntry& entry, const MoverOptions& options)
{
    entry.UserspaceTUN = true;
    entry.UserspaceTUNHost = options.userspaceHost;
    entry.UserspaceTUNPort = portValue(options.userspacePort);
}

} // namespace

int run(const MoverOptions& options)
{
    if (!options.endpointComplete()) {
        fail(kMissingEndpoint);
    }
    auto first = ios::GetDeviceWithAddress(options.udid, "", nullptr);
    if (first.err) {
        fail(first.err.text());
    }
    ios::DeviceEntry entry = first.value;
    markTunnel(entry, options);
    auto rsd = ios::NewWithAddrPortDevice(options.address, portValue(options.rsdPort), entry);
    if (rsd.err) {
        fail(rsd.err.text());
    }
    auto handshake = rsd.value->Handshake();
    if (handshake.err) {
        fail(handshake.err.text());
    }
    auto second = ios::GetDeviceWithAddress(options.udid, options.address,
                                            std::make_shared<ios::RsdHandshakeResponse>(std::move(handshake.value)));
    if (second.err) {
        fail(second.err.text());
    }
    entry = second.value;
    markTunnel(entry, options);
    auto service = instruments::NewLocationSimulationService(entry);
    if (service.err) {
        fail(service.err.text());
    }

    // Shared with the input reader and the signal watcher, which may outlive this function.
    const auto queue = std::make_shared<CoordinateQueue>();
    startCoordinateReader(STDIN_FILENO, queue);
    catchStopSignals(queue);

    bool confirmed = false;
    Coordinate pair;
    while (queue->wait(pair) == CoordinateQueue::Event::Coordinate) {
        if (auto err = service.value->StartSimulateLocation(pair.latitude, pair.longitude)) {
            fail(err.text());
        }
        if (!confirmed) {
            writeLine(STDOUT_FILENO, kChannelOpenLine);
            confirmed = true;
        }
        writeLine(STDOUT_FILENO, appliedLine(pair.latitude, pair.longitude));
    }
    // A failed stop changes neither output nor status.
    service.value->StopSimulateLocation();
    service.value->Close();
    rsd.value->Close();
    return 0;
}

} // namespace quillo::mover
