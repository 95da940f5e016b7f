#pragma once
// Downloads tiles within the tile servers' usage policies: a descriptive User-Agent, at most a few requests
// per host at a time, nothing fetched that the view no longer needs, bodies capped in size, and a server that
// fails at the network level left alone for a growing pause before one probe asks again.
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <chrono>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace quillo {

class TileFetcher final : public QObject {
    Q_OBJECT
public:
    struct Options {
        QByteArray userAgent;
        int requestsPerHost = 2;
        qint64 maximumTileBytes = 2 * 1024 * 1024;
        std::chrono::milliseconds timeout{15000};
        std::chrono::milliseconds firstRetryDelay{2000};
        std::chrono::milliseconds longestRetryDelay{60000};
    };

    TileFetcher(QNetworkAccessManager* network, Options options, QObject* parent = nullptr);
    ~TileFetcher() override;

    // The tiles the view needs now, most important first. Requests for anything else are aborted and dropped
    // from the queue; tiles already known to be missing are not asked for again.
    void setWanted(const QList<QUrl>& urls);

    // True while a host that wanted tiles come from failed at the network level and waits for its retry. A host
    // failing for tiles no longer wanted (those of another style) says nothing about what the view shows.
    bool isFailing() const;
    int requestsInFlight() const { return static_cast<int>(m_replies.size()); }
    int abortedCount() const { return m_aborted; }
    bool isMissing(const QString& key) const { return m_missing.contains(key); }

Q_SIGNALS:
    void tileLoaded(const QString& key, const QImage& image);
    // A 404, a body that is not an image or one larger than the cap: drawn from other levels from now on.
    void tileMissing(const QString& key);
    void failingChanged(bool failing);

private:
    struct HostState {
        int inFlight = 0;
        bool failing = false;
        bool probeAllowed = false;
        std::chrono::milliseconds nextDelay{0};
        QTimer* retry = nullptr;
    };

    void pump();
    void start(const QUrl& url);
    void onFinished(QNetworkReply* reply);
    void markHostFailing(const QString& host);
    void markHostHealthy(const QString& host);
    void reportFailing();

    QNetworkAccessManager* m_network;
    Options m_options;
    QList<QUrl> m_wanted;
    QHash<QString, QPointer<QNetworkReply>> m_replies; // by key
    QHash<QString, HostState> m_hosts;
    QSet<QString> m_missing;
    bool m_failingReported = false;
    int m_aborted = 0;
};

} // namespace quillo
