#pragma once
// GET requests that answer JSON, for one web service: at most one request in flight (later calls wait their
// turn), a User-Agent on every request, and a time-out. Every failure comes back as none, never as a throw.
#include <QCoroTask>
#include <QJsonDocument>
#include <QObject>
#include <QUrl>
#include <chrono>
#include <optional>

class QNetworkAccessManager;

namespace quillo {

class JsonHttpClient final : public QObject {
    Q_OBJECT
public:
    JsonHttpClient(QNetworkAccessManager* manager, QByteArray userAgent, std::chrono::milliseconds timeout,
                   QObject* parent = nullptr);

    // None on a network error, a time-out, a status other than 2xx or a body that is not JSON.
    QCoro::Task<std::optional<QJsonDocument>> getJson(QUrl url);

Q_SIGNALS:
    void turnFreed();

private:
    QNetworkAccessManager* m_manager;
    QByteArray m_userAgent;
    std::chrono::milliseconds m_timeout;
    bool m_busy = false;
};

} // namespace quillo
