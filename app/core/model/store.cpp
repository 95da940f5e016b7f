#include "app/core/model/store.h"

#include "app/core/model/android_stops_owed.h"
#include "app/core/model/store_log.h"
#include "app/core/model/usable_state.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>

namespace quillo {

namespace {

constexpr double sameSpotDegrees = 0.00001;

} // namespace

QString Store::defaultBaseFolder()
{
    const QString location = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!location.isEmpty()) {
        return location;
    }
    return QDir::home().filePath(QStringLiteral(".local/share"));
}

QString Store::stateFilePath(const QString& baseFolder)
{
    return QDir(baseFolder).filePath(QStringLiteral("Quillo/state.json"));
}

Store::Store(const QString& baseFolder, std::function<QDateTime()> now)
    : m_now(std::move(now))
{
    const QDir base(baseFolder);
    base.mkpath(QStringLiteral("Quillo"));
    m_path = stateFilePath(baseFolder);
    m_file = std::make_unique<StateFileWriter>(m_path);
    const QString legacy = base.filePath(QStringLiteral("Tessel/state.json"));
    if (!QFileInfo::exists(m_path) && QFileInfo::exists(legacy)) {
        QFile::copy(legacy, m_path);
    }
    load();
}

void Store::load()
{
    const bool existed = QFileInfo::exists(m_path);
    QFile file(m_path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) {
        bytes = file.readAll();
        file.close();
    }
    std::optional<StoreSnapshot> decoded = StoreSnapshot::decode(bytes);
    if (decoded) {
        makeUsable(*decoded);
        adopt(*decoded);
        m_owedOnDisk = androidStopsOwed;
        return;
    }
    if (!existed) {
        save();
        return;
    }
    setAsideUnreadableFile(bytes);
}

void Store::setAsideUnreadableFile(const QByteArray& unreadable)
{
    // A file that is there but does not read is kept for the user, never silently replaced by defaults. The
    // defaults are written at once, so a legacy file it was copied from is not copied in again next launch.
    if (!moveUnreadableFileAside()) {
        qCWarning(storeLog).noquote()
            << QStringLiteral("Unreadable state file %1 could not be moved aside (%2); it stays as it is, and changes "
                              "stay in memory")
                   .arg(m_path, *m_unwritable);
        // Said here, once: no save is attempted, so none fails to tell it again.
        m_failure = m_unwritable;
        m_failureTold = true;
        return;
    }
    qCWarning(storeLog).noquote() << "Unreadable state file moved to" << m_setAsidePath
                                  << "- the saved places could not be read, and the app starts with its defaults";
    // A phone still on a test location gets its stop whatever else of the file is lost.
    androidStopsOwed = androidStopsOwedIn(unreadable);
    save();
}

void Store::adopt(const StoreSnapshot& snapshot)
{
    m_snapshot = snapshot;
    favorites = snapshot.favorites;
    savedRoutes = snapshot.savedRoutes.value_or(QList<SavedRoute>{});
    history = snapshot.history;
    onboardingVersion = snapshot.onboardingVersion.value_or(0);
    onboardingDone = onboardingVersion >= onboardingVersionInForce && snapshot.onboardingDone;
    androidStopsOwed = snapshot.androidStopsOwed.value_or(QStringList{});
    forEachPreference([&](auto field, auto member, const auto& initial) {
        this->*field = loadedPreference(snapshot.*member, initial);
    });
    if (length == SessionLength::eightHours) {
        length = SessionLength::fourHours;
    }
    customMinutes = std::clamp<qint64>(customMinutes, 0, 59);
}

bool Store::moveUnreadableFileAside()
{
    const QString stamp = m_now().toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = m_path + QStringLiteral(".unreadable-") + stamp;
    for (int attempt = 2; QFileInfo::exists(target); ++attempt) {
        target = m_path + QStringLiteral(".unreadable-") + stamp + QLatin1Char('-') + QString::number(attempt);
    }
    QFile file(m_path);
    if (file.rename(target) || (QFile::copy(m_path, target) && QFile::remove(m_path))) {
        m_setAsidePath = target;
        return true;
    }
    m_unwritable = file.errorString();
    return false;
}

std::optional<QByteArray> Store::document(QString& failure)
{
    m_snapshot.favorites = favorites;
    m_snapshot.savedRoutes = savedRoutes;
    m_snapshot.history = history;
    m_snapshot.onboardingDone = onboardingDone;
    m_snapshot.onboardingVersion = onboardingDone ? onboardingVersionInForce : onboardingVersion;
    // Left out while no phone is owed a stop, so such a file reads as before.
    m_snapshot.androidStopsOwed =
        androidStopsOwed.isEmpty() ? std::nullopt : std::optional<QStringList>(androidStopsOwed);
    forEachPreference([&](auto field, auto member, const auto&) { m_snapshot.*member = this->*field; });
    std::optional<QByteArray> bytes = m_writer.write(m_snapshot);
    if (!bytes) {
        qCWarning(storeLog) << "State not saved: it holds a value the state file cannot represent";
        failure = QStringLiteral("it holds a value the state file cannot represent");
        return std::nullopt;
    }
    if (m_unwritable) {
        failure = *m_unwritable; // said once at load
        return std::nullopt;
    }
    return bytes;
}

