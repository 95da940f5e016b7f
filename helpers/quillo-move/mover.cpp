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

// "location simulation connection lost: " and the failure that ended the connection ("EOF" when the phone closed
// it cleanly).
std::string connectionLostText(const base::Error& cause)
{
    return "location simulation connection lost: " + (cause ? cause.text() : std::string("EOF"));
}

// "StopSimulateLocation: failed to stop the simulated location: " and the failure of the stop's call.
std::string stopFailedText(const base::Error& cause)
{
    return "StopSimulateLocation: failed to stop the simulated location: " + cause.text();
}

} // namespace

int run(const MoverOptions& options, const MoverTimings& timings)
{
    if (!options.endpointComplete()) {
        fail(kMissingEndpoint);
    }
    auto first = ios::getDeviceWithAddress(options.udid, "", nullptr);
    if (first.err) {
        fail(first.err.text());
    }
    ios::DeviceEntry entry = first.value;
    markTunnel(entry, options);
    auto rsd = ios::newWithAddrPortDevice(options.address, portValue(options.rsdPort), entry);
    if (rsd.err) {
        fail(rsd.err.text());
    }
    auto handshake = rsd.value->handshake();
    if (handshake.err) {
        fail(handshake.err.text());
    }
    auto second = ios::getDeviceWithAddress(options.udid, options.address,
                                            std::make_shared<ios::RsdHandshakeResponse>(std::move(handshake.value)));
    if (second.err) {
        fail(second.err.text());
    }
    entry = second.value;
    markTunnel(entry, options);
    auto service = instruments::newLocationSimulationService(entry);
    if (service.err) {
        fail(service.err.text());
    }

    // Shared with the input reader, the signal watcher and the connection's reader, which may outlive this
    // function.
    const auto queue = std::make_shared<CoordinateQueue>();
    // Once the input ends or a stop signal comes, a position's answer is no longer waited for and no further
    // position is sent: the stop goes out at once, so the whole stop takes one reply deadline at most.
    const auto stopping = std::make_shared<dtx::CallCanceller>();
    queue->onStopping = [stopping] { stopping->cancel(); };
    // The phone ending the connection while a position is held would otherwise go unnoticed until the next
    // position: the app would keep showing a live session the phone has already left.
    service.value->connection().notifyWhenEnded([queue](const base::Error&) { queue->connectionLost(); });
    startCoordinateReader(STDIN_FILENO, queue);
    catchStopSignals(queue);

    bool confirmed = false;
    base::Error positionFailure;
    Coordinate pair;
    for (bool applying = true; applying;) {
        switch (queue->wait(pair)) {
        case CoordinateQueue::Event::coordinate: {
            const base::Error err = service.value->startSimulateLocation(
                pair.latitude, pair.longitude, std::chrono::steady_clock::now() + timings.positionReply,
                stopping.get());
            if (err.is(dtx::errCallCancelled())) {
                applying = false; // asked to stop while the phone had not answered yet
                break;
            }
            if (err) {
                positionFailure = err;
                applying = false;
                break;
            }
            if (!confirmed) {
                writeLine(STDOUT_FILENO, kChannelOpenLine);
                confirmed = true;
            }
            writeLine(STDOUT_FILENO, appliedLine(pair.latitude, pair.longitude));
            break;
        }
        case CoordinateQueue::Event::connectionLost:
            fail(connectionLostText(service.value->connection().err()));
        case CoordinateQueue::Event::endOfInput:
        case CoordinateQueue::Event::stop:
            applying = false;
            break;
        }
    }
    // One attempt at the stop, also after a position failed: the phone may hold a position it took before. A
    // phone that refused the stop, or never answered it, may still report the simulated position: the app has to
    // hear of it, so it gets the failure line once the connections are closed, and not the clean exit.
    const base::Error stopped =
        service.value->stopSimulateLocation(std::chrono::steady_clock::now() + timings.stopReply);
    service.value->close();
    base::ignoreFailure(rsd.value->close(), "the stop's own answer decides how the run ends");
    if (positionFailure) {
        fail(positionFailure.text());
    }
    if (stopped) {
        fail(stopFailedText(stopped));
    }
    return 0;
}

} // namespace quillo::mover
