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
    // A server that stops answering: with no bytes it never replies; otherwise it sends a 200 whose length
    // promises more than the bytes, then the bytes, and then nothing more. The connection stays open.
    void hang(const QString& path, const QByteArray& sentBeforeHanging = {});
    void clear();
    QStringList requestedPaths() const { return m_requested; }

private:
    struct Response {
        int status;
        QByteArray headers;
        QByteArray body;
        bool hangs = false;
    };
    void answer(QTcpSocket* socket);

    QTcpServer m_server;
    QHash<QString, Response> m_routes;
    QStringList m_requested;
};

// Google's repository manifest naming one platform-tools archive for Linux (and a decoy for macOS), with the
// checksum (SHA-1, hexadecimal), size and address given as they are to appear in it.
QByteArray platformToolsManifest(const QByteArray& size, const QByteArray& checksum, const QByteArray& url);

} // namespace quillo::testing
