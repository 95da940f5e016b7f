#pragma once
// How a map fetches and keeps its tiles.
#include <QByteArray>
#include <QString>
#include <chrono>

namespace quillo {

struct MapViewOptions {
    QByteArray userAgent;
    QString diskCacheDirectory; // empty: memory only
    qint64 diskCacheBytes = 256LL * 1024 * 1024;
    qint64 memoryCacheBytes = 96LL * 1024 * 1024;
    int requestsPerHost = 2;
    qint64 maximumTileBytes = 2 * 1024 * 1024;
    std::chrono::milliseconds firstRetryDelay{2000};
    std::chrono::milliseconds tileTimeout{15000};
};

} // namespace quillo
