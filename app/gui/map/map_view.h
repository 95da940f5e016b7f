#pragma once
// The interactive raster-tile map: pans with a drag, zooms with the wheel, a pinch, the keyboard or the
// camera calls below, and paints tiles, the route line and annotations in one pass. It knows nothing of the
// app: the pane feeds it regions, annotations and a style, and listens for clicks and ended movements.
// A camera at rest is painted from one cached picture of everything that does not move on its own, so a repaint
// for a marker, a label or a control over the map copies pixels and draws only what animates. A camera that follows
// a moving place moves that picture by whole device pixels instead of drawing it again.
#include "app/gui/kit/focus_ring.h"
#include "app/gui/kit/motion.h"
#include "app/gui/map/camera_motion.h"
#include "app/gui/map/map_annotation.h"
#include "app/gui/map/map_camera.h"
#include "app/gui/map/map_label_cache.h"
#include "app/gui/map/tile_pixmap_cache.h"
#include "app/gui/map/tile_source.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QPolygonF>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <vector>

class QNetworkAccessManager;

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
    CameraState camera() const { return m_camera; }
    // The camera the map is drawn for: camera(), or while following the whole-pixel step nearest to it.
    const CameraState& shownCamera() const { return m_following ? m_shown : m_camera; }
    void setRegion(const GeoRegion& region);
    // With the window's animations off (MotionSwitch) an animated move lands at once.
    void animateToRegion(const GeoRegion& region, const Curve& curve);
    // Glides after a place that moves by small steps, keeping the picture of the map at rest: the tiles, the route
    // line and the annotations that do not animate move with the camera by whole device pixels, and only what that
    // uncovers is drawn. The glide wakes only when the picture moves, and at its end. The map then shows a camera
    // less than half a device pixel from region(), until the camera moves otherwise. A zoom change too small to see is
    // left out, so that the picture keeps its scale. With the window's animations off the move lands at once and the
    // map is drawn afresh, as animateToRegion() does.
    void followTo(const GeoRegion& region, const Curve& curve);
    void setCamera(const CameraState& camera);
    void animateToCamera(const CameraState& camera, const Curve& curve);
    bool isAnimating() const;

    // Where a point of the view lies, and where a coordinate is drawn: on the camera the map shows.
    std::optional<GeoPoint> coordinateAt(QPointF point) const;
    QPointF pointFor(GeoPoint coordinate) const;

    void setStyle(MapStyle style);
    MapStyle style() const { return m_style; }
    void setTileTemplates(const TileTemplates& templates);
    QString attributionText() const;
    // Where the attribution stands (bottom right, wrapped when narrow) and how much of the view's bottom the
    // footer (attribution and offline notice) takes: controls over the map keep clear of it.
    QRectF attributionRect() const;
    int footerHeight() const;

    void setAnnotations(QList<MapAnnotation> annotations);
    void setPolyline(std::optional<MapPolyline> polyline);
    // Repaints one animated annotation where it stands, between changes: its box (where its changes stay) and the
    // antialiased pixel around it, nothing else.
    void updateAnnotation(const QString& id);
    // The area updateAnnotation() repaints, in the view's coordinates (empty when it is not shown).
    QRect annotationRepaintRect(const QString& id) const;
    // Whether the annotation's label is drawn: not while it overlaps one of higher rank.
    bool labelShown(const QString& id) const;
    const QList<MapAnnotation>& annotations() const { return m_annotations; }
    void setLabelStyle(const MapLabelStyle& style);
    const MapLabelStyle& labelStyle() const { return m_labelStyle; }
    // The accessible stand-in of each annotation (named by its accessible name), in the annotations' order.
    QList<QWidget*> annotationElements() const { return m_annotationElements; }

    void setBackgroundColor(const QColor& color);
    // True while a tile server cannot be reached; the map shows a one-line notice and retries later.
    bool isOffline() const { return m_offline; }
    static QString offlineNotice();

    // Every visible tile of every layer is loaded or known to be missing.
    bool isComplete() const;

    TilePixmapCache& tileCache() { return m_cache; }
    TileFetcher& fetcher() { return *m_fetcher; }
    MapLabelCache& labelCache() { return m_labels; }
    // How often the cached picture of the map at rest was painted afresh, and the frames of an animated
    // annotation's area (a pulse frame at a phase not kept yet).
    int framePictureDraws() const { return m_frameDraws; }
    int pulseFrameDraws() const { return m_pulseFrames.draws; }
    // How often a followed camera moved the cached picture rather than having it drawn afresh.
    int pictureMoves() const { return m_pictureMoves; }

