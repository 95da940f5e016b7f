#include "app/gui/map/tls_warm_up.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QSslConfiguration>
#include <QThreadPool>

#include <memory>

namespace quillo {

void readyTlsOffThread(QObject* context, std::function<void()> ready)
{
    // The watcher belongs to the context, so it and its call go with it; the promise lives as long as the task.
    auto* watcher = new QFutureWatcher<void>(context);
    QObject::connect(watcher, &QFutureWatcher<void>::finished, context, [watcher, ready = std::move(ready)] {
        watcher->deleteLater();
        ready();
    });
    auto promise = std::make_shared<QPromise<void>>();
    watcher->setFuture(promise->future());
    promise->start();
    // The application waits for the global pool's tasks as it ends, so none outlives the libraries it uses.
    QThreadPool::globalInstance()->start([promise] {
        (void)QSslConfiguration::defaultConfiguration();
        promise->finish();
    });
}

} // namespace quillo
