/*
 * Serves HTTP to tests on a loopback port. Each connection's bytes are buffered until a full
 * header block arrives; that block is parsed into a Request, recorded, and passed to the test's
 * handler. The handler's Response is written back after its delay, or never. Counts of requests in
 * flight, and the largest such count, let tests check how many requests overlapped. Response
 * bodies can come from fixture files in the fakes directory.
 */
#include "loopback_http_server.h"

#include <QFile>
#include <QTcpSocket>
#include <QTimer>

LoopbackHttpServer::LoopbackHttpServer(Handler handler, QObject* parent)
    : QObject(parent)
    , m_handler(std::move(handler))
{
    // Port 0 lets the system pick a free port, so baseUrl must read the real one back from the
    // server.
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
        // qFatal stops the whole run, so a missing fixture cannot pass as an empty body.
        qFatal("missing fixture %s", name);
    }
    return file.readAll();
}

void LoopbackHttpServer::onNewConnection()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        // Parenting to the server frees any socket still open when the server goes.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void LoopbackHttpServer::onReadyRead(QTcpSocket* socket)
{
    // Requests here are GETs without a body: one header block per request.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    // A request may arrive across several readyRead calls; bytes before the blank line wait in the
    // socket's "buffer" property.
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        socket->setProperty("buffer", buffer);
        return;
    }
    // Bytes past this header block stay buffered for the connection's next request.
    socket->setProperty("buffer", buffer.mid(end + 4));
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    // Lines were split on '\n', so trimming drops the '\r'; "GET /a?b=1 HTTP/1.1" gives method
    // "GET" and URL "/a?b=1".
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    Request request;
    request.method = requestLine.value(0);
    request.url = QUrl::fromEncoded(requestLine.value(1));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0) {
            // Header names are lowercased so tests can look them up in one case.
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
    }
    m_requests.append(request);
    ++m_inFlight;
    m_mostInFlight = std::max(m_mostInFlight, m_inFlight);
    const Response response = m_handler(request);
    // A request left unanswered stays counted in flight.
    if (response.neverAnswer) {
        return;
    }
    // With the socket as context, the answer is dropped if the socket is deleted before the delay
    // ends.
    QTimer::singleShot(response.delay, socket, [this, socket, response] { answer(socket, response); });
}

void LoopbackHttpServer::answer(QTcpSocket* socket, const Response& response)
{
    --m_inFlight;
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n" + "Content-Type: application/json\r\n" +
        "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n" + "Connection: keep-alive\r\n\r\n";
    socket->write(head + response.body);
}
