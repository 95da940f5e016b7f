/*
 * Wraps a connected socket in an OpenSSL client session for lockdown. handshake builds a fresh
 * context with the pair record's host identity, replaces certificate-chain checking with
 * verifyPinned against the record's DeviceCertificate, and runs SSL_connect. The resulting State
 * owns the context, the pinned certificate and the connection together, so the pointer handed to
 * the verify callback lives as long as the context. read, write and shutdown then use that
 * connection, clearing the OpenSSL error queue before each call so that opensslErrors describes
 * only that call, and running under SigpipeGuard.
 */
#include "tetherkit/ios/tls_session.h"

#include "tetherkit/base/format.h"
#include "tetherkit/ios/golog/golog.h"
#include "tetherkit/ios/log_module.h"

#include <csignal>
#include <ctime>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace tetherkit::ios {

namespace {

struct CtxFree {
    void operator()(SSL_CTX* p) const { SSL_CTX_free(p); }
};
struct SslFree {
    void operator()(SSL* p) const { SSL_free(p); }
};
struct X509Free {
    void operator()(X509* p) const { X509_free(p); }
};
struct KeyFree {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};

// Returns null when the bytes hold no PEM certificate or the memory buffer cannot be created. Only
// the first certificate in the text is read.
std::unique_ptr<X509, X509Free> readCertificate(base::ByteView pem)
{
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    X509* cert = bio ? PEM_read_bio_X509(bio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bio);
    return std::unique_ptr<X509, X509Free>(cert);
}

std::unique_ptr<EVP_PKEY, KeyFree> readKey(base::ByteView pem)
{
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    // No passphrase callback: pair-record keys are stored unencrypted, and no prompt may ever appear.
    EVP_PKEY* key = bio ? PEM_read_bio_PrivateKey(
                              bio, nullptr, [](char*, int, int, void*) { return 0; }, nullptr)
                        : nullptr;
    BIO_free(bio);
    return std::unique_ptr<EVP_PKEY, KeyFree>(key);
}

// Drains this thread's OpenSSL error queue, oldest first, joined with "; ". Returns an empty
// string when nothing was queued.
std::string opensslErrors()
{
    std::string out;
    while (unsigned long code = ERR_get_error()) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        if (!out.empty()) {
            out += "; ";
        }
        out += buffer;
    }
    return out;
}

// The whole chain check: the leaf must be the pinned certificate.
int verifyPinned(X509_STORE_CTX* store, void* pinned)
{
    // Only the leaf certificate is compared; the chain, expiry and host name are never looked at.
    // A null pinned certificate (an unreadable DeviceCertificate) rejects every phone.
    X509* presented = X509_STORE_CTX_get0_cert(store);
    auto* expected = static_cast<X509*>(pinned);
    if (presented && expected && X509_cmp(presented, expected) == 0) {
        return 1;
    }
    // handshake() looks for this code to report a certificate mismatch.
    X509_STORE_CTX_set_error(store, X509_V_ERR_CERT_REJECTED);
    return 0;
}

// OpenSSL writes to the socket with write(2): a peer that has gone would raise SIGPIPE and end the process.
// The signal is blocked for this thread while OpenSSL runs, and one it raised is taken off the pending set.
class SigpipeGuard {
public:
    SigpipeGuard()
    {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_previous);
        sigset_t pending;
        sigpending(&pending);
        // Records whether a SIGPIPE was already pending, so the destructor removes only one raised
        // while the guard was held.
        m_pendingBefore = sigismember(&pending, SIGPIPE) == 1;
    }
    ~SigpipeGuard()
    {
        if (!m_pendingBefore) {
            sigset_t pending;
            sigpending(&pending);
            if (sigismember(&pending, SIGPIPE) == 1) {
                timespec zero{};
                // The signal is taken while still blocked; restoring the mask first would deliver
                // it and end the process.
                sigtimedwait(&m_pipe, nullptr, &zero);
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }
    SigpipeGuard(const SigpipeGuard&) = delete;
    SigpipeGuard& operator=(const SigpipeGuard&) = delete;

private:
    sigset_t m_pipe;
    sigset_t m_previous;
    bool m_pendingBefore = false;
};

} // namespace

struct TlsSession::State {
    std::unique_ptr<SSL_CTX, CtxFree> ctx;
    std::unique_ptr<X509, X509Free> pinned;
    std::unique_ptr<SSL, SslFree> ssl;
    bool shutDown = false;
};

TlsSession::TlsSession(std::unique_ptr<State> state)
    : m_state(std::move(state))
{}
TlsSession::~TlsSession() = default;

