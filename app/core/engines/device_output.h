#pragma once
// Reading the device tool's and the mover's output: pure functions, no I/O.
// Output is JSON lines: an object with "level" is a log line, any other object is a result.
#include "app/core/engines/listed_device.h"
#include "app/core/engines/tunnel_endpoint.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace quillo {

// The result objects of a JSON-line output, in order.
QList<QJsonObject> payloadObjects(const QString& output);

// The phones of a "list --details" output, one per udid, USB phones first, then by udid.
QList<ListedDevice> parseDevices(const QString& output);

// A failure output condensed to one user-readable line of at most 220 characters.
QString summarizeOutput(const QString& output);

// The decimal digits of a text read as one number; nothing when there are none or it is too large.
std::optional<qint64> digitsIn(const QString& text);

// The tunnel information port a tunnel's log reports ("tunnelInfoPort":N, escaped form first).
std::optional<int> tunnelInfoPortIn(const QString& log);

// The first tunnel of a "tunnel ls" output for the udid (any, for an empty udid) that has an address and a
// service-discovery port.
std::optional<TunnelEndpoint> parseTunnelList(const QString& output, const QString& udid, int infoPort);

// Answers of the one-shot questions: the first result object's field, when it has the right shape.
std::optional<QString> versionFrom(const QString& output);
std::optional<QString> deviceNameFrom(const QString& output);
std::optional<bool> developerModeFrom(const QString& output);

} // namespace quillo
