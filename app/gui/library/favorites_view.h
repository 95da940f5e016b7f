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
class EmptyLibraryCard;
class LibrarySearchField;
class NoMatchLine;
class PlaceCardRow;
class PlaceChoice;
class PlaceLibrary;
class RefreshCoalescer;
class RouteEditor;
class SavedRouteRow;
class TabPill;
template <typename Row, typename Entry>
class RowList;

class FavoritesView : public QWidget {
    Q_OBJECT
public:
    // Shows the library's favorites and saved routes; a place is used through the place choice, which also opens
    // the sections the empty states lead to, and added to the route being edited.
    FavoritesView(PlaceLibrary& library, PlaceChoice& placeChoice, RouteEditor& routeEditor, QWidget* parent = nullptr);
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
    void layOutPage();
    void makeLists();
    void refresh();

    PlaceLibrary& m_library;
    PlaceChoice& m_placeChoice;
    RouteEditor& m_routeEditor;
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
