#pragma once
// Paints the map: its tiles (asked for as the camera shows them, stood in for by loaded ones of other levels while
// they load), the route line and, through the annotation layer, everything over them. A camera at rest is painted from
// one cached picture of everything that does not move on its own, so a repaint for a marker, a label or a control over
// the map copies pixels and draws only what animates; the frames of a single pulsing marker are kept by phase and
// copied. A camera that follows a moving place moves that picture by whole device pixels instead of drawing it again.
// The picture pays only for repaints of the same map: the first paint of a map that nothing animates in draws
// straight onto the device, and the picture is drawn for the next paint of that map.
// Tiles are asked for only once the map has been painted, and from https servers only once TLS has been loaded off
// the window's thread: a map that has never been on screen (hidden, or covered by an opaque view) asks for none, and
// neither the window's first frame nor the frames after it wait for the TLS library.
#include "app/gui/map/map_camera.h"
#include "app/gui/map/map_route_line.h"
#include "app/gui/map/map_view_options.h"
#include "app/gui/map/tile_draws.h"
#include "app/gui/map/tile_pixmap_cache.h"
#include "app/gui/map/tile_source.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QTimer>
#include <vector>

class QNetworkAccessManager;
class QPaintEvent;
class QPainter;
class QRectF;
class QRegion;
class QWidget;

namespace quillo {

class MapAnnotationLayer;
class MapCameraController;
struct MapAnnotation;
struct MapAnnotationChange;
class TileFetcher;

class MapTilePainter final : public QObject {
    Q_OBJECT
public:
    // Paints into `view`, which owns it, what `camera` shows, with `layer` over the tiles and the route.
    MapTilePainter(QWidget& view, const MapCameraController& camera, MapAnnotationLayer& layer, TileTemplates templates,
                   const MapViewOptions& options);

    // False when the style is the one set already.
    bool setStyle(MapStyle style);
    MapStyle style() const { return m_style; }
    void setTileTemplates(const TileTemplates& templates);
    // The attributions of the style's layers, each once.
    QString attributionText() const;
    void setPolyline(std::optional<MapPolyline> polyline);
    void setBackgroundColor(const QColor& color);

    // Asks, once the events at hand are handled, for the tiles the camera shown needs.
    void scheduleTileRequests();
    // Asks for them at once: a map shown again wants its tiles, and knows whether their server fails, before it paints.
    // Before the map's first paint it wants none.
    void requestTiles();
    // Every visible tile of every layer is loaded or known to be missing.
    bool isComplete() const;

    // The cached picture must be painted afresh before it is shown again.
    void invalidateFrame();
    // The annotations were set again: the picture is drawn afresh where it holds one that changed.
    void annotationsChanged(const MapAnnotationChange& change);

    void paint(QPainter& painter, const QPaintEvent& event);
    // Nothing is shown until the next paint: the cached pictures are let go.
    void releasePictures();

