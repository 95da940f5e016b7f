/*
 * Fetches JSON over HTTP one request at a time per client: getJson waits its turn on the busy
 * flag, sends a GET with the configured user agent and transfer timeout, and yields the parsed
 * document or none. The turnFreed signal wakes waiting calls when a request ends.
 */
#include "app/platform/json_http_client.h"

#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

JsonHttpClient::JsonHttpClient(QNetworkAccessManager* manager, QByteArray userAgent, std::chrono::milliseconds timeout,
                               QObject* parent)
    : QObject(parent)
    , manager_(manager)
    , userAgent_(std::move(userAgent))
    , timeout_(timeout)
{}

QCoro::Task<std::optional<QJsonDocument>> JsonHttpClient::getJson(QUrl url)
{
    // The coroutine can resume after the client is destroyed; this guard lets it notice and give
    // up instead of touching freed members.
    QPointer<JsonHttpClient> self(this);
    // A loop rather than a single wait: several callers can wake on one turnFreed, and only the
    // first to resume takes the turn while the rest wait again.
    while (busy_) {
        co_await qCoro(this, &JsonHttpClient::turnFreed);
        if (!self) {
            co_return std::nullopt;
        }
    }
    busy_ = true;

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent_);
    request.setRawHeader("Accept", "application/json");
    request.setTransferTimeout(static_cast<int>(timeout_.count()));
    QNetworkReply* reply = manager_->get(request);
    co_await qCoro(reply).waitForFinished();

    std::optional<QJsonDocument> result;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // None for transport errors, statuses outside 2xx (a 404 gives none), and bodies that are not
    // valid JSON.
    if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
        QJsonParseError error;
        QJsonDocument document = QJsonDocument::fromJson(reply->readAll(), &error);
        if (error.error == QJsonParseError::NoError) {
            result = std::move(document);
        }
    }
    reply->deleteLater();

    // The turn is released only while the client still exists.
    if (self) {
        busy_ = false;
        Q_EMIT turnFreed();
    }
    co_return result;
}
