#pragma once
// A loopback HTTP server holding a generated tile pyramid: GET /<layer>/<z>/<x>/<y>.png answers a 256 px PNG
// whose colour tells its level and whose label tells its address (the layer "stripes" striped as well). A handler may
// replace any answer (a 404, a body that is no image, a huge body, a delay, no answer at all). It counts what a polite
// client must respect: requests in flight at once, open connections at once, and requests the client gave up before the
// answer.
#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

class QTcpSocket;

namespace quillo::testing {

class TileServer final : public QObject {
    Q_OBJECT
public:
    struct Request {
        QString path;
        QByteArray userAgent;
    };
    struct Response {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "image/png";
        std::chrono::milliseconds delay{0};
        bool neverAnswer = false;
    };
    // Returns an answer to use instead of the pyramid's, or nothing for the pyramid's own.
    using Override = std::function<std::optional<Response>(const Request&)>;

    explicit TileServer(QObject* parent = nullptr);

    // "http://127.0.0.1:<port>/<layer>/{z}/{x}/{y}.png"
    QString tileTemplate(const QString& layer = QStringLiteral("base")) const;
    quint16 port() const { return m_server.serverPort(); }
    void setOverride(Override handler) { m_override = std::move(handler); }
    void setDelay(std::chrono::milliseconds delay) { m_delay = delay; }
    // Stops listening (the client then sees refused connections) and listens again on the same port.
    void stop();
    bool restart();

    const QList<Request>& requests() const { return m_requests; }
    int mostInFlight() const { return m_mostInFlight; }
    int mostConnections() const { return m_mostConnections; }
    int abandoned() const { return m_abandoned; }
    int inFlight() const { return m_inFlight; }

    // The colour of a pyramid tile of this level, for pixel probes.
    static QColor levelColor(int z);
    static QByteArray tilePng(const QString& layer, int z, int x, int y);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Response& response);
    std::optional<Response> pyramidAnswer(const QString& path) const;

    QTcpServer m_server;
    quint16 m_port = 0;
    Override m_override;
    std::chrono::milliseconds m_delay{0};
    QList<Request> m_requests;
    int m_inFlight = 0;
    int m_mostInFlight = 0;
    int m_connections = 0;
    int m_mostConnections = 0;
    int m_abandoned = 0;
};

} // namespace quillo::testing