    TilePixmapCache& tileCache() { return m_cache; }
    TileFetcher& fetcher() { return *m_fetcher; }
    // How often the cached picture of the map at rest was painted afresh, and the frames of an animated
    // annotation's area (a pulse frame at a phase not kept yet).
    int framePictureDraws() const { return m_frameDraws; }
    int pulseFrameDraws() const { return m_pulseFrames.draws; }
    // How often a followed camera moved the cached picture rather than having it drawn afresh.
    int pictureMoves() const { return m_pictureMoves; }
    // How often the map at rest was painted straight onto the device, with no picture kept.
    int straightPaints() const { return m_straightPaints; }
    // The bytes of the cached picture of the map at rest (none when there is none).
    qsizetype pictureBytes() const { return m_frame.sizeInBytes(); }

private:
    void onTileLoaded(const QString& key, const QImage& image);
    bool highDensity(const TileSource& source) const;
    QString tileKey(const TileSource& source, TileCoordinate tile, bool highDensity) const;
    // Whether the cached picture shows what a paint onto the painter's device at the ratio shows now.
    bool frameCurrent(const QPainter& target, double ratio) const;
    // A paint at rest of a map that nothing animates in, with no picture of it at hand and not painted straight
    // before, within one rectangle of a device it stands on at whole device pixels (where the picture lands): it is
    // then drawn straight onto the device.
    bool paintsStraight(const QPainter& painter, const QRegion& region, double ratio) const;
    // Paints the cached picture of a camera at rest when it is out of date, for a paint onto the painter's device.
    void prepareFrame(const QPainter& target, double ratio);
    // Moves the cached picture to the shown camera, a whole number of device pixels from its own, where it holds
    // nothing fixed to the view, drawing what the move uncovers. False where it cannot be moved so (not following,
    // another zoom or scale, too far, labels in it): it is then drawn afresh.
    bool movePicture(const QPainter& target, double ratio);
    // Draws the picture within an area of the view (in its logical pixels): the tiles and the route, then the
    // annotations and labels it holds.
    void drawFrame(const QRectF& area, bool whole, double ratio);
    // A paint within the area of the one animated annotation of a map at rest: a copy of the area as it was at the
    // same phase, drawn and kept the first time. False where this does not apply.
    bool paintPulseFrame(QPainter& painter, const QRegion& region, double ratio);
    // The one annotation that animates; none where none or several do.
    const MapAnnotation* soleAnimatedAnnotation() const;
    // Keeps the frames drawn so far where they were drawn for this marker, area and pixel ratios, else drops them.
    void keepPulseFramesOf(const QString& id, const QRect& area, double ratio, QImage::Format format,
                           double deviceRatio);
    // The marker's area at its present phase over the picture, with what is painted above it.
    QImage drawPulseFrame(const QRect& area, double ratio, QImage::Format format, double deviceRatio);
    void forgetPulseFrames();
    // Everything within the area straight onto the painter's device: at rest with filtered tiles and each label's
    // halo drawn for where it stands, in motion without.
    void paintWhole(QPainter& painter, const QRectF& area, bool atRest);
    void paintBase(QPainter& painter, bool smooth);
    // Fills m_tileDraws for a source's visible tiles.
    void collectDraws(const TileSource& source, double ratio);

    QWidget& m_view;
    const MapCameraController& m_camera;
    MapAnnotationLayer& m_layer;
    TileTemplates m_templates;
    MapStyle m_style = MapStyle::standard;
    QList<TileSource> m_sources;
    QNetworkAccessManager* m_network = nullptr;
    TileFetcher* m_fetcher = nullptr;
    TilePixmapCache m_cache;
    MapRouteLine m_route;
    QColor m_background{0xE9, 0xE6, 0xE0};

    TileDraws m_tileDraws; // kept between frames so painting allocates nothing
    QList<QImage> m_motionImages;
    std::vector<int> m_nearestColumns;

    // The picture of a camera at rest: the tiles and the route, the annotations before the first animated one over
    // them, and when none animates also the labels; in the format of what the view is painted on, so that it holds
    // exactly the pixels a paint straight onto it would. A repaint at rest copies it and draws the rest (the footer
    // always).
    QImage m_frame;
    bool m_frameValid = false;
    CameraState m_frameCamera;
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
    // The camera and device pixels of the map last painted straight, until what it shows changes.
    struct StraightPaint {
        bool done = false;
        CameraState camera;
        QSize pixels;
    };
    StraightPaint m_straight;
    int m_straightPaints = 0;
    CameraState m_lastPaintCamera;

    QTimer m_requestTimer;
    QTimer m_refineTimer;
    // Tiles are asked for once the map has been painted, from https servers once TLS is loaded (off this thread).
    bool m_painted = false;
    enum class TlsState { unloaded, loading, ready };
    TlsState m_tls = TlsState::unloaded;
};

} // namespace quillo
