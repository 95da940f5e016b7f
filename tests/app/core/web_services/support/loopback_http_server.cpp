/*
 * Runs a test HTTP server on Qt sockets. The constructor listens on localhost, onNewConnection
 * adopts each pending socket, and onReadyRead takes one request head, records it, counts it as in
 * flight and asks the handler for a Response. answer writes that response after its delay and
 * lowers the in-flight count. A response with neverAnswer set is never written, so its request
 * stays counted in m_inFlight.
 */
#include "loopback_http_server.h"

#include "tests/support/http_request_head.h"

#include <QFile>
#include <QTcpSocket>
#include <QTimer>

LoopbackHttpServer::LoopbackHttpServer(Handler handler, QObject* parent)
    : QObject(parent)
    , m_handler(std::move(handler))
{
    // Port 0 lets the system pick a free port, which baseUrl reads back, so parallel tests never
    // clash over a fixed port.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::onNewConnection);
}

QUrl LoopbackHttpServer::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

QByteArray LoopbackHttpServer::fixture(const char* name)
{
    QFile file(QStringLiteral(QUILLO_FAKES_DIR "/http/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("missing fixture %s", name);
    }
    return file.readAll();
}

void LoopbackHttpServer::onNewConnection()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        // deleteLater is used because the socket emits this signal itself and must not be
        // destroyed inside its own emission.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void LoopbackHttpServer::onReadyRead(QTcpSocket* socket)
{
    const std::optional<testsupport::HttpRequestHead> head = testsupport::takeRequestHead(socket);
    // Without a head nothing is recorded or counted, and the handler is not called.
    if (!head) {
        return;
    }
    Request request;
    request.method = head->method;
    request.url = QUrl::fromEncoded(head->target);
    request.headers = head->headers;
    m_requests.append(request);
    ++m_inFlight;
    m_mostInFlight = std::max(m_mostInFlight, m_inFlight);
    const Response response = m_handler(request);
    if (response.neverAnswer) {
        return;
    }
    // Passing the socket as the timer's context drops the reply if the socket is destroyed before
    // the delay ends.
    QTimer::singleShot(response.delay, socket, [this, socket, response] { answer(socket, response); });
}

void LoopbackHttpServer::answer(QTcpSocket* socket, const Response& response)
{
    --m_inFlight;
    // Content-Length matches the body so a keep-alive client knows where this response ends and
    // can reuse the connection.
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n" + "Content-Type: application/json\r\n" +
        "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n" + "Connection: keep-alive\r\n\r\n";
    socket->write(head + response.body);
}
