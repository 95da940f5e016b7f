#include "tetherkit/ios/device_connection.h"

#include "tetherkit/base/format.h"
#include "tetherkit/ios/golog/golog.h"

namespace tetherkit::ios {

namespace {

constexpr const char* kModule = "tetherkit";

// The shared body of send() for both stream kinds.
base::Error sendAll(base::ReadWriteCloser& stream, base::ByteView bytes, const std::string& name)
{
    base::IoResult r = stream.write(bytes);
    if (!r.err && r.n < bytes.size()) {
        r.err = base::Error::make("short write");
    }
    if (r.n < bytes.size()) {
        golog::Error("DeviceConnection failed writing all bytes", "module", kModule, "conn", name, "expected",
                     bytes.size(), "sent", r.n);
    }
    if (r.err) {
        golog::Error("Failed sending", "module", kModule, "conn", name, "error", r.err);
        stream.close();
        return r.err;
    }
    return {};
}

} // namespace

const base::Error& errUnimplemented()
{
    static const base::Error e = base::Error::make("unimplemented");
    return e;
}

DeviceConnection::DeviceConnection(std::unique_ptr<base::Socket> socket)
    : socket_(std::move(socket))
{}

DeviceConnection::~DeviceConnection() = default;

base::Result<std::unique_ptr<DeviceConnection>> DeviceConnection::connectToSocketAddress(std::string_view address)
{
    std::string full(address);
    if (full.size() > 3 && full.starts_with("/var")) {
        full = "unix://" + full;
    }
    std::size_t sep = full.find("://");
    if (sep == std::string::npos || full.find("://", sep + 3) != std::string::npos) {
        return {nullptr, base::Error::make("Needs scheme://address")};
    }
    auto dialled = base::Socket::dial(full.substr(0, sep), full.substr(sep + 3));
    if (dialled.err) {
        return {nullptr, dialled.err};
    }
    golog::Trace("Opening connection", "module", kModule);
    return {std::make_unique<DeviceConnection>(std::move(dialled.value)), {}};
}

base::IoResult DeviceConnection::read(std::span<std::uint8_t> into)
{
    return tls_ ? tls_->read(into) : socket_->read(into);
}

base::IoResult DeviceConnection::write(base::ByteView bytes)
{
    return tls_ ? tls_->write(bytes) : socket_->write(bytes);
}

base::Error DeviceConnection::close()
{
    golog::Trace("Closing connection", "module", kModule);
    if (tls_ && !socket_->closed()) {
        tls_->shutdown();
    }
    return socket_->close();
}

base::Error DeviceConnection::send(base::ByteView bytes)
{
    return sendAll(*this, bytes, socket_->description());
}

base::Error DeviceConnection::enableSessionSsl(const PairRecord& record)
{
    auto session = TlsSession::handshake(socket_->fd(), record);
    if (session.err) {
        return session.err;
    }
    tls_ = std::move(session.value);
    return {};
}

base::Error DeviceConnection::enableSessionSslHandshakeOnly(const PairRecord& record)
{
    // The service speaks plain text after the handshake; the TLS state is dropped without a closing alert.
    return TlsSession::handshake(socket_->fd(), record).err;
}

DeviceConnectionRWC::DeviceConnectionRWC(std::unique_ptr<base::ReadWriteCloser> stream)
    : stream_(std::move(stream))
{}

base::IoResult DeviceConnectionRWC::read(std::span<std::uint8_t> into)
{
    return stream_->read(into);
}
base::IoResult DeviceConnectionRWC::write(base::ByteView bytes)
{
    return stream_->write(bytes);
}
base::Error DeviceConnectionRWC::close()
{
    return stream_->close();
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
