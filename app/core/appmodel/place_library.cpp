// The library's lists, and the route's GPX export and import.
#include "app/core/appmodel/place_library.h"
#include "app/core/appmodel/detached_task.h"

#include <QCoroSignal>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QPromise>
#include <QSaveFile>
#include <QThreadPool>

#include <memory>

#include "app/core/appmodel/library_rules.h"
#include "app/core/appmodel/route_stops.h"
#include "app/core/model/gpx_exporter.h"
#include "app/core/model/gpx_parser.h"
#include "app/core/model/store.h"

namespace quillo {

namespace {

const QString kExportTitle = QStringLiteral("Export GPX Route");
const QString kImportTitle = QStringLiteral("Import GPX Route");

// Reads the file on a worker thread: a long track takes seconds to read, and the window stays responsive. The
// result always arrives on a later turn of the event loop, even when the worker is done before the caller awaits it,
// so an import never changes the model inside the call that started it.
QCoro::Task<QList<Place>> readGPXInTheBackground(QString location)
{
    auto promise = std::make_shared<QPromise<QList<Place>>>();
    QFutureWatcher<QList<Place>> watcher;
    watcher.setFuture(promise->future());
    promise->start();
    QThreadPool::globalInstance()->start([promise, location] {
        promise->addResult(GPXParser::parse(location));
        promise->finish();
    });
    // The watcher reports the end through a posted event, never from within setFuture(), so the connection made
    // here cannot miss it.
    co_await qCoro(&watcher, &QFutureWatcherBase::finished);
    co_return watcher.result();
}

// Writes the whole text or nothing: the old file stays when any step fails.
std::optional<QString> writeTextAtomically(const QString& path, const QString& text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit()) {
        return file.errorString();
    }
    return std::nullopt;
}

} // namespace

PlaceLibrary::PlaceLibrary(LibraryHost& host, Store& store, std::unique_ptr<FilePanels> filePanels,
                           std::unique_ptr<Pasteboard> pasteboard)
    : m_host(host)
    , m_store(store)
    , m_filePanels(std::move(filePanels))
    , m_pasteboard(std::move(pasteboard))
{
    // The lists are copies of the store's.
    m_favorites.set(store.favorites);
    m_savedRoutes.set(store.savedRoutes);
    m_history.set(store.history);
}

PlaceLibrary::~PlaceLibrary() = default;

void PlaceLibrary::showInfo(const QString& sentence)
{
    m_host.reportBanner(Banner::info(sentence));
    m_host.askBannerDismiss();
}

bool PlaceLibrary::isFavorite(const Place& place) const
{
    return isNearFavorite(favorites(), place.latitude, place.longitude);
}

void PlaceLibrary::removeHistory(const HistoryEntry& entry)
{
    m_store.history.removeIf([&](const HistoryEntry& kept) { return kept.id == entry.id; });
    m_store.save();
    m_history.set(m_store.history);
}

void PlaceLibrary::clearHistory()
{
    m_store.history.clear();
    m_store.save();
    m_history.set({});
}

void PlaceLibrary::removeFavoritePlace(const Place& place)
{
    m_store.removeFavorite(place);
    m_favorites.set(m_store.favorites);
}

void PlaceLibrary::toggleFavoritePlace(const Place& place)
{
    if (isFavorite(place)) {
        m_store.removeFavorite(place);
    } else {
        m_store.saveFavorite(place);
    }
    m_favorites.set(m_store.favorites);
}

void PlaceLibrary::removeSavedRoute(const SavedRoute& route)
{
    m_store.removeRoute(route);
    m_savedRoutes.set(m_store.savedRoutes);
}

void PlaceLibrary::copyCoordinates(const Place& place)
{
    const QString text = coordinateText(place.latitude, place.longitude);
    if (m_pasteboard) {
        m_pasteboard->setText(text);
    }
    showInfo(QStringLiteral("Copied ") + text);
}

void PlaceLibrary::saveCurrentRoute()
{
    const QList<Place>& stops = m_host.routeStops();
    if (stops.size() < 2) {
        return;
    }
    const QString name = savedRouteName(stops);
    m_store.saveRoute(SavedRoute{QUuid::createUuid(), name, stops, m_host.currentTime()});
    m_savedRoutes.set(m_store.savedRoutes);
    showInfo(QStringLiteral("Saved route \u201C") + name + QStringLiteral("\u201D."));
}

void PlaceLibrary::loadSavedRoute(const SavedRoute& route)
{
    if (m_host.sessionLive()) {
        showInfo(QStringLiteral("Restore the active session before loading another route."));
        return;
    }
    m_host.reportRouteLoaded(route.stops);
}

void PlaceLibrary::exportGPX(const std::optional<QString>& name, const std::optional<QList<Coordinate>>& coordinates)
{
    const QList<Coordinate> points = coordinates ? *coordinates : m_host.activeRouteCoordinates();
    if (points.size() < 2) {
        showInfo(QStringLiteral("Add at least two waypoints before exporting GPX."));
        return;
    }
    const QString baseName = gpxExportBaseName(name, m_host.routeStops());
    if (!m_filePanels) {
        return;
    }
    const std::optional<QString> location =
        m_filePanels->chooseSaveLocation(kExportTitle, gpxSuggestedFileName(baseName));
    if (!location || location->isEmpty()) {
        return;
    }
    if (const auto error = writeTextAtomically(*location, GPXExporter::generate(baseName, points))) {
        m_host.reportBanner(Banner::failed(QStringLiteral("Could not export GPX file: ") + *error));
        return;
    }
    showInfo(QStringLiteral("Exported ") + QFileInfo(*location).fileName() + QStringLiteral("."));
}

void PlaceLibrary::importGPX()
{
    if (m_host.sessionLive()) {
        refuseGPXImportDuringSession();
        return;
    }
    if (!m_filePanels) {
        return;
    }
    const std::optional<QString> location = m_filePanels->chooseOpenLocation(kImportTitle);
    if (!location || location->isEmpty()) {
        return;
    }
    // The modal panel ran its own event loop: a session may have started (a resume) while it was open.
    if (m_host.sessionLive()) {
        refuseGPXImportDuringSession();
        return;
    }
    detach(runGPXImport(*location), "the GPX import");
}

void PlaceLibrary::refuseGPXImportDuringSession()
{
    showInfo(QStringLiteral("Restore the active session before importing a GPX route."));
}

QCoro::Task<> PlaceLibrary::runGPXImport(QString location)
{
    QPointer<PlaceLibrary> self(this);
    // The newest import wins: a file chosen while another is still being read replaces it.
    const quint64 ticket = ++m_gpxImports;
    const QList<Place> places = co_await readGPXInTheBackground(location);
    if (!self || ticket != m_gpxImports) {
        co_return;
    }
    // A session may have started while the file was read.
    if (m_host.sessionLive()) {
        refuseGPXImportDuringSession();
        co_return;
    }
    if (places.size() < 2) {
        m_host.reportBanner(Banner::failed(QStringLiteral("No valid route points found in that GPX file.")));
        m_host.askBannerDismiss();
        co_return;
    }
    m_host.reportRouteLoaded(places);
    showInfo(QStringLiteral("Imported ") + QString::number(places.size()) + QStringLiteral(" waypoints from ") +
             QFileInfo(location).fileName() + QStringLiteral("."));
}

} // namespace quillo
