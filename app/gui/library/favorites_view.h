#pragma once
// The Favorites page: favorite places and saved routes on two tabs under one header and one filter. Removing
// happens at once; the empty states lead to the map or the route planner.
#include "app/core/model/place.h"
#include "app/core/model/saved_route.h"

#include <QList>
#include <QWidget>

#include <memory>

namespace quillo {

class AbbreviatedDates;
class AppModel;
class EmptyLibraryCard;
class LibrarySearchField;
class NoMatchLine;
class PlaceCardRow;
class RefreshCoalescer;
class SavedRouteRow;
class TabPill;
template <typename Row, typename Entry>
class RowList;

class FavoritesView : public QWidget {
    Q_OBJECT
public:
    explicit FavoritesView(AppModel& model, QWidget* parent = nullptr);
    ~FavoritesView() override;

    int tab() const { return m_tab; }
    void setTab(int tab);

    LibrarySearchField* searchField() const { return m_search; }
    TabPill* placesTab() const { return m_placesTab; }
    TabPill* routesTab() const { return m_routesTab; }
    const QList<PlaceCardRow*>& placeRows() const;
    const QList<SavedRouteRow*>& routeRows() const;
    EmptyLibraryCard* emptyPlacesCard() const { return m_emptyPlaces; }
    EmptyLibraryCard* emptyRoutesCard() const { return m_emptyRoutes; }
    NoMatchLine* noMatchLine() const { return m_noMatch; }
    // Applies pending model changes now.
    void refreshNow();

private:
    void refresh();

    AppModel& m_model;
    int m_tab = 0;
    RefreshCoalescer* m_refresh;
    std::unique_ptr<AbbreviatedDates> m_dates;
    TabPill* m_placesTab;
    TabPill* m_routesTab;
    LibrarySearchField* m_search;
    EmptyLibraryCard* m_emptyPlaces;
    EmptyLibraryCard* m_emptyRoutes;
    NoMatchLine* m_noMatch;
    QWidget* m_placesBox;
    QWidget* m_routesBox;
    RowList<PlaceCardRow, Place>* m_places;
    RowList<SavedRouteRow, SavedRoute>* m_routes;
};

} // namespace quillo
