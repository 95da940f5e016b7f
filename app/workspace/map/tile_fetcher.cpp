/*
 * Downloads map tiles for a caller-supplied wanted list, limiting concurrent requests per host and
 * backing off hosts that fail at the network level. setWanted replaces the list, aborts replies no
 * longer wanted and calls pump, which starts whatever each host's limit and failure state allow.
 * onFinished classifies each ended reply by the stop reason set on it, emits tileLoaded or
 * tileMissing, and queues another pump. A failing host waits on a doubling retry timer and then
 * sends one probe; a normal answer clears its failure, and failingChanged reports only when the
 * overall state flips.
 */
#include "app/workspace/map/tile_fetcher.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <algorithm>

namespace quillo {

namespace {

// Why a reply was stopped by us, so its finished signal is read correctly.
const char* const kStopReason = "quilloStopReason";
// Stored as a reply property; a reply that ended on its own has none, which reads back as 0.
constexpr int kDropped = 1;
constexpr int kTooLarge = 2;

// Examples: 503 or 429 gives true; 404 gives false because the server answered; status 0 with a
// connection error gives true.
bool isNetworkLevelFailure(QNetworkReply* reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Server trouble and "slow down" answers pause the whole host; they say nothing about the tile.
    if (status >= 500 || status == 429 || status == 408) {
        return true;
    }
    if (status != 0) {
        return false; // the server answered: the tile itself is the problem
    }
    return reply->error() != QNetworkReply::NoError;
}

} // namespace

TileFetcher::TileFetcher(QNetworkAccessManager* network, Options options, QObject* parent)
    : QObject(parent)
    , network_(network)
    , options_(std::move(options))
{}

TileFetcher::~TileFetcher()
{
    // Disconnecting before abort keeps onFinished from running on a fetcher being destroyed; the
    // QPointer skips replies already deleted.
    for (const QPointer<QNetworkReply>& reply : std::as_const(replies_)) {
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
    // Drops invalid, known-missing and duplicate URLs while keeping the caller's order, which pump
    // follows.
    wanted_.clear();
    QSet<QString> keys;
    for (const QUrl& url : urls) {
        const QString key = url.toString();
        if (url.isValid() && !missing_.contains(key) && !keys.contains(key)) {
            keys.insert(key);
            wanted_.append(url);
        }
    }
    // Iterates a copy of the keys because abort can run onFinished at once, and that removes the
    // entry from replies_.
    const QList<QString> running = replies_.keys();
    for (const QString& key : running) {
        if (!keys.contains(key)) {
            QPointer<QNetworkReply> reply = replies_.value(key);
            if (reply) {
                reply->setProperty(kStopReason, kDropped);
                reply->abort(); // finished runs now and tidies up
            }
        }
    }
    pump();
}

bool TileFetcher::isFailing() const
{
    return std::any_of(hosts_.cbegin(), hosts_.cend(), [](const HostState& host) { return host.failing; });
}

void TileFetcher::pump()
{
    for (const QUrl& url : std::as_const(wanted_)) {
        const QString key = url.toString();
        if (replies_.contains(key)) {
            continue;
        }
        HostState& host = hosts_[url.host()];
        if (host.inFlight >= options_.requestsPerHost) {
            continue;
        }
        // While failing, a request starts only if the retry timer allowed a probe and nothing is
        // in flight; starting it uses up the permission.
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
    if (!options_.userAgent.isEmpty()) { // an empty value is refused with a warning for every tile
        request.setHeader(QNetworkRequest::UserAgentHeader, options_.userAgent);
    }
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
    request.setTransferTimeout(static_cast<int>(options_.timeout.count()));
    QNetworkReply* reply = network_->get(request);
    const QString key = url.toString();
    replies_.insert(key, reply);
    ++hosts_[url.host()].inFlight;
    const qint64 cap = options_.maximumTileBytes;
    // Rejects a tile early when its announced length exceeds the cap.
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, cap] {
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (announced > cap) {
            reply->setProperty(kStopReason, kTooLarge);
            reply->abort();
        }
    });
    // Also catches bodies that carry no length or exceed the announced one.
    connect(reply, &QNetworkReply::downloadProgress, this, [reply, cap](qint64 received, qint64) {
        if (received > cap && reply->isRunning()) {
            reply->setProperty(kStopReason, kTooLarge);
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onFinished(reply); });
}

void TileFetcher::onFinished(QNetworkReply* reply)
{
    // Deferred because this runs inside the reply's own finished signal.
    reply->deleteLater();
    const QString key = reply->url().toString();
    const QString hostName = reply->url().host();
    replies_.remove(key);
    HostState& host = hosts_[hostName];
    // Clamped so the count cannot go below zero.
    host.inFlight = std::max(0, host.inFlight - 1);
    const int stopReason = reply->property(kStopReason).toInt();

    if (stopReason == kDropped) {
        ++aborted_;
    } else if (stopReason == kTooLarge) {
        // Oversized tiles count as missing, so later setWanted calls filter them out.
        wanted_.removeAll(reply->url());
        missing_.insert(key);
        emit tileMissing(key);
    } else if (isNetworkLevelFailure(reply)) {
        markHostFailing(hostName);
    } else {
        markHostHealthy(hostName);
        wanted_.removeAll(reply->url()); // done either way: loaded, or known to be missing
        // An HTTP error such as 404 yields an empty body, so the image stays null and the tile is
        // reported missing.
        const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
        QImage image;
        if (body.size() <= options_.maximumTileBytes) {
            image.loadFromData(body);
        }
        if (image.isNull()) {
            missing_.insert(key);
            emit tileMissing(key);
        } else {
            emit tileLoaded(key, image);
        }
    }
    // Queue work is started from the event loop, never from inside an abort that setWanted is still running.
    QTimer::singleShot(0, this, &TileFetcher::pump);
}

void TileFetcher::markHostFailing(const QString& hostName)
{
    HostState& host = hosts_[hostName];
    // With a first delay of 2000 ms, repeated failures wait 2000, 4000, then 8000 ms, and so on up
    // to longestRetryDelay.
    host.nextDelay = host.failing ? std::min(host.nextDelay * 2, options_.longestRetryDelay) : options_.firstRetryDelay;
    host.failing = true;
    host.probeAllowed = false;
    // One single-shot timer per host, created on the first failure and restarted afterwards.
    if (!host.retry) {
        host.retry = new QTimer(this);
        host.retry->setSingleShot(true);
        connect(host.retry, &QTimer::timeout, this, [this, hostName] {
            hosts_[hostName].probeAllowed = true;
            pump();
        });
    }
    host.retry->start(host.nextDelay);
    reportFailing();
}

void TileFetcher::markHostHealthy(const QString& hostName)
{
    HostState& host = hosts_[hostName];
    if (!host.failing) {
        return;
    }
    // Resetting the delay makes the next failure start again at firstRetryDelay.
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
    // Emits only when the state across all hosts changes, not on every host update.
    if (failing != failingReported_) {
        failingReported_ = failing;
        emit failingChanged(failing);
    }
}

} // namespace quillo
