/*
 * Tracks whether a status notifier host is registered with the watcher on the session bus. It asks
 * the watcher's property at once, asks again whenever the watcher service registers anew, and
 * listens for the watcher's host-registered signal. Every route ends in setHostRegistered, which
 * sets the flag and emits hostAppeared once; later answers change nothing. On a bus that is not
 * connected nothing is asked and the flag stays false.
 */
#include "app/gui/desktop_services/status_notifier_host_watch.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace quillo {
namespace {

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString watcherInterface = QStringLiteral("org.kde.StatusNotifierWatcher");

} // namespace

StatusNotifierHostWatch::StatusNotifierHostWatch(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
    if (!m_bus.isConnected()) {
        return;
    }
    // Followed from now on, so a host that registers between the question and its answer is not missed.
    m_bus.connect(watcherService, watcherPath, watcherInterface, QStringLiteral("StatusNotifierHostRegistered"), this,
                  SLOT(onHostRegistered()));
    // A watcher that starts (or starts again) later may have its host already.
    auto* service = new QDBusServiceWatcher(watcherService, m_bus, QDBusServiceWatcher::WatchForRegistration, this);
    connect(service, &QDBusServiceWatcher::serviceRegistered, this, &StatusNotifierHostWatch::askWatcher);
    askWatcher();
}

void StatusNotifierHostWatch::askWatcher()
{
    // Once a host is known, a restarted watcher need not be asked again.
    if (m_hostRegistered) {
        return;
    }
    QDBusMessage get = QDBusMessage::createMethodCall(
        watcherService, watcherPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << watcherInterface << QStringLiteral("IsStatusNotifierHostRegistered");
    auto* answer = new QDBusPendingCallWatcher(m_bus.asyncCall(get), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        // A failed call, an error reply or a value that is not true leaves the flag as it is; the
        // next start of the watcher service asks again.
        if (reply.isValid() && reply.value().variant().toBool()) {
            setHostRegistered();
        }
    });
}

void StatusNotifierHostWatch::onHostRegistered()
{
    setHostRegistered();
}

void StatusNotifierHostWatch::setHostRegistered()
{
    if (m_hostRegistered) {
        return;
    }
    m_hostRegistered = true;
    Q_EMIT hostAppeared();
}

} // namespace quillo
