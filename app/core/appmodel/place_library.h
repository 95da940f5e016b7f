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

// The values the library publishes, one line each (see published.h).
#define QUILLO_LIBRARY_VALUES(X)                                                                                       \
    X(favorites, Favorites, QList<Place>, {}, readOnly)                                                                \
    X(savedRoutes, SavedRoutes, QList<SavedRoute>, {}, readOnly)                                                       \
    X(history, History, QList<HistoryEntry>, {}, readOnly)
// The operations the model offers the views as they are, one line each (see published.h); an export without a name
// or points takes the route's.
#define QUILLO_LIBRARY_OPERATIONS(X)                                                                                   \
    X(removeHistory, (const HistoryEntry& entry), (entry))                                                             \
    X(clearHistory, (), ())                                                                                            \
    X(removeFavoritePlace, (const Place& place), (place))                                                              \
    X(toggleFavoritePlace, (const Place& place), (place))                                                              \
    X(removeSavedRoute, (const SavedRoute& route), (route))                                                            \
    X(copyCoordinates, (const Place& place), (place))                                                                  \
    X(saveCurrentRoute, (), ())                                                                                        \
    X(loadSavedRoute, (const SavedRoute& route), (route))                                                              \
    X(exportGPX,                                                                                                       \
      (const std::optional<QString>& name = std::nullopt,                                                              \
       const std::optional<QList<Coordinate>>& coordinates = std::nullopt),                                            \
      (name, coordinates))                                                                                             \
    X(importGPX, (), ())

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

public:
    // Without file panels nothing is exported or imported; without a pasteboard nothing is copied.
    PlaceLibrary(LibraryHost& host, Store& store, std::unique_ptr<FilePanels> filePanels,
                 std::unique_ptr<Pasteboard> pasteboard);
    ~PlaceLibrary() override;

    QUILLO_LIBRARY_VALUES(QUILLO_PUBLISHED_GETTER)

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
    void exportGPX(const std::optional<QString>& name, const std::optional<QList<Coordinate>>& coordinates);
    void importGPX();
    // The store's history gained a place.
    void reloadHistory() { m_history.set(m_store.history); }

Q_SIGNALS:
    QUILLO_LIBRARY_VALUES(QUILLO_PUBLISHED_SIGNAL)

private:
    friend class AppModelProbe; // tests force a published value to the state a view shows
    using Self = PlaceLibrary;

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

    QUILLO_LIBRARY_VALUES(QUILLO_PUBLISHED_MEMBER)
};

} // namespace quillo
