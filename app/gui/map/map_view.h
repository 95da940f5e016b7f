#pragma once
// The interactive raster-tile map: pans with a drag, zooms with the wheel, a pinch, the keyboard or the
// camera calls below, and paints tiles, the route line and annotations in one pass. It knows nothing of the
// app: the pane feeds it regions, annotations and a style, and listens for clicks and ended movements.
// A camera at rest is painted from one cached picture of everything that does not move on its own, so a repaint
// for a marker, a label or a control over the map copies pixels and draws only what animates. A camera that follows
// a moving place moves that picture by whole device pixels instead of drawing it again.
// Screen readers find the markers by their stand-ins, and the footer's words (the offline notice, the attribution)
// where they are drawn.
#include "app/gui/kit/focus_ring.h"
#include "app/gui/kit/motion.h"
#include "app/gui/kit/painted_text.h"
#include "app/gui/map/map_annotation_layer.h"
#include "app/gui/map/map_camera_controller.h"
#include "app/gui/map/map_tile_painter.h"
#include "app/gui/map/map_view_options.h"

#include <QWidget>
#include <optional>

namespace quillo {

class MapView final : public QWidget, public PaintedParts {
    Q_OBJECT
public:
    MapView(TileTemplates templates, MapViewOptions options, QWidget* parent = nullptr);
    ~MapView() override;

    // Camera. A region is fitted to the view (the larger span fills its side); region() is what is shown.
    GeoRegion region() const { return m_camera->region(); }
    CameraState camera() const { return m_camera->camera(); }
    // The camera the map is drawn for: camera(), or while a follow's glide runs the whole-pixel step nearest to it.
    const CameraState& shownCamera() const { return m_camera->shownCamera(); }
    void setRegion(const GeoRegion& region) { m_camera->setRegion(region); }
    // With the window's animations off (MotionSwitch) an animated move lands at once.
    void animateToRegion(const GeoRegion& region, const Curve& curve) { m_camera->animateToRegion(region, curve); }
    // Glides after a place that moves by small steps, keeping the picture of the map at rest: the tiles, the route
    // line and the annotations that do not animate move with the camera by whole device pixels, and only what that
    // uncovers is drawn. The glide wakes only when the picture moves, and at its end, where the camera comes to rest on
    // the whole-pixel step the map shows: region() is then less than half a device pixel from the region asked for,
    // and it is what is drawn. A zoom change too small to see is left out, so that the picture keeps its scale. With
    // the window's animations off the move lands at once and the map is drawn afresh, as animateToRegion() does.
    void followTo(const GeoRegion& region, const Curve& curve) { m_camera->followTo(region, curve); }
    void setCamera(const CameraState& camera) { m_camera->setCamera(camera); }
    void animateToCamera(const CameraState& camera, const Curve& curve) { m_camera->animateToCamera(camera, curve); }
    bool isAnimating() const { return m_camera->isAnimating(); }

    // Where a point of the view lies, and where a coordinate is drawn: on the camera the map shows.
    std::optional<GeoPoint> coordinateAt(QPointF point) const;
    QPointF pointFor(GeoPoint coordinate) const;

    void setStyle(MapStyle style);
    MapStyle style() const { return m_painter->style(); }
    void setTileTemplates(const TileTemplates& templates);
    QString attributionText() const { return m_painter->attributionText(); }
    // Where the attribution stands (bottom right, wrapped when narrow) and how much of the view's bottom the
    // footer (attribution and offline notice) takes: controls over the map keep clear of it.
    QRectF attributionRect() const { return m_layer.attributionRect(); }
    int footerHeight() const { return m_layer.footerHeight(); }

    void setAnnotations(QList<MapAnnotation> annotations);
    void setPolyline(std::optional<MapPolyline> polyline) { m_painter->setPolyline(std::move(polyline)); }
    // Repaints one animated annotation where it stands, between changes: its box (where its changes stay) and the
    // antialiased pixel around it, nothing else.
    void updateAnnotation(const QString& id);
    // The area updateAnnotation() repaints, in the view's coordinates (empty when it is not shown).
    QRect annotationRepaintRect(const QString& id) const { return m_layer.repaintRect(id); }
    // Whether the annotation's label is drawn: not while it overlaps one of higher rank, nor while one of higher rank
    // says the same on the same spot.
    bool labelShown(const QString& id) const { return m_layer.labelShown(id); }
    const QList<MapAnnotation>& annotations() const { return m_layer.annotations(); }
    void setLabelStyle(const MapLabelStyle& style);
    const MapLabelStyle& labelStyle() const { return m_layer.labelStyle(); }
    // The accessible stand-in of each annotation (named by its accessible name), in the annotations' order.
    QList<QWidget*> annotationElements() const { return m_layer.elements(); }

    void setBackgroundColor(const QColor& color) { m_painter->setBackgroundColor(color); }
    // True while a tile server cannot be reached; the map shows a one-line notice and retries later.
    bool isOffline() const { return m_layer.isOffline(); }
    static QString offlineNotice() { return MapAnnotationLayer::offlineNotice(); }
    QList<SpokenPart> spokenParts() const override;

    // Every visible tile of every layer is loaded or known to be missing.
    bool isComplete() const { return m_painter->isComplete(); }

    TilePixmapCache& tileCache() { return m_painter->tileCache(); }
    TileFetcher& fetcher() { return m_painter->fetcher(); }
    MapLabelCache& labelCache() { return m_layer.labelCache(); }
    // How often the cached picture of the map at rest was painted afresh, and the frames of an animated
    // annotation's area (a pulse frame at a phase not kept yet).
    int framePictureDraws() const { return m_painter->framePictureDraws(); }
    int pulseFrameDraws() const { return m_painter->pulseFrameDraws(); }
    // How often a followed camera moved the cached picture rather than having it drawn afresh.
    int pictureMoves() const { return m_painter->pictureMoves(); }
    // How often the map at rest was painted with no picture kept, and the bytes of the picture kept now.
    int straightPaints() const { return m_painter->straightPaints(); }
    qsizetype pictureBytes() const { return m_painter->pictureBytes(); }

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
    // The camera shown moved: tiles, accessible stand-ins and the whole view follow it.
    void onShownCameraMoved();

    // The camera first: the layer places annotations on it and the painter draws what both hold.
    MapCameraController* m_camera;
    MapAnnotationLayer m_layer;
    MapTilePainter* m_painter;
    // What animates, as drawn before following began: it is repainted there and where it now goes.
    QRegion m_followRepaint;
    KeyboardFocus m_keyboardFocus;
    // Hidden after it was shown: it wanted no tiles meanwhile.
    bool m_hiddenSinceShown = false;
};

} // namespace quillo
