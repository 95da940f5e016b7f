/*
 * Connects to a device service over a socket and gives it one byte-stream interface, whether the
 * traffic is plain or wrapped in TLS. DeviceConnection owns the socket and, once enableSessionSsl
 * succeeds, a TLS session that read() and write() then go through. DeviceConnectionRWC forwards to
 * any wrapped stream and refuses TLS. Both route send() through sendAll, which closes the stream
 * when a send fails.
 */
#include "tetherkit/ios/device_connection.h"

#include "tetherkit/base/format.h"
#include "tetherkit/ios/golog/golog.h"
#include "tetherkit/ios/log_module.h"

namespace tetherkit::ios {

namespace {

// The shared body of send() for both stream kinds.
base::Error sendAll(base::ReadWriteCloser& stream, base::ByteView bytes, const std::string& name)
{
    // Goes through the wrapper's own write(), so a DeviceConnection with TLS enabled sends through
    // its session.
    base::IoResult r = stream.write(bytes);
    // The Writer contract allows no short success, but one is still turned into a failure here so
    // it cannot pass unreported.
    if (!r.err && r.n < bytes.size()) {
        r.err = base::Error::make("short write");
    }
    if (r.n < bytes.size()) {
        golog::error("DeviceConnection failed writing all bytes", "module", kModule, "conn", name, "expected",
                     bytes.size(), "sent", r.n);
    }
    if (r.err) {
        golog::error("Failed sending", "module", kModule, "conn", name, "error", r.err);
        base::ignoreFailure(stream.close(), "the send already failed, and that failure is the one reported");
        return r.err;
    }
    return {};
}

} // namespace

const base::Error& errUnimplemented()
{
    // A function-local static is built once on first use, even with concurrent first calls, and
    // the same object is returned every time.
    static const base::Error e = base::Error::make("unimplemented");
    return e;
}

DeviceConnection::DeviceConnection(std::unique_ptr<base::Socket> socket)
    : m_socket(std::move(socket))
{}

DeviceConnection::~DeviceConnection() = default;

base::Result<std::unique_ptr<DeviceConnection>> DeviceConnection::connectToSocketAddress(std::string_view address)
{
    std::string full(address);
    // Bare paths under /var get a unix scheme, so "/var/run/x" dials network "unix" at address
    // "/var/run/x"; anything else must hold exactly one "://".
    if (full.size() > 3 && full.starts_with("/var")) {
        full = "unix://" + full;
    }
    std::size_t sep = full.find("://");
    if (sep == std::string::npos || full.find("://", sep + 3) != std::string::npos) {
        return {nullptr, base::Error::make("Needs scheme://address")};
    }
    // No timeout is given, so the connect waits as long as the system does.
    auto dialled = base::Socket::dial(full.substr(0, sep), full.substr(sep + 3));
    if (dialled.err) {
        return {nullptr, dialled.err};
    }
    golog::trace("Opening connection", "module", kModule);
    return {std::make_unique<DeviceConnection>(std::move(dialled.value)), {}};
}

base::IoResult DeviceConnection::read(std::span<std::uint8_t> into)
{
    return m_tls ? m_tls->read(into) : m_socket->read(into);
}

base::IoResult DeviceConnection::write(base::ByteView bytes)
{
    return m_tls ? m_tls->write(bytes) : m_socket->write(bytes);
}

base::Error DeviceConnection::close()
{
    golog::trace("Closing connection", "module", kModule);
    // The TLS shutdown is sent only while the socket is still open; the socket is closed either
    // way.
    if (m_tls && !m_socket->closed()) {
        m_tls->shutdown();
    }
    return m_socket->close();
}

base::Error DeviceConnection::send(base::ByteView bytes)
{
    return sendAll(*this, bytes, m_socket->description());
}

base::Error DeviceConnection::enableSessionSsl(const PairRecord& record)
{
    // On failure m_tls stays as it was, so traffic keeps its previous route.
    auto session = TlsSession::handshake(m_socket->fd(), record);
    if (session.err) {
        return session.err;
    }
    m_tls = std::move(session.value);
    return {};
}

base::Error DeviceConnection::enableSessionSslHandshakeOnly(const PairRecord& record)
{
    // The service speaks plain text after the handshake; the TLS state is dropped without a closing alert.
    return TlsSession::handshake(m_socket->fd(), record).err;
}

DeviceConnectionRWC::DeviceConnectionRWC(std::unique_ptr<base::ReadWriteCloser> stream)
    : m_stream(std::move(stream))
{}

base::IoResult DeviceConnectionRWC::read(std::span<std::uint8_t> into)
{
    return m_stream->read(into);
}
base::IoResult DeviceConnectionRWC::write(base::ByteView bytes)
{
    return m_stream->write(bytes);
}
base::Error DeviceConnectionRWC::close()
{
    return m_stream->close();
}
base::Error DeviceConnectionRWC::send(base::ByteView bytes)
{
    return sendAll(*this, bytes, "tunnel stream");
}
base::Error DeviceConnectionRWC::enableSessionSsl(const PairRecord&)
{
    return errUnimplemented();
}
base::Error DeviceConnectionRWC::enableSessionSslHandshakeOnly(const PairRecord&)
{
    return errUnimplemented();
}

} // namespace tetherkit::ios
