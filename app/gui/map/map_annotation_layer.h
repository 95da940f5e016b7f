#pragma once
// What the map draws over its tiles and route: the annotations, their labels (each left out while it overlaps one of
// higher rank, or says what one of higher rank says on the same spot) and the footer with the attribution and the
// offline notice. It keeps one unpainted, click-through child of the view per annotation over its box, so that
// assistive technology finds the markers by name and place. It works out where everything stands on the camera the
// view shows, and paints what a repaint reaches; which of it goes into a cached picture is the painter's business.
#include "app/gui/map/map_annotation.h"
#include "app/gui/map/map_label_cache.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QRect>
#include <QRegion>
#include <QString>
#include <optional>

class QHelpEvent;
class QPainter;
class QWidget;

namespace quillo {

class MapCameraController;

// What setting the annotations again changed.
struct MapAnnotationChange {
    QRegion dirty;              // where what changed was drawn and is drawn now
    qsizetype firstChange = -1; // the first annotation that draws otherwise or elsewhere; -1: none
    bool labelsChanged = false; // a label shows or hides
    qsizetype stillBefore = 0;  // the annotations before the first animated one, before and after
    qsizetype stillAfter = 0;
};

class MapAnnotationLayer {
public:
    MapAnnotationLayer(QWidget& view, const MapCameraController& camera);

    // Only the annotations that changed are reported dirty, where they were and where they are now.
    MapAnnotationChange setAnnotations(QList<MapAnnotation> annotations);
    const QList<MapAnnotation>& annotations() const { return m_annotations; }
    // Annotations before the first one that animates.
    qsizetype stillAnnotations() const;
    // False when the style is the one set already.
    bool setLabelStyle(const MapLabelStyle& style);
    const MapLabelStyle& labelStyle() const { return m_labelStyle; }
    MapLabelCache& labelCache() { return m_labels; }

    // Where the annotation's coordinate is drawn: on the camera shown, and for one that animates while the map
    // follows, on the whole device pixel nearest to that.
    QPointF anchorPoint(const MapAnnotation& annotation) const;
    // The box of an animated annotation and the antialiased pixel around it (empty when it is not shown).
    QRect repaintRect(const QString& id) const;
    // Where the annotations that animate are painted, with their labels.
    QRegion animatedArea() const;
    bool labelShown(const QString& id) const;
    // The topmost annotation whose box holds the point; -1 for none.
    int annotationAt(QPointF point) const;
    // Shows the title of the annotation under a tooltip event's point; false where there is none.
    bool showToolTip(const QHelpEvent& help);

    // Annotations [first, last) that reach into `area`.
    void paintAnnotations(QPainter& painter, qsizetype first, qsizetype last, const QRectF& area) const;
    // `exact` at rest: each halo drawn for exactly where its label stands (see MapLabelCache::paint).
    void paintLabels(QPainter& painter, const QRectF& area, bool exact);

    // The footer: the offline notice and the attribution, laid out again after a change of size, font or either text.
    static QString offlineNotice();
    void setOffline(bool offline);
    bool isOffline() const { return m_offline; }
    void setAttribution(const QString& text);
    void relayoutFooter() { m_footer.reset(); }
    QRectF attributionRect() const;
    // Where the offline notice stands (empty while online).
    QRectF noticeRect() const;
    const QString& attribution() const { return m_attribution; }
    int footerHeight() const;
    void paintFooter(QPainter& painter, const QRectF& area);

    // The accessible stand-ins follow the annotations and the camera.
    void placeElements();
    const QList<QWidget*>& elements() const { return m_elements; }

private:
    QRectF labelRect(const MapAnnotation& annotation, QPointF anchorPoint) const;
    // The same for the annotation's line as the label cache sets it.
    static QRectF labelRect(const MapLabelCache::Line& line, const MapAnnotation& annotation, QPointF anchorPoint);
    QRect paintRect(const MapAnnotation& annotation) const;
    QList<bool> labelsShown() const;

    struct Footer {
        QSize viewSize; // the view's size it was laid out for
        QFont font;
        QRectF notice;
        QRectF attribution;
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
    // Laid out once per size, font and texts.
    const Footer& footer() const;
    void paintFooterPlate(QPainter& painter, const QRectF& box, const QString& text, int flags, QMarginsF inset,
                          FooterPlate& plate);

    QWidget& m_view;
    const MapCameraController& m_camera;
    QList<MapAnnotation> m_annotations;
    MapLabelStyle m_labelStyle;
    mutable MapLabelCache m_labels;
    bool m_offline = false;
    QString m_attribution;
    mutable std::optional<Footer> m_footer;
    FooterPlate m_noticePlate;
    FooterPlate m_attributionPlate;
    QList<QWidget*> m_elements;
};

} // namespace quillo
