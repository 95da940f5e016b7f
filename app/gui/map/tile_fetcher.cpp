/*
 * Downloads tile images, keeping a wanted list, the running replies keyed by URL string, the keys
 * known to be missing, and state per host. setWanted replaces the wanted list, aborts replies no
 * longer wanted and calls pump, which starts requests up to a limit per host. onFinished sorts
 * each ended reply into dropped, too large, host failure, or an answer that emits tileLoaded or
 * tileMissing, then queues pump again. A host failing at the network level gets a growing pause,
 * after which one probe may go out. failingChanged reports when the hosts of wanted URLs start or
 * stop failing.
 */
#include "app/gui/map/tile_fetcher.h"

#include "app/gui/map/retry_pause.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <algorithm>

namespace quillo {

namespace {

// Why a reply was stopped by us, so its finished signal is read correctly.
const char* const kStopReason = "quilloStopReason";
// Stored as a property on the reply. A reply without it ended by itself and reads as 0.
constexpr int kDropped = 1;
constexpr int kTooLarge = 2;

bool isNetworkLevelFailure(QNetworkReply* reply)
{
    // Without an HTTP response the attribute is absent and reads as 0.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Server trouble and "slow down" answers pause the whole host; they say nothing about the tile.
    if (status >= 500 || status == 429 || status == 408) {
        return true;
    }
    if (status != 0) {
        return false; // the server answered: the tile itself is the problem
    }
    // With no status, any error (a transfer timeout, a refused connection) counts against the
    // host.
    return reply->error() != QNetworkReply::NoError;
}

} // namespace

TileFetcher::TileFetcher(QNetworkAccessManager* network, Options options, QObject* parent)
    : QObject(parent)
    , m_network(network)
    , m_options(std::move(options))
{}

TileFetcher::~TileFetcher()
{
    // Marked and disconnected before the abort, so the finished signal it raises never reaches
    // onFinished.
    for (const QPointer<QNetworkReply>& reply : std::as_const(m_replies)) {
        if (reply) {
            reply->setProperty(kStopReason, kDropped);
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
        }
    }
}

void TileFetcher::setWanted(const QList<QUrl>& urls)
{
    // Rebuilt from scratch, skipping invalid URLs, duplicates and keys known to be missing, so a
    // missing tile is never asked for again.
    m_wanted.clear();
    QSet<QString> keys;
    for (const QUrl& url : urls) {
        const QString key = url.toString();
        if (url.isValid() && !m_missing.contains(key) && !keys.contains(key)) {
            keys.insert(key);
            m_wanted.append(url);
        }
    }
    const QList<QString> running = m_replies.keys();
    for (const QString& key : running) {
        // Aborted with the dropped reason, so onFinished counts it instead of blaming the host.
        if (!keys.contains(key)) {
            QPointer<QNetworkReply> reply = m_replies.value(key);
            if (reply) {
                reply->setProperty(kStopReason, kDropped);
                reply->abort(); // finished runs now and tidies up
            }
        }
    }
    pump();
    // After pump, since the new wanted list decides which hosts count in isFailing.
    reportFailing();
}

bool TileFetcher::isFailing() const
{
    // Only hosts of wanted URLs count, so a failing host nothing wants any more does not keep the
    // map offline.
    return std::any_of(m_wanted.cbegin(), m_wanted.cend(), [this](const QUrl& url) {
        const auto host = m_hosts.constFind(url.host());
        return host != m_hosts.cend() && host->failing;
    });
}

void TileFetcher::pump()
{
    for (const QUrl& url : std::as_const(m_wanted)) {
        const QString key = url.toString();
        if (m_replies.contains(key)) {
            continue;
        }
        // operator[] creates a host's state on its first request.
        HostState& host = m_hosts[url.host()];
        if (host.inFlight >= m_options.requestsPerHost) {
            continue;
        }
        if (host.failing) {
            // One probe after each pause; the rest wait until it answers.
            if (!host.probeAllowed || host.inFlight > 0) {
                continue;
            }
            host.probeAllowed = false;
        }
        start(url);
    }
}

void TileFetcher::start(const QUrl& url)
{
    QNetworkRequest request(url);
    if (!m_options.userAgent.isEmpty()) { // an empty value is refused with a warning for every tile
        request.setHeader(QNetworkRequest::UserAgentHeader, m_options.userAgent);
    }
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
    // Milliseconds from the options, narrowed to the int Qt takes.
    request.setTransferTimeout(static_cast<int>(m_options.timeout.count()));
    QNetworkReply* reply = m_network->get(request);
    const QString key = url.toString();
    m_replies.insert(key, reply);
    ++m_hosts[url.host()].inFlight;
    const qint64 cap = m_options.maximumTileBytes;
    // An early refusal when the announced length is over the cap. A reply without the header reads
    // 0 here and is caught by the progress check below.
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, cap] {
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (announced > cap) {
            reply->setProperty(kStopReason, kTooLarge);
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [reply, cap](qint64 received, qint64) {
        // Catches bodies longer than announced or announced not at all. isRunning keeps a reply
        // that has already ended from being aborted again.
        if (received > cap && reply->isRunning()) {
            reply->setProperty(kStopReason, kTooLarge);
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onFinished(reply); });
}

void TileFetcher::onFinished(QNetworkReply* reply)
{
    // Deleted only once control returns to the event loop, so the reply stays readable through
    // this function.
    reply->deleteLater();
    const QString key = reply->url().toString();
    const QString hostName = reply->url().host();
    m_replies.remove(key);
    HostState& host = m_hosts[hostName];
    host.inFlight = std::max(0, host.inFlight - 1);
    const int stopReason = reply->property(kStopReason).toInt();

    // Stop reasons are read first: an aborted reply also carries an error, which would otherwise
    // be taken for a host failure.
    if (stopReason == kDropped) {
        ++m_aborted;
    } else if (stopReason == kTooLarge) {
        m_wanted.removeAll(reply->url());
        m_missing.insert(key);
        Q_EMIT tileMissing(key);
    } else if (isNetworkLevelFailure(reply)) {
        // The URL stays wanted, so the probe after the host's pause asks for it again.
        markHostFailing(hostName);
    } else {
        markHostHealthy(hostName);
        m_wanted.removeAll(reply->url()); // done either way: loaded, or known to be missing
        // An HTTP error answer, such as a 404, gives an empty body, a null image and a missing
        // tile.
        const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
        QImage image;
        if (body.size() <= m_options.maximumTileBytes) {
            image.loadFromData(body);
        }
        if (image.isNull()) {
            m_missing.insert(key);
            Q_EMIT tileMissing(key);
        } else {
            Q_EMIT tileLoaded(key, image);
        }
    }
    // Queue work is started from the event loop, never from inside an abort that setWanted is still running.
    QTimer::singleShot(0, this, &TileFetcher::pump);
}

void TileFetcher::markHostFailing(const QString& hostName)
{
    HostState& host = m_hosts[hostName];
    // A first failure gets firstRetryDelay; each further one while failing doubles the last pause,
    // up to longestRetryDelay, e.g. 2000, 4000, 8000 ms.
    host.nextDelay =
        nextRetryPause(host.failing, host.nextDelay, {m_options.firstRetryDelay, m_options.longestRetryDelay});
    host.failing = true;
    host.probeAllowed = false;
    // One single-shot timer per host, made on the first failure and owned by the fetcher. start()
    // replaces any pause still running.
    if (!host.retry) {
        host.retry = new QTimer(this);
        host.retry->setSingleShot(true);
        connect(host.retry, &QTimer::timeout, this, [this, hostName] {
            // Looked up again instead of keeping a reference, since inserting into a QHash may
            // move its entries.
            m_hosts[hostName].probeAllowed = true;
            pump();
        });
    }
    host.retry->start(host.nextDelay);
    reportFailing();
}

void TileFetcher::markHostHealthy(const QString& hostName)
{
    HostState& host = m_hosts[hostName];
    // A healthy answer from a host not failing changes nothing and emits nothing.
    if (!host.failing) {
        return;
    }
    host.failing = false;
    host.nextDelay = std::chrono::milliseconds(0);
    if (host.retry) {
        host.retry->stop();
    }
    reportFailing();
}

void TileFetcher::reportFailing()
{
    const bool failing = isFailing();
    // Emitted only when the state flips, so repeated failures while already offline stay silent.
    if (failing != m_failingReported) {
        m_failingReported = failing;
        Q_EMIT failingChanged(failing);
    }
}

} // namespace quillo
