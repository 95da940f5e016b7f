#pragma once
// A small HTTP/1.1 server on 127.0.0.1 (port chosen by the system) that stands in for a web service in tests.
// Each GET is answered by a handler with a status, a body and an optional delay, or never answered at all.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>
#include <chrono>
#include <functional>

class QTcpSocket;

class LoopbackHttpServer final : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QUrl url;                              // path and query as sent
        QHash<QByteArray, QByteArray> headers; // names lower-cased
    };
    struct Response {
        int status = 200;
        QByteArray body;
        std::chrono::milliseconds delay{0};
        bool neverAnswer = false;
    };
    using Handler = std::function<Response(const Request&)>;

    explicit LoopbackHttpServer(Handler handler, QObject* parent = nullptr);

    QUrl baseUrl() const;
    const QList<Request>& requests() const { return m_requests; }
    // The largest number of requests that were received and not yet answered at one time.
    int mostInFlight() const { return m_mostInFlight; }

    // A body read from tests/fakes/http/.
    static QByteArray fixture(const char* name);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Response& response);

    QTcpServer m_server;
    Handler m_handler;
    QList<Request> m_requests;
    int m_inFlight = 0;
    int m_mostInFlight = 0;
};
