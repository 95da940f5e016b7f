#pragma once
// The user's library: the favorite places, the history of places used and the saved routes, each the store's list
// published as it is kept, with the operations that change them; and the route's GPX export and import. A saved or
// imported route becomes the route being edited through the model (LibraryHost), which owns the route, the banner
// and the map.
#include "app/core/appmodel/platform_services.h"
#include "app/core/appmodel/published.h"
#include "app/core/model/geo.h"
#include "app/core/model/history_entry.h"
#include "app/core/model/modes.h"
#include "app/core/model/place.h"
#include "app/core/model/saved_route.h"
#include "app/core/model/store.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace quillo {

// What the library reads of the rest of the app and changes of it.
class LibraryHost {
public:
    virtual QDateTime currentTime() const = 0;
    virtual bool sessionLive() const = 0;
    virtual const QList<Place>& routeStops() const = 0;
    // The route's points as it would be followed: the road path when roads are chosen, else the stops.
    virtual QList<Coordinate> activeRouteCoordinates() const = 0;

    virtual void reportBanner(const std::optional<Banner>& banner) = 0;
    // The banner just shown goes after a while.
    virtual void askBannerDismiss() = 0;
    // The stops become the route being edited, shown in the route section.
    virtual void reportRouteLoaded(const QList<Place>& stops) = 0;

protected:
    ~LibraryHost() = default;
};

class PlaceLibrary final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<Place> favorites READ favorites NOTIFY favoritesChanged)
    Q_PROPERTY(QList<SavedRoute> savedRoutes READ savedRoutes NOTIFY savedRoutesChanged)
    Q_PROPERTY(QList<HistoryEntry> history READ history NOTIFY historyChanged)

public:
    // Without file panels nothing is exported or imported; without a pasteboard nothing is copied.
    PlaceLibrary(LibraryHost& host, Store& store, std::unique_ptr<FilePanels> filePanels,
                 std::unique_ptr<Pasteboard> pasteboard);
    ~PlaceLibrary() override;

    // The favorite places, as the store keeps them.
    const QList<Place>& favorites() const { return m_favorites(); }
    // The saved routes, newest first.
    const QList<SavedRoute>& savedRoutes() const { return m_savedRoutes(); }
    // The places used, newest first.
    const QList<HistoryEntry>& history() const { return m_history(); }

    bool isFavorite(const Place& place) const;
    void removeHistory(const HistoryEntry& entry);
    void clearHistory();
    void removeFavoritePlace(const Place& place);
    // Removes the place from the favorites when one lies at its spot, else adds it.
    void toggleFavoritePlace(const Place& place);
    void removeSavedRoute(const SavedRoute& route);
    void copyCoordinates(const Place& place);
    void saveCurrentRoute();
    void loadSavedRoute(const SavedRoute& route);
    // Without a name or points the export takes the route's.
    void exportGPX(const std::optional<QString>& name = std::nullopt,
                   const std::optional<QList<Coordinate>>& coordinates = std::nullopt);
    void importGPX();
    // The store's history gained a place.
    void reloadHistory() { m_history.set(m_store.history); }

Q_SIGNALS:
    void favoritesChanged();
    void savedRoutesChanged();
    void historyChanged();

private:
    friend class AppModelProbe; // tests force a published value to the state a view shows

    // An info banner that goes after a while.
    void showInfo(const QString& sentence);
    // Reads the chosen GPX file off the main thread, then makes its points the route.
    QCoro::Task<> runGPXImport(QString location);
    void refuseGPXImportDuringSession();

    LibraryHost& m_host;
    Store& m_store;
    std::unique_ptr<FilePanels> m_filePanels;
    std::unique_ptr<Pasteboard> m_pasteboard;
    // Imports started so far; only the newest one's file becomes the route.
    quint64 m_gpxImports = 0;

    Published<QList<Place>, PlaceLibrary> m_favorites{this, &PlaceLibrary::favoritesChanged, {}};
    Published<QList<SavedRoute>, PlaceLibrary> m_savedRoutes{this, &PlaceLibrary::savedRoutesChanged, {}};
    Published<QList<HistoryEntry>, PlaceLibrary> m_history{this, &PlaceLibrary::historyChanged, {}};
};

} // namespace quillo
