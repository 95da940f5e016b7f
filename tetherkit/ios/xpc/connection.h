#pragma once
// A RemoteXPC connection over the two HTTP/2 streams of the service-discovery carrier: stream 1 carries requests
// and their answers (clientServer), stream 3 the second channel the initialisation opens (serverClient).
// The streams and the carrier belong to whoever built the connection; this object only refers to them.
#include "tetherkit/base/io.h"
#include "tetherkit/ios/xpc/codec.h"

namespace tetherkit::xpc {

class Connection {
public:
    Connection(base::Closer* connectionCloser, base::ReadWriter* clientServer, base::ReadWriter* serverClient)
        : m_connectionCloser(connectionCloser)
        , m_clientServer(clientServer)
        , m_serverClient(serverClient)
    {}

    // Reads one message and returns its body (an absent body as an empty dictionary).
    base::Result<Dictionary> receiveOnStream(base::Reader& stream);
    base::Error close();

    base::ReadWriter& clientServer() { return *m_clientServer; }
    base::ReadWriter& serverClient() { return *m_serverClient; }
    std::uint64_t msgId() const { return m_msgId; }

private:
    base::Closer* m_connectionCloser;
    base::ReadWriter* m_clientServer;
    base::ReadWriter* m_serverClient;
    std::uint64_t m_msgId = 1;
};

} // namespace tetherkit::xpc
