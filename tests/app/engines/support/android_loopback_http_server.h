#pragma once
// A small HTTP/1.1 server on 127.0.0.1 (port chosen by the system) that answers GET requests from a table of
// paths and records what it was asked. For the platform-tools installer's tests.
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

namespace quillo::testing {

class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    LoopbackHttpServer();

    QUrl url(const QString& path) const;
    // Unknown paths get 404.
    void serve(const QString& path, const QByteArray& body, int status = 200, const QByteArray& extraHeaders = {});
    void clear();
    QStringList requestedPaths() const { return m_requested; }

private:
    struct Response {
        int status;
        QByteArray headers;
        QByteArray body;
    };
    void answer(QTcpSocket* socket);

    QTcpServer m_server;
    QHash<QString, Response> m_routes;
    QStringList m_requested;
};

} // namespace quillo::testing
