#pragma once
// Fetches one file for the platform-tools installer over HTTPS (plain HTTP to loopback only), following only
// redirects that keep to the same rule.
#include <QByteArray>
#include <QCoroTask>
#include <QUrl>
#include <chrono>

class QNetworkAccessManager;

namespace quillo {

// The body of a 2xx answer. Throws AndroidToolsInstallError::downloadFailed: "Google server returned an
// unexpected response." for any other status, "The request timed out." when nothing arrives for
// `transferTimeout` (no answer, or a body that stops coming), the network's description for a failed transfer.
QCoro::Task<QByteArray> fetchForInstall(QNetworkAccessManager& network, QUrl url,
                                        std::chrono::milliseconds transferTimeout);

} // namespace quillo