base::Result<std::unique_ptr<TlsSession>> TlsSession::handshake(int fd, const PairRecord& record)
{
    // Without this, stale errors from earlier calls on this thread would be reported as this
    // handshake's.
    ERR_clear_error();
    auto state = std::make_unique<State>();
    state->ctx.reset(SSL_CTX_new(TLS_client_method()));
    if (!state->ctx) {
        return {nullptr, base::Error::make("tls: could not create context: " + opensslErrors())};
    }
    // Refuses any protocol version below TLS 1.2.
    SSL_CTX_set_min_proto_version(state->ctx.get(), TLS1_2_VERSION);

    auto cert = readCertificate(record.HostCertificate);
    auto key = readKey(record.HostPrivateKey);
    base::Error identityError;
    if (!cert) {
        identityError = base::Error::make("tls: failed to find any PEM data in certificate input");
    } else if (!key) {
        identityError = base::Error::make("tls: failed to find any PEM data in key input");
    } else if (SSL_CTX_use_certificate(state->ctx.get(), cert.get()) != 1 ||
               SSL_CTX_use_PrivateKey(state->ctx.get(), key.get()) != 1 ||
               SSL_CTX_check_private_key(state->ctx.get()) != 1) {
        ERR_clear_error(); // the OpenSSL queue could name key material details; the plain reason is enough
        identityError = base::Error::make("tls: private key does not match public key");
    }
    if (identityError) {
        golog::error("Error SSL", "module", kModule, "err", identityError);
        return {nullptr, identityError};
    }

    // Read after the identity checks. A missing or unreadable DeviceCertificate leaves this null,
    // which verifyPinned treats as a mismatch.
    state->pinned = readCertificate(record.DeviceCertificate);
    // With SSL_VERIFY_PEER, the handshake fails whenever the callback returns 0.
    SSL_CTX_set_verify(state->ctx.get(), SSL_VERIFY_PEER, nullptr);
    SSL_CTX_set_cert_verify_callback(state->ctx.get(), verifyPinned, state->pinned.get());

    state->ssl.reset(SSL_new(state->ctx.get()));
    // SSL_set_fd does not take ownership of the descriptor, so freeing the connection leaves the
    // socket open for the caller.
    if (!state->ssl || SSL_set_fd(state->ssl.get(), fd) != 1) {
        return {nullptr, base::Error::make("tls: could not create connection: " + opensslErrors())};
    }
    int rc = 0;
    {
        SigpipeGuard guard;
        rc = SSL_connect(state->ssl.get());
    }
    if (rc != 1) {
        // The verify result separates a pinning mismatch from transport or protocol failures.
        long verify = SSL_get_verify_result(state->ssl.get());
        base::Error err;
        if (verify == X509_V_ERR_CERT_REJECTED) {
            err = base::Error::make("tls: the phone's certificate is not the pair record's device certificate");
        } else {
            std::string detail = opensslErrors();
            if (detail.empty()) {
                // With no queued error, SSL_ERROR_SYSCALL means the socket closed or failed during
                // the handshake.
                detail = SSL_get_error(state->ssl.get(), rc) == SSL_ERROR_SYSCALL ? "connection closed during handshake"
                                                                                  : "handshake failed";
            }
            err = base::Error::make("tls: " + detail);
        }
        golog::info("Handshake error", "module", kModule, "err", err);
        return {nullptr, err};
    }
    golog::trace("enable session ssl", "module", kModule);
    return {std::unique_ptr<TlsSession>(new TlsSession(std::move(state))), {}};
}

base::IoResult TlsSession::read(std::span<std::uint8_t> into)
{
    if (into.empty()) {
        return {};
    }
    SigpipeGuard guard; // a read may answer the peer (alerts, key updates)
    for (;;) {
        ERR_clear_error();
        int n =
            SSL_read(m_state->ssl.get(), into.data(), static_cast<int>(std::min<std::size_t>(into.size(), 1 << 30)));
        if (n > 0) {
            return {static_cast<std::size_t>(n), {}};
        }
        int code = SSL_get_error(m_state->ssl.get(), n);
        // A close alert from the phone is a clean end of stream.
        if (code == SSL_ERROR_ZERO_RETURN) {
            return {0, base::errEOF()};
        }
        // The call is retried until it returns data or fails some other way.
        if (code == SSL_ERROR_WANT_READ || code == SSL_ERROR_WANT_WRITE) {
            continue;
        }
        // After shutdown(), any further failure is reported as a closed session rather than with
        // the OpenSSL reason.
        if (m_state->shutDown) {
            return {0, base::errorf("tls: read: %w", base::errClosed())};
        }
        // The peer dropped the socket without a close alert; this is also treated as end of
        // stream.
        if (code == SSL_ERROR_SYSCALL && ERR_peek_error() == 0) {
            return {0, base::errEOF()};
        }
        return {0, base::Error::make("tls: read: " + opensslErrors())};
    }
}

base::IoResult TlsSession::write(base::ByteView bytes)
{
    SigpipeGuard guard;
    std::size_t done = 0;
    // SSL_write_ex may send only part of the buffer, so the loop runs until every byte is sent. On
    // failure, the count already sent is returned with the error.
    while (done < bytes.size()) {
        if (m_state->shutDown) {
            return {done, base::errorf("tls: write: %w", base::errClosed())};
        }
        ERR_clear_error();
        std::size_t written = 0;
        int rc = SSL_write_ex(m_state->ssl.get(), bytes.data() + done, bytes.size() - done, &written);
        if (rc != 1) {
            int code = SSL_get_error(m_state->ssl.get(), rc);
            if (code == SSL_ERROR_WANT_READ || code == SSL_ERROR_WANT_WRITE) {
                continue;
            }
            std::string detail = opensslErrors();
            return {done,
                    base::Error::make("tls: write: " + (detail.empty() ? std::string("connection closed") : detail))};
        }
        done += written;
    }
    return {done, {}};
}

void TlsSession::shutdown()
{
    if (!m_state->shutDown) {
        // Set before sending, so later read and write calls report the session as closed even if
        // the alert fails.
        m_state->shutDown = true;
        SigpipeGuard guard;
        ERR_clear_error();
        // A single call sends the close alert without waiting for the phone's reply; its result
        // and any queued errors are discarded.
        SSL_shutdown(m_state->ssl.get());
        ERR_clear_error();
    }
}

} // namespace tetherkit::ios
