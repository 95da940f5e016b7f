/*
 * Downloads one installer file into memory. Qt is told to wait for approval of each redirect, and
 * the handler here grants it only for addresses that pass isAllowedDownloadUrl(). A single-shot
 * timer that restarts on every sign of progress aborts a stalled transfer. Once the reply
 * finishes, the flags those handlers set and the HTTP status are turned into
 * AndroidToolsInstallError texts before the body is returned.
 */
#include "app/core/engines/android_tools_download.h"

#include "app/core/engines/android_tools_install_error.h"
#include "app/core/engines/android_tools_manifest.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <memory>

namespace quillo {

namespace {

const QString kInsecure = QStringLiteral("The download address is not a secure HTTPS address.");
const QString kTimedOut = QStringLiteral("The request timed out.");

} // namespace

QCoro::Task<QByteArray> fetchForInstall(QNetworkAccessManager& network, QUrl url,
                                        std::chrono::milliseconds transferTimeout)
{
    if (!isAllowedDownloadUrl(url)) {
        throw AndroidToolsInstallError::downloadFailed(kInsecure);
    }
    QNetworkRequest request(url);
    // With this policy Qt follows a redirect only after redirectAllowed() is emitted, so the
    // handler below decides each hop, up to five hops.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Quillo"));

    // Owning the reply here deletes it when the coroutine ends, whether it returns or throws.
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    bool refusedRedirect = false;
    QNetworkReply* raw = reply.get();
    // The handler writes to a local of this coroutine. The frame stays alive while it waits below,
    // and the connection ends with the reply.
    QObject::connect(raw, &QNetworkReply::redirected, raw, [raw, &refusedRedirect](const QUrl& target) {
        if (isAllowedDownloadUrl(target)) {
            Q_EMIT raw->redirectAllowed();
        } else {
            refusedRedirect = true;
            raw->abort();
        }
    });
    // A server that stops answering, before the headers or in the middle of the body, must not hold the install
    // (and the sheet that waits for it) forever: each answer or piece of the body restarts the clock.
    bool timedOut = false;
    QTimer stall;
    stall.setSingleShot(true);
    stall.setInterval(transferTimeout);
    QObject::connect(&stall, &QTimer::timeout, raw, [raw, &timedOut] {
        timedOut = true;
        raw->abort();
    });
    QObject::connect(raw, &QNetworkReply::metaDataChanged, &stall, [&stall] { stall.start(); });
    QObject::connect(raw, &QNetworkReply::downloadProgress, &stall, [&stall] { stall.start(); });
    // The timer runs only while the coroutine waits for the reply to finish.
    if (!reply->isFinished()) {
        stall.start();
        co_await qCoro(raw).waitForFinished();
    }
    stall.stop();

    // Both a refused redirect and a time-out end in abort(), which also sets a reply error, so
    // these flags are checked first to report the real reason.
    if (refusedRedirect) {
        throw AndroidToolsInstallError::downloadFailed(kInsecure);
    }
    if (timedOut) {
        throw AndroidToolsInstallError::downloadFailed(kTimedOut);
    }
    // The status is checked before error(), so an answer outside 2xx, which Qt also reports as an
    // error, gets the fixed text rather than Qt's description.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
        throw AndroidToolsInstallError::downloadFailed(
            QStringLiteral("Google server returned an unexpected response."));
    }
    if (reply->error() != QNetworkReply::NoError) {
        throw AndroidToolsInstallError::downloadFailed(reply->errorString());
    }
    // A reply that finished without an error but carries no HTTP status is not taken as an answer.
    if (!status.isValid()) {
        throw AndroidToolsInstallError::downloadFailed(
            QStringLiteral("Google server returned an unexpected response."));
    }
    co_return reply->readAll();
}

} // namespace quillo
