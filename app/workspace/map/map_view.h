#pragma once
// The interactive raster-tile map: pans with a drag, zooms with the wheel, a pinch, the keyboard or the
// camera calls below, and paints tiles, the route line and annotations in one pass. It knows nothing of the
// app: the pane feeds it regions, annotations and a style, and listens for clicks and ended movements.
#include "app/workspace/map/camera_motion.h"
#include "app/workspace/map/map_annotation.h"
#include "app/workspace/map/map_camera.h"
#include "app/workspace/map/tile_pixmap_cache.h"
#include "app/workspace/map/tile_source.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QPolygonF>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <vector>

class QNetworkAccessManager;
class QVariantAnimation;

namespace quillo {

class TileFetcher;

struct MapViewOptions {
    QByteArray userAgent;
    QString diskCacheDirectory; // empty: memory only
    qint64 diskCacheBytes = 256LL * 1024 * 1024;
    qint64 memoryCacheBytes = 96LL * 1024 * 1024;
    int requestsPerHost = 2;
    qint64 maximumTileBytes = 2 * 1024 * 1024;
    std::chrono::milliseconds firstRetryDelay{2000};
    std::chrono::milliseconds tileTimeout{15000};
};

class MapView final : public QWidget {
    Q_OBJECT
public:
    MapView(TileTemplates templates, MapViewOptions options, QWidget* parent = nullptr);
    ~MapView() override;

    // Camera. A region is fitted to the view (the larger span fills its side); region() is what is shown.
    GeoRegion region() const;
    CameraState camera() const { return camera_; }
    void setRegion(const GeoRegion& region);
    void animateToRegion(const GeoRegion& region, int durationMs, CameraCurve curve);
    void setCamera(const CameraState& camera);
    void animateToCamera(const CameraState& camera, int durationMs, CameraCurve curve);
    bool isAnimating() const;
    // Off: every animated move lands at once (tests, screenshots, reduced motion).
    void setAnimationsEnabled(bool enabled) { animationsEnabled_ = enabled; }

    std::optional<GeoPoint> coordinateAt(QPointF point) const;
    QPointF pointFor(GeoPoint coordinate) const;

    void setStyle(MapStyle style);
    MapStyle style() const { return style_; }
    void setTileTemplates(const TileTemplates& templates);
    QString attributionText() const;
    // Where the attribution stands (bottom right, wrapped when narrow) and how much of the view's bottom the
    // footer (attribution and offline notice) takes: controls over the map keep clear of it.
    QRectF attributionRect() const;
    int footerHeight() const;

    void setAnnotations(QList<MapAnnotation> annotations);
    void setPolyline(std::optional<MapPolyline> polyline);
    // Repaints one annotation where it stands (an animated marker between changes).
    void updateAnnotation(const QString& id);
    const QList<MapAnnotation>& annotations() const { return annotations_; }
    void setLabelStyle(const MapLabelStyle& style);
    const MapLabelStyle& labelStyle() const { return labelStyle_; }
    // The accessible stand-in of each annotation (named by its accessible name), in the annotations' order.
    QList<QWidget*> annotationElements() const { return annotationElements_; }

    void setBackgroundColor(const QColor& color);
    // True while a tile server cannot be reached; the map shows a one-line notice and retries later.
    bool isOffline() const { return offline_; }
    static QString offlineNotice();

    // Every visible tile of every layer is loaded or known to be missing.
    bool isComplete() const;

    TilePixmapCache& tileCache() { return cache_; }
    TileFetcher& fetcher() { return *fetcher_; }

signals:
    // The camera changed (every frame of a gesture or animation).
    void cameraChanged();
    // A drag ended, the wheel settled, or an animation reached its end: the region now shown.
    void movementEnded(const GeoRegion& region);
    // A press and release without dragging, at a point of the view.
    void clicked(QPointF point);
    void offlineChanged(bool offline);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void applyCamera(const CameraState& camera);
    void stopAnimation(bool reportEnd);
    void endMovement();
    void scheduleTileRequests();
    void requestTiles();
    void onTileLoaded(const QString& key, const QImage& image);
    void paintBase(QPainter& painter, bool smooth);
    void invalidateBase();
    // Fills tileDraws_ with what to draw for each visible tile of a source: its own pixmap, or a loaded
    // ancestor's part or its four children while it loads.
    void collectTileDraws(const TileSource& source, double ratio);
    // A frame in motion: the base layer's opaque tiles scaled straight into the device's pixels (see
    // drawNearest); how many layers it drew (0 where the painter must scale them itself).
    qsizetype paintMovingBaseLayer(QPainter& painter, double ratio);
    bool collectFromOtherLevels(const TileSource& source, TileCoordinate tile, const QRectF& rect, bool highDensity);
    void paintRoute(QPainter& painter);
    const QList<QPointF>& routeAtScale(double devicePixelsPerUnit);
    void paintAnnotations(QPainter& painter);
    void paintLabels(QPainter& painter);
    void paintFooter(QPainter& painter);
    struct Footer {
        QFont font;
        QRectF notice;
        QRectF attribution;
    };
    Footer footer() const;
    // Keeps one unpainted, click-through child per annotation over its box, so assistive technology finds
    // the markers by name and place.
    void placeAnnotationElements();
    bool highDensity(const TileSource& source) const;
    QString tileKey(const TileSource& source, TileCoordinate tile, bool highDensity) const;
    int annotationAt(QPointF point) const;
    QRect annotationPaintRect(const MapAnnotation& annotation) const;

    TileTemplates templates_;
    MapViewOptions options_;
    MapStyle style_ = MapStyle::standard;
    QList<TileSource> sources_;
    CameraState camera_;
    std::optional<GeoRegion> pendingRegion_;
    QNetworkAccessManager* network_ = nullptr;
    TileFetcher* fetcher_ = nullptr;
    TilePixmapCache cache_;
    QList<MapAnnotation> annotations_;
    MapLabelStyle labelStyle_;
    QList<QWidget*> annotationElements_;
    std::optional<MapPolyline> polyline_;
    QList<QPointF> polylineWorld_; // the line in world units, unwrapped across the antimeridian
    QList<QPointF> routeSimplified_;
    int routeBucket_ = 0;
    bool routeSimplifiedValid_ = false;
    QPolygonF routeLine_;

    struct TileDraw {
        QRectF target;
        const QPixmap* pixmap = nullptr; // owned by the cache, which does not change while painting
        QRectF source;
    };
    struct TileDraws {
        QList<TileDraw> draws;
        bool complete = false; // every visible tile has something to show
        QRectF bounds;         // the visible tiles together
        bool exact = false;    // tiles at their own size in device pixels
    };
    TileDraws tileDraws_; // kept between frames so painting allocates nothing
    QList<QImage> motionImages_;
    std::vector<int> nearestColumns_;

    // Tiles and route of a still camera, kept as one image so repaints for markers cost a single blit.
    QPixmap base_;
    bool baseValid_ = false;
    CameraState baseCamera_;
    CameraState lastPaintCamera_;
    QColor background_{0xE9, 0xE6, 0xE0};
    bool offline_ = false;

    QVariantAnimation* animation_ = nullptr;
    CameraState animationFrom_;
    CameraState animationTo_;
    CameraCurve animationCurve_ = CameraCurve::linear;
    bool animationsEnabled_ = true;

    bool pressed_ = false;
    bool dragging_ = false;
    QPointF pressPoint_;
    QPointF lastPoint_;
    QTimer wheelSettle_;
    QTimer keySettle_;
    QTimer requestTimer_;
    QTimer refineTimer_;
};

} // namespace quillo
