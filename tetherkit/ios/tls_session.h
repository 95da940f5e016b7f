#pragma once
// The lockdown session TLS client (OpenSSL): presents the pair record's host certificate and key, and accepts
// the phone only when the certificate it presents is byte-for-byte the pair record's DeviceCertificate. No host
// name is checked and no other authority is consulted: the pair record is the trust anchor.
//
// Used from one task at a time: OpenSSL connections must not be read and written from two threads at once.
#include "tetherkit/base/io.h"
#include "tetherkit/ios/pair_record.h"

#include <memory>

namespace tetherkit::ios {

class TlsSession {
public:
    ~TlsSession();
    TlsSession(const TlsSession&) = delete;
    TlsSession& operator=(const TlsSession&) = delete;

    // Runs the client handshake over a connected socket descriptor (which stays owned by the caller).
    static base::Result<std::unique_ptr<TlsSession>> handshake(int fd, const PairRecord& record);

    base::IoResult read(std::span<std::uint8_t> into);
    base::IoResult write(base::ByteView bytes);
    // Sends the closing alert once; the socket is closed by its owner.
    void shutdown();

private:
    struct State;
    explicit TlsSession(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

} // namespace tetherkit::ios