Q_SIGNALS:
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
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    // `follow`: a step of followTo(), which keeps the picture while the map follows.
    void applyCamera(const CameraState& camera, bool follow = false);
    // The glide's next move: when the camera shown moves next, or its end.
    void scheduleGlide();
    void stepGlide();
    // Moves the cached base to the shown camera, a whole number of device pixels from its own, and the picture over it
    // where that holds nothing fixed to the view, drawing what the move uncovers. False where the base cannot be moved
    // so (not following, another zoom or scale, too far): it is then drawn afresh.
    bool movePicture(const QPainter& target, double ratio);
    void stopAnimation(bool reportEnd);
    void endMovement();
    void scheduleTileRequests();
    void requestTiles();
    void onTileLoaded(const QString& key, const QImage& image);
    void paintMap(QPainter& painter, QPaintEvent* event);
    void paintBase(QPainter& painter, bool smooth);
    // The cached pictures must be painted afresh before they are shown again: the base (tiles and route) with the
    // rest, or only the rest.
    void invalidateBase();
    void invalidateFrame();
    // Annotations before the first one that animates: these go into the cached picture.
    qsizetype stillAnnotations() const;
    // Paints the cached pictures of a camera at rest that are out of date, for a paint onto the painter's device.
    void prepareFrame(const QPainter& target, double ratio);
    // A paint within the area of the one animated annotation of a map at rest: a copy of the area as it was at the
    // same phase, drawn and kept the first time. False where this does not apply.
    bool paintPulseFrame(QPainter& painter, const QRegion& region, double ratio);
    void forgetPulseFrames();
    // Fills m_tileDraws with what to draw for each visible tile of a source: its own pixmap, or a loaded
    // ancestor's part or its four children while it loads.
    void collectTileDraws(const TileSource& source, double ratio);
    // A frame in motion: the base layer's opaque tiles scaled straight into the device's pixels (see
    // drawNearest); how many layers it drew (0 where the painter must scale them itself).
    qsizetype paintMovingBaseLayer(QPainter& painter, double ratio);
    bool collectFromOtherLevels(const TileSource& source, TileCoordinate tile, const QRectF& rect, bool highDensity);
    void paintRoute(QPainter& painter);
    const QList<QPointF>& routeAtScale(double devicePixelsPerUnit);
    // Annotations [first, last) that reach into `area`; labels and the footer where they reach into it.
    void paintAnnotations(QPainter& painter, qsizetype first, qsizetype last, const QRectF& area);
    // `exact` at rest: each halo drawn for exactly where its label stands (see MapLabelCache::paint).
    void paintLabels(QPainter& painter, const QRectF& area, bool exact);
    QList<bool> labelsShown() const;
    void paintFooter(QPainter& painter, const QRectF& area);
    struct Footer {
        QFont font;
        QRectF notice;
        QRectF attribution;
        QString attributionText;
    };
    // One of the footer's plates as drawn last, on whole device pixels: a repaint copies it.
    struct FooterPlate {
        QString text;
        int flags = 0;
        QFont font;
        QSizeF size;
        double scale = 0;
        QImage image;
    };
    void paintFooterPlate(QPainter& painter, const QRectF& box, const QString& text, int flags, QMarginsF inset,
                          FooterPlate& plate);
    // Laid out once per size, style and connection state.
    const Footer& footer() const;
    QRectF labelRect(const MapAnnotation& annotation, QPointF anchorPoint) const;
    // Where the annotation's coordinate is drawn: pointFor() it, and for one that animates while the map follows, the
    // whole device pixel nearest to that.
    QPointF anchorPoint(const MapAnnotation& annotation) const;
    // Where the annotations that animate are painted, with their labels.
    QRegion animatedArea() const;
    // Keeps one unpainted, click-through child per annotation over its box, so assistive technology finds
    // the markers by name and place.
    void placeAnnotationElements();
    bool highDensity(const TileSource& source) const;
    QString tileKey(const TileSource& source, TileCoordinate tile, bool highDensity) const;
    int annotationAt(QPointF point) const;
    QRect annotationPaintRect(const MapAnnotation& annotation) const;

    TileTemplates m_templates;
    MapViewOptions m_options;
    MapStyle m_style = MapStyle::standard;
    QList<TileSource> m_sources;
    CameraState m_camera;
    std::optional<GeoRegion> m_pendingRegion;
    QNetworkAccessManager* m_network = nullptr;
    TileFetcher* m_fetcher = nullptr;
    TilePixmapCache m_cache;
    QList<MapAnnotation> m_annotations;
    MapLabelStyle m_labelStyle;
    mutable MapLabelCache m_labels;
    mutable std::optional<Footer> m_footer;
    FooterPlate m_noticePlate;
    FooterPlate m_attributionPlate;
    QList<QWidget*> m_annotationElements;
    std::optional<MapPolyline> m_polyline;
    QList<QPointF> m_polylineWorld; // the line in world units, unwrapped across the antimeridian
    QList<QPointF> m_routeSimplified;
    int m_routeBucket = 0;
    bool m_routeSimplifiedValid = false;
    QPolygonF m_routeLine;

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
    TileDraws m_tileDraws; // kept between frames so painting allocates nothing
    QList<QImage> m_motionImages;
    std::vector<int> m_nearestColumns;

    // Tiles and route of a camera at rest.
    QPixmap m_base;
    bool m_baseValid = false;
    CameraState m_baseCamera;
    // The picture of a camera at rest: the base with the annotations before the first animated one over it, and
    // when none animates also the labels; in the format of what the view is painted on, so that it holds exactly
    // the pixels a paint straight onto it would. A repaint at rest copies it and draws the rest (the footer always).
    QImage m_frame;
    bool m_frameValid = false;
    qsizetype m_frameAnnotations = 0;
    bool m_frameHasTop = false; // the labels
    double m_frameDeviceRatio = 0;
    // The pictures of one animated annotation's area at each phase of its cycle, while nothing else changes.
    struct PulseFrames {
        QString id;
        QRect area;
        double ratio = 0;
        double deviceRatio = 0;
        QImage::Format format = QImage::Format_Invalid;
        QHash<quint64, QImage> images; // by the phase's bits
        qint64 bytes = 0;
        int draws = 0;
    };
    PulseFrames m_pulseFrames;
    int m_frameDraws = 0;
    int m_pictureMoves = 0;
    CameraState m_lastPaintCamera;
    // While following, the camera the map shows; it moves only by whole device pixels.
    bool m_following = false;
    CameraState m_shown;
    QColor m_background{0xE9, 0xE6, 0xE0};
    bool m_offline = false;

    Tween* m_animation = nullptr; // the eased progress (0...1) from m_animationFrom to m_animationTo
    CameraState m_animationFrom;
    CameraState m_animationTo;
    // A follow's glide (see followTo()): the camera is moved only when the camera shown moves, and at its end.
    struct Glide {
        CameraState from;
        CameraState to;
        Curve curve;
        QElapsedTimer clock;
    };
    std::optional<Glide> m_glide;
    QTimer m_glideTimer;

    bool m_pressed = false;
    bool m_dragging = false;
    KeyboardFocus m_keyboardFocus;
    QPointF m_pressPoint;
    QPointF m_lastPoint;
    QTimer m_wheelSettle;
    QTimer m_keySettle;
    QTimer m_requestTimer;
    QTimer m_refineTimer;
};

} // namespace quillo