WriteFailure Store::write()
{
    const quint64 made = ++m_writesMade;
    QString why;
    const std::optional<QByteArray> bytes = document(why);
    const WriteFailure failure = bytes ? m_file->write(*bytes) : WriteFailure(why);
    noteWrite(made, failure, androidStopsOwed);
    return failure;
}

void Store::save()
{
    (void)write(); // told through onSaveFailure()
}

void Store::saveInBackground()
{
    const quint64 made = ++m_writesMade;
    QString why;
    std::optional<QByteArray> bytes = document(why);
    if (!bytes) {
        noteWrite(made, why, {});
        return;
    }
    // The outcome comes back to this thread; without an event loop nobody is there to hear it.
    std::function<void(const WriteFailure&)> written;
    if (QCoreApplication::instance()) {
        written = [this, made, owed = androidStopsOwed](const WriteFailure& failure) {
            QMetaObject::invokeMethod(
                m_outcomes.get(), [this, made, failure, owed] { noteWrite(made, failure, owed); },
                Qt::QueuedConnection);
        };
    }
    m_file->writeLater(std::move(*bytes), std::move(written));
}

void Store::noteWrite(quint64 write, const WriteFailure& failure, const QStringList& owedWritten)
{
    // A background write that ends after a later write was made says nothing of the file as it is now.
    if (write < m_lastWriteNoted || (m_unwritable && !failure)) {
        return;
    }
    m_lastWriteNoted = write;
    if (!failure) {
        m_failure.reset();
        m_failureTold = false;
        m_owedOnDisk = owedWritten;
        return;
    }
    m_failure = failure;
    if (!m_failureTold && m_failureListener && QCoreApplication::instance()) {
        QMetaObject::invokeMethod(
            m_outcomes.get(), [this] { tellFailure(); }, Qt::QueuedConnection);
    }
}

void Store::tellFailure()
{
    if (m_failure && !m_failureTold && m_failureListener) {
        m_failureTold = true;
        m_failureListener(*m_failure);
    }
}

void Store::onSaveFailure(std::function<void(const QString& why)> told)
{
    m_failureListener = std::move(told);
}

bool Store::sameSpot(const Place& a, const Place& b)
{
    return std::fabs(a.latitude - b.latitude) < sameSpotDegrees &&
           std::fabs(a.longitude - b.longitude) < sameSpotDegrees;
}

void Store::remember(const Place& place)
{
    history.removeIf([&](const HistoryEntry& entry) { return sameSpot(entry.place, place); });
    history.prepend(HistoryEntry{QUuid::createUuid(), place, m_now()});
    if (history.size() > historyLimit) {
        history.resize(historyLimit);
    }
    save();
}

void Store::saveFavorite(const Place& place)
{
    if (std::any_of(favorites.cbegin(), favorites.cend(), [&](const Place& f) { return sameSpot(f, place); })) {
        return;
    }
    favorites.prepend(place);
    save();
}

void Store::removeFavorite(const Place& place)
{
    favorites.removeIf([&](const Place& f) { return f.id == place.id || sameSpot(f, place); });
    save();
}

void Store::saveRoute(const SavedRoute& route)
{
    savedRoutes.prepend(route);
    if (savedRoutes.size() > savedRouteLimit) {
        savedRoutes.resize(savedRouteLimit);
    }
    save();
}

void Store::removeRoute(const SavedRoute& route)
{
    savedRoutes.removeIf([&](const SavedRoute& r) { return r.id == route.id; });
    save();
}

std::optional<QString> Store::oweAndroidStop(const QString& serial)
{
    const QStringList before = androidStopsOwed;
    const bool moved = addAndroidStopOwed(androidStopsOwed, serial);
    // Every write holds the whole list: the phone is owed on disk once a write that held it succeeded, and no write
    // made since (one that settled it, say) may still end. Its new place in the list is saved as any change is.
    if (m_lastWriteNoted == m_writesMade && m_owedOnDisk.contains(serial)) {
        if (moved) {
            save();
        }
        return std::nullopt;
    }
    const WriteFailure failure = write();
    if (failure) {
        // Nothing is sent to the phone, so it is owed nothing; a phone the trim dropped stays owed.
        androidStopsOwed = before;
    }
    return failure;
}

void Store::settleAndroidStop(const QString& serial)
{
    if (androidStopsOwed.removeAll(serial) > 0) {
        save();
    }
}

} // namespace quillo
