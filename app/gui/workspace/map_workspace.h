#pragma once
// The map half of the work area: the tile map with the model's route, stops, live marker and selection pin,
// and over it the search column, the style switch, the banner or route hint, the joystick pad, the
// live-session pill and the zoom column. It keeps only the camera and the search state; everything else it
// reads from the model and changes through it.
#include "app/gui/map/map_view.h"
#include "app/gui/map/tile_source.h"
#include "app/gui/workspace/map_search.h"

#include <QWidget>
#include <optional>

namespace quillo {

class PlaceSearchService;
class ReverseGeocodingService;

class AppModel;
class FloatingJoystickHUD;
class FloatingShadowLayer;
class LiveSessionPill;
class MapStyleSwitch;
class Pulse;
class RefreshCoalescer;
class RouteHint;
class SearchColumn;
class StatusBanner;
class Tween;
class ZoomColumn;

struct MapWorkspaceServices {
    TileTemplates tileTemplates = TileTemplates::defaults();
    MapViewOptions mapOptions;
    // Place search for the search column; none finds nothing (typed coordinates still work on Return).
    MapSearch::SearchFunction search;

    // The app's services: tile templates from the settings and environment, the disk cache in the user's cache
    // folder, a User-Agent naming the app and its website.
    static MapWorkspaceServices defaults();
};

// Place search through the geocoder over the app's search and reverse-geocoding services (which must outlive
// the pane).
MapSearch::SearchFunction geocoderSearch(PlaceSearchService& placeSearch, ReverseGeocodingService& reverse);

class MapWorkspace final : public QWidget {
    Q_OBJECT
public:
    explicit MapWorkspace(AppModel& model, QWidget* parent = nullptr,
                          MapWorkspaceServices services = MapWorkspaceServices::defaults());
    ~MapWorkspace() override;

    // Camera operations of the zoom column and the model's requests.
    void focusOnTarget();
    void zoom(double factor);
    void recenter();

    MapView* map() const { return m_map; }
    MapSearch& search() { return *m_search; }
    SearchColumn* searchColumn() const { return m_searchColumn; }
    MapStyleSwitch* styleSwitch() const { return m_styleSwitch; }
    StatusBanner* statusBanner() const { return m_banner; }
    RouteHint* routeHint() const { return m_routeHint; }
    FloatingJoystickHUD* joystickPad() const { return m_pad; }
    LiveSessionPill* liveSessionPill() const { return m_pill; }
    ZoomColumn* zoomColumn() const { return m_zoomColumn; }
    // The layer under the controls that paints their shadows.
    FloatingShadowLayer* shadowLayer() const { return m_shadows; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Set-up, in this order.
    void addControls(MapSearch::SearchFunction search);
    void castShadows();
    void addAnimations();
    void followModel();
    void followControlSizes();

    void scheduleRefresh();
    void refresh();
    // Places the controls over the map: the top row, the message slot under it and the bottom row.
    void relayout();
    int placeTopRow(int w);
    void placeMessageSlot(int w, int slotTop);
    void placeBottomRow(int w, int h);
    void placePill(int bottom, int leftEnd, const QRect& leftItem);
    void moveCamera(const MapRegion& region, const Curve& curve);
    void onMapClicked(QPointF point);
    void followLivePlace();
    void onFocusSearchRequest();
    // The route hint applies: route section, no banner, no session and fewer than two stops.
    bool hintWanted() const;
    void placeInSlot(QWidget* widget, const QRect& rest, qreal presence);

    AppModel& m_model;
    MapView* m_map = nullptr;
    FloatingShadowLayer* m_shadows = nullptr;
    MapSearch* m_search = nullptr;
    SearchColumn* m_searchColumn = nullptr;
    MapStyleSwitch* m_styleSwitch = nullptr;
    StatusBanner* m_banner = nullptr;
    RouteHint* m_routeHint = nullptr;
    FloatingJoystickHUD* m_pad = nullptr;
    LiveSessionPill* m_pill = nullptr;
    ZoomColumn* m_zoomColumn = nullptr;
    Pulse* m_halo = nullptr;
    // 0 without a banner, 1 with one: the banner slides in from above and fades as it changes.
    Tween* m_bannerPresence = nullptr;
    // The same for the route hint, which enters and leaves the slot the same way.
    Tween* m_hintPresence = nullptr;
    RefreshCoalescer* m_refresh;
    // Set while relayout() runs: it places the pill and the hint itself after any size it gives them.
    bool m_relayingOut = false;
    std::optional<MapRegion> m_initialRegion;
};

} // namespace quillo
