/*
 * Serves generated map tiles over loopback HTTP so the map tests need no network. onNewConnection
 * accepts sockets and tracks open connections. onReadyRead records each request head, counts it in
 * flight and marks its socket pending, then picks an answer from the override handler or the
 * pyramid and schedules it after that answer's delay. answer clears the mark and writes the reply.
 * The pending property is the state these paths share: whichever of answer or the hang-up handler
 * runs first takes the request out of flight, and the other sees the mark cleared and does
 * nothing.
 */
#include "support/tile_server.h"

#include "tests/support/http_request_head.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

namespace quillo::testing {

namespace {

// Dynamic socket property that is true from the moment a request is counted in flight until it is
// answered or given up. Both answer and the disconnect handler test it and clear it, so a request
// is not subtracted twice when the reply and the hang-up both happen.
const char* const kPending = "tilePending";

} // namespace

TileServer::TileServer(QObject* parent)
    : QObject(parent)
{
    // Port 0 lets the system choose a free port. The chosen port is kept in m_port because restart
    // needs it after stop, when serverPort reports 0.
    m_server.listen(QHostAddress::LocalHost, 0);
    m_port = m_server.serverPort();
    connect(&m_server, &QTcpServer::newConnection, this, &TileServer::onNewConnection);
}

QString TileServer::tileTemplate(const QString& layer) const
{
    return QStringLiteral("http://127.0.0.1:%1/%2/{z}/{x}/{y}.png").arg(m_port).arg(layer);
}

void TileServer::stop()
{
    // Only stops accepting connections; sockets already accepted are not closed here.
    m_server.close();
}

bool TileServer::restart()
{
    // False when the port could not be bound again, for example when something else took it
    // meanwhile.
    return m_server.listen(QHostAddress::LocalHost, m_port);
}

QColor TileServer::levelColor(int z)
{
    // The hue steps by 47 degrees per level, wrapping at 360, with fixed saturation and value.
    // Level 3 gives hue 141, and level 8 gives 376 % 360 = 16.
    return QColor::fromHsv((z * 47) % 360, 90, 235);
}

QByteArray TileServer::tilePng(const QString& layer, int z, int x, int y)
{
    QImage image(256, 256, QImage::Format_ARGB32);
    QPainter painter(&image);
    // A labels tile is transparent apart from a dark caption near the bottom, so it can lie over a
    // base tile without hiding it.
    if (layer == QLatin1StringView("labels")) {
        image.fill(Qt::transparent);
        painter.setPen(QColor(20, 20, 20));
        painter.drawText(QRect(0, 200, 256, 40), Qt::AlignCenter,
                         QStringLiteral("label %1/%2/%3").arg(z).arg(x).arg(y));
    } else if (layer == QLatin1StringView("stripes")) {
        // Diagonal stripes three pixels wide: a picture one pixel off in either direction differs almost everywhere.
        image.fill(levelColor(z));
        // The stripes are written straight into the pixels. (row + column) % 6 < 3 marks three of
        // every six diagonals: on row 0, columns 0–2 are striped and columns 3–5 are plain.
        const QColor stripe = levelColor(z).darker(130);
        for (int row = 0; row < 256; ++row) {
            // The cast holds because Format_ARGB32 stores one QRgb per pixel.
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
            for (int column = 0; column < 256; ++column) {
                if ((row + column) % 6 < 3) {
                    line[column] = stripe.rgba();
                }
            }
        }
        painter.setPen(QColor(20, 20, 20));
        painter.drawText(QRect(0, 0, 256, 256), Qt::AlignCenter, QStringLiteral("%1/%2/%3").arg(z).arg(x).arg(y));
    } else {
        // Every other layer name gets the level colour, a border and a caption that includes the
        // layer name.
        image.fill(levelColor(z));
        painter.setPen(QColor(255, 255, 255, 160));
        painter.drawRect(0, 0, 255, 255);
        painter.setPen(QColor(60, 60, 60));
        painter.drawText(QRect(0, 0, 256, 256), Qt::AlignCenter,
                         QStringLiteral("%1 %2/%3/%4").arg(layer).arg(z).arg(x).arg(y));
    }
    // The painter must be ended before the image is encoded, so that all drawing is in it.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

std::optional<TileServer::Response> TileServer::pyramidAnswer(const QString& path) const
{
    // Accepts only a word layer and three decimal numbers ending in .png. Anything else, such as a
    // query string or another extension, gets a 404.
    static const QRegularExpression pattern(QStringLiteral("^/(\\w+)/(\\d+)/(\\d+)/(\\d+)\\.png$"));
    const QRegularExpressionMatch match = pattern.match(path);
    if (!match.hasMatch()) {
        return Response{404, "not found", "text/plain"};
    }
    const int z = match.captured(2).toInt();
    const int x = match.captured(3).toInt();
    const int y = match.captured(4).toInt();
    // Refuses levels above 22 and columns or rows outside 0..2^z−1. At z = 3, x and y run 0..7, so
    // /base/3/8/0.png gets 404. The cap also keeps 1 << z within an int.
    if (z > 22 || x >= (1 << z) || y >= (1 << z)) {
        return Response{404, "not found", "text/plain"};
    }
    Response response;
    response.body = tilePng(match.captured(1), z, x, y);
    // setDelay applies only to pyramid answers; an override's answer carries its own delay.
    response.delay = m_delay;
    return response;
}

void TileServer::onNewConnection()
{
    // Drains every pending connection, because one newConnection signal can stand for several.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        ++m_connections;
        m_mostConnections = std::max(m_mostConnections, m_connections);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            --m_connections;
            if (socket->property(kPending).toBool()) {
                // The client hung up before the answer: it gave the request up.
                socket->setProperty(kPending, false);
                --m_inFlight;
                ++m_abandoned;
            }
            // deleteLater, because this runs inside the socket's own signal.
            socket->deleteLater();
        });
    }
}

