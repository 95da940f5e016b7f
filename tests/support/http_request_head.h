#pragma once
// Reads one HTTP/1.1 request head from a test server's socket. The servers stand in for web services and take GETs
// without a body, so one header block is one request.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTcpSocket>
#include <QVariant>
#include <optional>

namespace testsupport {

struct HttpRequestHead {
    QByteArray method;
    QByteArray target;                     // path and query as sent
    QHash<QByteArray, QByteArray> headers; // names lower-cased
};

// The next request head the socket has sent, or nullopt until a whole one has arrived. What is read and not yet
// taken waits on the socket for the next call.
inline std::optional<HttpRequestHead> takeRequestHead(QTcpSocket* socket)
{
    const char* const kBuffer = "buffer";
    const QByteArray buffer = socket->property(kBuffer).toByteArray() + socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        socket->setProperty(kBuffer, buffer);
        return std::nullopt;
    }
    socket->setProperty(kBuffer, buffer.mid(end + 4));
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    HttpRequestHead head;
    head.method = requestLine.value(0);
    head.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0) {
            head.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
    }
    return head;
}

} // namespace testsupport
