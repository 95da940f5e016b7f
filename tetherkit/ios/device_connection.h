#pragma once
// The streams every device-facing layer reads and writes through.
//
//   DeviceConnectionInterface   read/write/close (base::ReadWriteCloser) plus:
//     send(bytes)               writes all bytes in one call or fails; on failure logs, closes the stream and
//                               returns the error (a short write is never success)
//     enableSessionSsl(record)  switches the stream to the lockdown session TLS (later I/O goes through TLS)
//     enableSessionSslHandshakeOnly(record)  runs the TLS handshake, then keeps using the plain socket
//   DeviceConnection            over a socket (usbmuxd, lockdown); can switch to TLS
//   DeviceConnectionRWC         over any byte stream (the tunnel's TCP stream); TLS fails with "unimplemented"
//
// A DTX reader thread may read while other threads send: sends are serialised by the socket. Over TLS a
// connection must be used by one task at a time.
#include "tetherkit/base/io.h"
#include "tetherkit/base/socket.h"
#include "tetherkit/ios/pair_record.h"
#include "tetherkit/ios/tls_session.h"

#include <memory>

namespace tetherkit::ios {

class DeviceConnectionInterface : public base::ReadWriteCloser {
public:
    virtual base::Error send(base::ByteView bytes) = 0;
    virtual base::Error enableSessionSsl(const PairRecord& record) = 0;
    virtual base::Error enableSessionSslHandshakeOnly(const PairRecord& record) = 0;
    base::Reader& reader() { return *this; }
    base::Writer& writer() { return *this; }
};

class DeviceConnection final : public DeviceConnectionInterface {
public:
    explicit DeviceConnection(std::unique_ptr<base::Socket> socket);
    ~DeviceConnection() override;

    // Dials "scheme://address" ("unix:///var/run/usbmuxd", "tcp://127.0.0.1:27015"); an address longer than 3
    // bytes beginning with "/var" is taken as a Unix path. Other shapes fail with "Needs scheme://address".
    static base::Result<std::unique_ptr<DeviceConnection>> connectToSocketAddress(std::string_view address);

    base::IoResult read(std::span<std::uint8_t> into) override;
    base::IoResult write(base::ByteView bytes) override;
    base::Error close() override;
    base::Error send(base::ByteView bytes) override;
    base::Error enableSessionSsl(const PairRecord& record) override;
    base::Error enableSessionSslHandshakeOnly(const PairRecord& record) override;

    bool tlsActive() const { return m_tls != nullptr; }
    base::Socket& socket() { return *m_socket; }

private:
    std::unique_ptr<base::Socket> m_socket; // the plain socket (kept under TLS)
    std::unique_ptr<TlsSession> m_tls;      // set once the session switched to TLS
};

class DeviceConnectionRWC final : public DeviceConnectionInterface {
public:
    explicit DeviceConnectionRWC(std::unique_ptr<base::ReadWriteCloser> stream);

    base::IoResult read(std::span<std::uint8_t> into) override;
    base::IoResult write(base::ByteView bytes) override;
    base::Error close() override;
    base::Error send(base::ByteView bytes) override;
    base::Error enableSessionSsl(const PairRecord& record) override;
    base::Error enableSessionSslHandshakeOnly(const PairRecord& record) override;

private:
    std::unique_ptr<base::ReadWriteCloser> m_stream;
};

// "unimplemented", the failure of TLS asked of a tunnel stream.
const base::Error& errUnimplemented();

} // namespace tetherkit::ios