void TileServer::onReadyRead(QTcpSocket* socket)
{
    // Without a complete head nothing is recorded or counted, and the next readyRead tries again.
    const std::optional<testsupport::HttpRequestHead> head = testsupport::takeRequestHead(socket);
    if (!head) {
        return;
    }
    Request request;
    request.path = QString::fromLatin1(head->target);
    request.userAgent = head->headers.value("user-agent");
    // Every request is logged, including those that will never be answered.
    m_requests.append(request);
    ++m_inFlight;
    m_mostInFlight = std::max(m_mostInFlight, m_inFlight);
    socket->setProperty(kPending, true);
    std::optional<Response> response = m_override ? m_override(request) : std::nullopt;
    if (!response) {
        // pyramidAnswer always returns a value, so the response is set from here on.
        response = pyramidAnswer(request.path);
    }
    if (response->neverAnswer) {
        // The request stays pending and in flight until the client hangs up, and is then counted
        // as abandoned.
        return;
    }
    // The socket may be deleted after a hang-up before the timer fires; the guard skips the answer
    // then. Even a zero delay defers the reply to the event loop.
    QPointer<QTcpSocket> guarded(socket);
    QTimer::singleShot(response->delay, this, [this, guarded, answer = *response] {
        if (guarded) {
            this->answer(guarded, answer);
        }
    });
}

void TileServer::answer(QTcpSocket* socket, const Response& response)
{
    // Skips a request that was already given up or answered.
    if (!socket->property(kPending).toBool()) {
        return;
    }
    socket->setProperty(kPending, false);
    --m_inFlight;
    // The reason phrase is "Status" whatever the code. Content-Length lets a keep-alive client
    // find where the body ends.
    const QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) +
                            " Status\r\nContent-Type: " + response.contentType +
                            "\r\nContent-Length: " + QByteArray::number(response.body.size()) +
                            "\r\nCache-Control: max-age=3600\r\nConnection: keep-alive\r\n\r\n";
    socket->write(head + response.body);
}

} // namespace quillo::testing
