// Whatever the device tool prints, reading it gives answers of the promised shape: listed phones with distinct
// identifiers, USB ones first; a failure condensed to one short line; a tunnel with an address and a port.
#include "app/core/engines/device_output.h"
#include "app/core/engines/process_runner.h"
#include "fuzz/qt_harness.h"

#include <QSet>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace quillo;

namespace {

void checkDevices(const QList<ListedDevice>& devices)
{
    QSet<QString> seen;
    bool networkSeen = false;
    for (const ListedDevice& device : devices) {
        if (device.udid.isEmpty() || seen.contains(device.udid)) {
            fuzzing::fail("a listed phone without an identifier of its own", device.udid);
        }
        seen.insert(device.udid);
        const bool usb = device.connections.contains(QStringLiteral("USB"));
        if (usb && networkSeen) {
            fuzzing::fail("a USB phone listed after one without USB", device.udid);
        }
        networkSeen = networkSeen || !usb;
    }
}

void checkSummary(const QString& summary)
{
    if (summary.isEmpty() || summary.size() > 220 || summary.back().isHighSurrogate()) {
        fuzzing::fail("a failure condensed to", summary);
    }
}

void checkTunnel(const std::optional<TunnelEndpoint>& tunnel, int infoPort)
{
    if (tunnel && (tunnel->address.isEmpty() || tunnel->rsdPort <= 0 || tunnel->infoPort != infoPort)) {
        fuzzing::fail("a tunnel without an address or a port", tunnel->address);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = fuzzing::inputBytes(data, size);
    // The engine reads only valid UTF-8; any other text must read cleanly as well.
    const QString output = decodeUtf8(bytes).value_or(QString::fromUtf8(bytes));

    payloadObjects(output);
    checkDevices(parseDevices(output));
    checkSummary(summarizeOutput(output));
    digitsIn(output);
    if (const auto port = tunnelInfoPortIn(output); port && *port < 0) {
        fuzzing::fail("a negative tunnel information port in", output);
    }
    checkTunnel(parseTunnelList(output, QString(), 28100), 28100);
    checkTunnel(parseTunnelList(output, QStringLiteral("p1"), 28110), 28110);
    versionFrom(output);
    if (const auto name = deviceNameFrom(output); name && (name->isEmpty() || *name != name->trimmed())) {
        fuzzing::fail("a phone name with blanks around it", *name);
    }
    developerModeFrom(output);
    return 0;
}
