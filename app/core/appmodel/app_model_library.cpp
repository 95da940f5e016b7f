// Places, library and GPX operations.
#include "app/core/appmodel/app_model.h"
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
    // The promise is shared with the worker, so it stays alive until the worker finishes with it.
    auto promise = std::make_shared<QPromise<QList<Place>>>();
    QFutureWatcher<QList<Place>> watcher;
    watcher.setFuture(promise->future());
    // The future is started before the worker is queued, so it is already running before any
    // result is added.
    promise->start();
    QThreadPool::globalInstance()->start([promise, location] {
        promise->addResult(GPXParser::parse(location));
        promise->finish();
    });
    // The watcher reports the end through a posted event, never from within setFuture(), so the connection made
    // here cannot miss it.
    co_await qCoro(&watcher, &QFutureWatcherBase::finished);
    // This is the single result the worker added: the parsed places, possibly fewer than two,
    // which the caller checks.
    co_return watcher.result();
}

bool isLibrarySection(AppSection section)
{
    // These are the sections the library shows; the operations below that move to a place leave
    // them for the change section.
    return section == AppSection::favorites || section == AppSection::history || section == AppSection::settings;
}

// Writes the whole text or nothing: the old file stays when any step fails.
std::optional<QString> writeTextAtomically(const QString& path, const QString& text)
{
    // QSaveFile writes to a temporary file and replaces path only on commit().
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    const QByteArray bytes = text.toUtf8();
    // A short write counts as a failure; cancelWriting() discards the temporary file, so the old
    // file is never replaced.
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

// The pin goes in at once under the picked title; the geocoded name follows later, and only if the
// selection is still this place.
void AppModel::pick(const Coordinate& coordinate)
{
    const Place picked = Place::picked(coordinate);
    m_selected.set(picked);
    detach(nameSelectionByGeocoding(picked), "naming the selection");
}

// The place is taken by value, so the coroutine keeps its own copy across the await.
QCoro::Task<> AppModel::nameSelectionByGeocoding(Place place)
{
    QPointer<AppModel> self(this);
    const std::optional<PlaceNames> names = co_await namesFor(place.coordinate());
    // Another place chosen meanwhile keeps its own name.
    if (!self || !names || !selected() || selected()->id != place.id) {
        co_return;
    }
    place.title = names->title;
    place.subtitle = names->subtitle;
    m_selected.set(place);
}

void AppModel::requestSearchFocus()
{
    if (isLibrarySection(section())) {
        m_section.set(AppSection::change);
    }
    m_focusSearch.set(true);
}

void AppModel::select(const Place& place, bool moveMap)
{
    m_selected.set(place);
    if (!moveMap) {
        return;
    }
    if (isLibrarySection(section())) {
        m_section.set(AppSection::change);
    }
    // mapFocus is a counter: each increment is a new request to move the map, even to the same
    // place twice.
    m_mapFocus.set(mapFocus() + 1);
}

void AppModel::use(const Place& place)
{
    m_selected.set(place);
    m_section.set(AppSection::change);
    m_mapFocus.set(mapFocus() + 1);
}

bool AppModel::isFavorite(const Place& place) const
{
    // The test compares latitude and longitude only, through isNearFavorite; the place's id plays
    // no part.
    return isNearFavorite(favorites(), place.latitude, place.longitude);
}

void AppModel::removeHistory(const HistoryEntry& entry)
{
    // Entries are removed by id; the store is saved before the published list is replaced with the
    // store's copy.
    m_store.history.removeIf([&](const HistoryEntry& kept) { return kept.id == entry.id; });
    m_store.save();
    m_history.set(m_store.history);
}

void AppModel::clearHistory()
{
    m_store.history.clear();
    m_store.save();
    m_history.set({});
}

void AppModel::removeFavoritePlace(const Place& place)
{
    m_store.removeFavorite(place);
    m_favorites.set(m_store.favorites);
}

void AppModel::toggleFavoritePlace(const Place& place)
{
    // Toggling uses the same coordinate test as isFavorite, so two toggles in a row add and then
    // remove the place.
    if (isFavorite(place)) {
        m_store.removeFavorite(place);
    } else {
        m_store.saveFavorite(place);
    }
    m_favorites.set(m_store.favorites);
}

void AppModel::removeSavedRoute(const SavedRoute& route)
{
    m_store.removeRoute(route);
    m_savedRoutes.set(m_store.savedRoutes);
}

void AppModel::copyCoordinates(const Place& place)
{
    const QString text = coordinateText(place.latitude, place.longitude);
    if (m_pasteboard) {
        m_pasteboard->setText(text);
    }
    m_banner.set(Banner::info(QStringLiteral("Copied ") + text));
    scheduleBannerDismiss();
}

void AppModel::saveCurrentRoute()
{
    // A route needs at least two stops; with fewer, nothing is saved and no banner shows.
    if (routeStops().size() < 2) {
        return;
    }
    const QString name = savedRouteName(routeStops());
    m_store.saveRoute(SavedRoute{QUuid::createUuid(), name, routeStops(), currentTime()});
    m_savedRoutes.set(m_store.savedRoutes);
    m_banner.set(Banner::info(QStringLiteral("Saved route \u201C") + name + QStringLiteral("\u201D.")));
    scheduleBannerDismiss();
}

void AppModel::loadSavedRoute(const SavedRoute& route)
{
    // Loading is refused while a session is live, and a banner shows instead of any change.
    if (session()) {
        m_banner.set(Banner::info(QStringLiteral("Restore the active session before loading another route.")));
        scheduleBannerDismiss();
        return;
    }
    m_routeShape.set(shapeForStopCount(route.stops.size()));
    m_routeStops.set(route.stops);
    // An empty saved route leaves nothing selected.
    m_selected.set(route.stops.isEmpty() ? std::nullopt : std::optional<Place>(route.stops.front()));
    m_section.set(AppSection::route);
    m_mapFocus.set(mapFocus() + 1);
    recalculateRoadRoute();
}

void AppModel::exportGPX(const std::optional<QString>& name, const std::optional<QList<Coordinate>>& coordinates)
{
    // Explicit coordinates win; otherwise the active route is exported, and fewer than two points
    // never reach the file panel.
    const QList<Coordinate> points = coordinates ? *coordinates : activeRouteCoordinates();
    if (points.size() < 2) {
        m_banner.set(Banner::info(QStringLiteral("Add at least two waypoints before exporting GPX.")));
        scheduleBannerDismiss();
        return;
    }
    const QString baseName = gpxExportBaseName(name, routeStops());
    if (!m_filePanels) {
        return;
    }
    const std::optional<QString> location =
        m_filePanels->chooseSaveLocation(kExportTitle, gpxSuggestedFileName(baseName));
    // No location, or an empty one, ends the export with no banner.
    if (!location || location->isEmpty()) {
        return;
    }
    if (const auto error = writeTextAtomically(*location, GPXExporter::generate(baseName, points))) {
        // The failure banner is not scheduled for dismissal, so it stays until it is closed.
        m_banner.set(Banner::failed(QStringLiteral("Could not export GPX file: ") + *error));
        return;
    }
    m_banner.set(Banner::info(QStringLiteral("Exported ") + QFileInfo(*location).fileName() + QStringLiteral(".")));
    scheduleBannerDismiss();
}

void AppModel::importGPX()
{
    if (session()) {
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
    if (session()) {
        refuseGPXImportDuringSession();
        return;
    }
    // The import is detached: the file is read in the background and the result is applied later
    // in runGPXImport.
    detach(runGPXImport(*location), "the GPX import");
}

void AppModel::refuseGPXImportDuringSession()
{
    m_banner.set(Banner::info(QStringLiteral("Restore the active session before importing a GPX route.")));
    scheduleBannerDismiss();
}

QCoro::Task<> AppModel::runGPXImport(QString location)
{
    QPointer<AppModel> self(this);
    // The newest import wins: a file chosen while another is still being read replaces it.
    const quint64 ticket = ++m_gpxImports;
    const QList<Place> places = co_await readGPXInTheBackground(location);
    if (!self || ticket != m_gpxImports) {
        co_return;
    }
    // A session may have started while the file was read.
    if (session()) {
        refuseGPXImportDuringSession();
        co_return;
    }
    // One point cannot make a route: fewer than two shows a failure banner and leaves the current
    // route alone.
    if (places.size() < 2) {
        m_banner.set(Banner::failed(QStringLiteral("No valid route points found in that GPX file.")));
        scheduleBannerDismiss();
        co_return;
    }
    // These are the same steps as loadSavedRoute, except that the first point is always selected,
    // since there are at least two.
    m_routeShape.set(shapeForStopCount(places.size()));
    m_routeStops.set(places);
    m_selected.set(places.front());
    m_section.set(AppSection::route);
    m_mapFocus.set(mapFocus() + 1);
    recalculateRoadRoute();
    m_banner.set(Banner::info(QStringLiteral("Imported ") + QString::number(places.size()) +
                              QStringLiteral(" waypoints from ") + QFileInfo(location).fileName() +
                              QStringLiteral(".")));
    scheduleBannerDismiss();
}

} // namespace quillo
