/*
 * Serializes GET requests through one busy flag. A caller that finds a request in flight waits for
 * turnFreed, then sends its own request, parses the reply as JSON and frees the turn for the next
 * waiter.
 */
#include "app/core/web_services/json_http_client.h"

#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace quillo {

JsonHttpClient::JsonHttpClient(QNetworkAccessManager* manager, QByteArray userAgent, std::chrono::milliseconds timeout,
                               QObject* parent)
    : QObject(parent)
    , m_manager(manager)
    , m_userAgent(std::move(userAgent))
    , m_timeout(timeout)
{}

QCoro::Task<std::optional<QJsonDocument>> JsonHttpClient::getJson(QUrl url)
{
    QPointer<JsonHttpClient> self(this);
    // This is a loop rather than a single wait because one turnFreed can wake several waiters. The
    // first to resume sets m_busy before its next suspension, so the others find it set and wait
    // again.
    while (m_busy) {
        co_await qCoro(this, &JsonHttpClient::turnFreed);
        // The client may be destroyed while a caller waits; the guard keeps the coroutine away
        // from its members.
        if (!self) {
            co_return std::nullopt;
        }
    }
    m_busy = true;

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, m_userAgent);
    request.setRawHeader("Accept", "application/json");
    request.setTransferTimeout(static_cast<int>(m_timeout.count()));
    QNetworkReply* reply = m_manager->get(request);
    co_await qCoro(reply).waitForFinished();

    std::optional<QJsonDocument> result;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
        QJsonParseError error;
        QJsonDocument document = QJsonDocument::fromJson(reply->readAll(), &error);
        if (error.error == QJsonParseError::NoError) {
            result = std::move(document);
        }
    }
    reply->deleteLater();

    // The turn is handed on only while the client still exists, because otherwise its members are
    // gone.
    if (self) {
        m_busy = false;
        Q_EMIT turnFreed();
    }
    co_return result;
}

} // namespace quillo
