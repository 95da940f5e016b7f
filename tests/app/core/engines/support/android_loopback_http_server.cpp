/*
 * Runs a loopback HTTP server whose responses come from a path table, one per connection. Each
 * socket's readyRead collects bytes until the headers are complete. answer then records the path
 * and either writes a closing response or, for a hanging route, writes at most a partial body and
 * leaves the connection open.
 */
#include "support/android_loopback_http_server.h"

#include <QTcpSocket>

namespace quillo::testing {

LoopbackHttpServer::LoopbackHttpServer()
{
    // Port 0 lets the system choose a free port; url() reads it back through serverPort().
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // The loop drains every pending connection, since one newConnection signal can stand for
        // several.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QUrl LoopbackHttpServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

void LoopbackHttpServer::serve(const QString& path, const QByteArray& body, int status, const QByteArray& extraHeaders)
{
    m_routes.insert(path, {status, extraHeaders, body});
}

void LoopbackHttpServer::hang(const QString& path, const QByteArray& sentBeforeHanging)
{
    m_routes.insert(path, {200, {}, sentBeforeHanging, true});
}

void LoopbackHttpServer::clear()
{
    m_routes.clear();
    m_requested.clear();
}

void LoopbackHttpServer::answer(QTcpSocket* socket)
{
    // Bytes collected so far are kept in a socket property, because headers can arrive over
    // several readyRead signals.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    // Nothing is sent until the blank line ending the headers arrives, and the answered flag keeps
    // each connection to a single response.
    if (!request.contains("\r\n\r\n") || socket->property("answered").toBool()) {
        return;
    }
    socket->setProperty("answered", true);
    const QList<QByteArray> requestLine = request.left(request.indexOf("\r\n")).split(' ');
    // The path is the second token of the request line, query included: "GET /a?x HTTP/1.1" gives
    // "/a?x".
    const QString path = requestLine.size() >= 2 ? QString::fromUtf8(requestLine[1]) : QString();
    m_requested.append(path);
    // Paths not in the table get a 404 with body "not found".
    const Response response = m_routes.value(path, {404, {}, "not found"});
    if (response.hangs) {
        if (!response.body.isEmpty()) {
            // The promised length always exceeds what is sent; for 10 bytes it is 10*4+1024 =
            // 1064.
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(response.body.size() * 4 + 1024) +
                          "\r\n\r\n" + response.body);
        }
        return;
    }
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n";
    reply += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    reply += "Connection: close\r\n" + response.headers + "\r\n";
    reply += response.body;
    socket->write(reply);
    // Closing after the write matches the Connection: close header.
    socket->disconnectFromHost();
}

QByteArray platformToolsManifest(const QByteArray& size, const QByteArray& checksum, const QByteArray& url)
{
    return "<?xml version=\"1.0\" ?><sdk:sdk-repository "
           "xmlns:sdk=\"http://schemas.android.com/sdk/android/repo/repository2/01\">"
           "<channel id=\"channel-0\">stable</channel>"
           "<remotePackage path=\"platform-tools\"><revision><major>35</major><minor>0</minor>"
           "<micro>2</micro></revision><channelRef ref=\"channel-0\"/><archives>"
           "<archive><complete><size>1</size><checksum>0000000000000000000000000000000000000000</checksum>"
           "<url>darwin.zip</url></complete><host-os>macosx</host-os></archive>"
           "<archive><complete><size>" +
           size + "</size><checksum>" + checksum + "</checksum><url>" + url +
           "</url></complete><host-os>linux</host-os></archive>"
           "</archives></remotePackage></sdk:sdk-repository>";
}

} // namespace quillo::testing
