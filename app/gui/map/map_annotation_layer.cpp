#include "app/gui/map/map_annotation_layer.h"

#include "app/gui/kit/style/spacing.h"
#include "app/gui/kit/style/strokes.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/map/map_camera_controller.h"

#include <QHash>
#include <QHelpEvent>
#include <QPainter>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>
#include <cmath>
#include <utility>

namespace quillo {

MapAnnotationLayer::MapAnnotationLayer(QWidget& view, const MapCameraController& camera)
    : m_view(view)
    , m_camera(camera)
{}

MapAnnotationChange MapAnnotationLayer::setAnnotations(QList<MapAnnotation> annotations)
{
    // The pane sets them again after every change of the model, most of which move nothing on the map.
    MapAnnotationChange change;
    change.stillBefore = stillAnnotations();
    QHash<QString, bool> labelsBefore;
    const QList<bool> shownBefore = labelsShown();
    for (qsizetype i = 0; i < m_annotations.size(); ++i) {
        labelsBefore.insert(m_annotations[i].id, shownBefore[i]);
    }
    const qsizetype count = std::max(annotations.size(), m_annotations.size());
    for (qsizetype i = 0; i < count; ++i) {
        const MapAnnotation* before = i < m_annotations.size() ? &m_annotations[i] : nullptr;
        const MapAnnotation* after = i < annotations.size() ? &annotations[i] : nullptr;
        // What is drawn where it was drawn changes nothing (a followed place that stays on its pixel).
        if (before && after && looksTheSame(*before, *after) && anchorPoint(*before) == anchorPoint(*after)) {
            continue;
        }
        if (change.firstChange < 0) {
            change.firstChange = i;
        }
        for (const MapAnnotation* annotation : {before, after}) {
            if (annotation) {
                change.dirty += paintRect(*annotation);
            }
        }
    }
    m_annotations = std::move(annotations);
    // A label that another one now covers, or no longer covers, shows or hides where it stands.
    const QList<bool> shownAfter = labelsShown();
    for (qsizetype i = 0; i < m_annotations.size(); ++i) {
        const auto before = labelsBefore.constFind(m_annotations[i].id);
        if (before != labelsBefore.constEnd() && before.value() != shownAfter[i]) {
            change.labelsChanged = true;
            change.dirty += paintRect(m_annotations[i]);
        }
    }
    placeElements();
    change.stillAfter = stillAnnotations();
    return change;
}

qsizetype MapAnnotationLayer::stillAnnotations() const
{
    for (qsizetype i = 0; i < m_annotations.size(); ++i) {
        if (m_annotations[i].animated) {
            return i;
        }
    }
    return m_annotations.size();
}

bool MapAnnotationLayer::setLabelStyle(const MapLabelStyle& style)
{
    if (style.font == m_labelStyle.font && style.ink == m_labelStyle.ink && style.halo == m_labelStyle.halo &&
        style.maxWidth == m_labelStyle.maxWidth) {
        return false;
    }
    m_labelStyle = style;
    return true;
}

void MapAnnotationLayer::placeElements()
{
    while (m_elements.size() > m_annotations.size()) {
        delete m_elements.takeLast();
    }
    while (m_elements.size() < m_annotations.size()) {
        auto* element = new QWidget(&m_view);
        element->setObjectName(QStringLiteral("mapAnnotation"));
        element->setAttribute(Qt::WA_TransparentForMouseEvents);
        element->setAttribute(Qt::WA_NoSystemBackground);
        element->setFocusPolicy(Qt::NoFocus);
        // It only names the marker and never paints: a repaint of the marker leaves it out.
        element->setUpdatesEnabled(false);
        element->show();
        m_elements.append(element);
    }
    for (qsizetype i = 0; i < m_annotations.size(); ++i) {
        const MapAnnotation& annotation = m_annotations[i];
        QWidget* element = m_elements[i];
        const QString name = annotation.accessibleName.isEmpty() ? annotation.title : annotation.accessibleName;
        if (element->accessibleName() != name) {
            element->setAccessibleName(name);
        }
        if (element->accessibleDescription() != annotation.title) {
            element->setAccessibleDescription(annotation.title);
        }
        // Only on the view: a marker far off it (or across the world) has no place a child could take.
        const QRectF box = annotationBox(annotation, anchorPoint(annotation));
        const bool onView = QRectF(m_view.rect()).intersects(box);
        if (onView && element->geometry() != box.toAlignedRect()) {
            element->setGeometry(box.toAlignedRect());
        }
        if (element->isVisibleTo(&m_view) != onView) {
            element->setVisible(onView);
        }
    }
}

QPointF MapAnnotationLayer::anchorPoint(const MapAnnotation& annotation) const
{
    const QPointF point = pointFor(m_camera.shownCamera(), m_view.size(), annotation.coordinate);
    if (!m_camera.following() || !annotation.animated) {
        return point;
    }
    // The followed place moves a fraction of a pixel with every step; it moves on screen by whole pixels, with the
    // picture under it, so that a step that keeps it on its pixel changes nothing.
    const double ratio = m_view.devicePixelRatioF();
    return QPointF(std::round(point.x() * ratio) / ratio, std::round(point.y() * ratio) / ratio);
}

QRegion MapAnnotationLayer::animatedArea() const
{
    QRegion area;
    for (const MapAnnotation& annotation : std::as_const(m_annotations)) {
        if (annotation.animated) {
            area += paintRect(annotation);
        }
    }
    return area;
}

QRect MapAnnotationLayer::repaintRect(const QString& id) const
{
    QRect area;
    for (const MapAnnotation& annotation : std::as_const(m_annotations)) {
        if (annotation.id == id) {
            area |= annotationBox(annotation, anchorPoint(annotation)).adjusted(-1, -1, 1, 1).toAlignedRect();
        }
    }
    return area.intersected(m_view.rect());
}

QRectF MapAnnotationLayer::labelRect(const MapAnnotation& annotation, QPointF anchorPoint) const
{
    return labelRect(m_labels.line(annotation.title, m_labelStyle), annotation, anchorPoint);
}

QRectF MapAnnotationLayer::labelRect(const MapLabelCache::Line& line, const MapAnnotation& annotation,
                                     QPointF anchorPoint)
{
    if (line.text.isEmpty()) {
        return {};
    }
    return QRectF(QPointF(anchorPoint.x() - line.size.width() / 2.0, anchorPoint.y() + annotation.labelTop), line.size);
}

QRect MapAnnotationLayer::paintRect(const MapAnnotation& annotation) const
{
    const QPointF anchor = anchorPoint(annotation);
    QRectF box =
        annotationBox(annotation, anchor)
            .adjusted(-kAnnotationPaintMargin, -kAnnotationPaintMargin, kAnnotationPaintMargin, kAnnotationPaintMargin);
    const QRectF label = labelRect(annotation, anchor);
    if (!label.isEmpty()) {
        box = box.united(label.adjusted(-3, -3, 3, 3)); // the halo reaches past the glyphs
    }
    return box.toAlignedRect().intersected(m_view.rect());
}

void MapAnnotationLayer::paintAnnotations(QPainter& painter, qsizetype first, qsizetype last, const QRectF& area) const
{
    // An annotation paints within its box and the margin around it.
    const QRectF reach =
        area.adjusted(-kAnnotationPaintMargin, -kAnnotationPaintMargin, kAnnotationPaintMargin, kAnnotationPaintMargin);
    for (qsizetype i = first; i < last; ++i) {
        const MapAnnotation& annotation = m_annotations[i];
        if (!annotation.paint) {
            continue;
        }
        const QRectF box = annotationBox(annotation, anchorPoint(annotation));
        if (!reach.intersects(box)) {
            continue;
        }
        painter.save();
        annotation.paint(painter, box);
        painter.restore();
    }
}

QList<bool> MapAnnotationLayer::labelsShown() const
{
    // Judged over every label, not only those a repaint reaches, so a partial repaint leaves out the same ones.
    const double halo = style::Stroke::mapLabelHalo / 2.0;
    QList<LabelPlace> labels;
    labels.reserve(m_annotations.size());
    for (const MapAnnotation& annotation : std::as_const(m_annotations)) {
        const QPointF anchor = anchorPoint(annotation);
        const MapLabelCache::Line& line = m_labels.line(annotation.title, m_labelStyle);
        const QRectF label = labelRect(line, annotation, anchor);
        labels.append({label.isEmpty() ? label : label.adjusted(-halo, -halo, halo, halo), annotation.labelRank,
                       line.text, annotationBox(annotation, anchor)});
    }
    return shownLabels(labels);
}

bool MapAnnotationLayer::labelShown(const QString& id) const
{
    const QList<bool> shown = labelsShown();
    for (qsizetype i = 0; i < m_annotations.size(); ++i) {
        if (m_annotations[i].id == id) {
            return shown[i];
        }
    }
    return false;
}

void MapAnnotationLayer::paintLabels(QPainter& painter, const QRectF& area, bool exact)
{
    // After every marker, so that no marker covers another one's title. The halo reaches past the label's box.
    const QRectF reach = area.adjusted(-8, -8, 8, 8);
    const QList<bool> shown = labelsShown();
    for (qsizetype i = 0; i < m_annotations.size(); ++i) {
        const MapAnnotation& annotation = m_annotations[i];
        const QRectF label = labelRect(annotation, anchorPoint(annotation));
        if (!shown[i] || !reach.intersects(label)) {
            continue;
        }
        m_labels.paint(painter, annotation.title, m_labelStyle, label.topLeft(), exact);
    }
}

int MapAnnotationLayer::annotationAt(QPointF point) const
{
    for (qsizetype i = m_annotations.size() - 1; i >= 0; --i) {
        if (annotationBox(m_annotations[i], anchorPoint(m_annotations[i])).contains(point)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool MapAnnotationLayer::showToolTip(const QHelpEvent& help)
{
    const int index = annotationAt(help.pos());
    if (index < 0 || m_annotations[index].title.isEmpty()) {
        QToolTip::hideText();
        return false;
    }
    // Titles are outside text: always shown as plain text, never as markup.
    const MapAnnotation& annotation = m_annotations[index];
    QToolTip::showText(help.globalPos(), Qt::convertFromPlainText(annotation.title), &m_view,
                       annotationBox(annotation, anchorPoint(annotation)).toAlignedRect());
    return true;
}

QString MapAnnotationLayer::offlineNotice()
{
    return QStringLiteral("Map tiles can't be loaded right now. Retrying…");
}

void MapAnnotationLayer::setOffline(bool offline)
{
    m_offline = offline;
    m_footer.reset();
}

void MapAnnotationLayer::setAttribution(const QString& text)
{
    m_attribution = text;
    m_footer.reset();
}

const MapAnnotationLayer::Footer& MapAnnotationLayer::footer() const
{
    // Keyed to the view's size as well: a view resized while it is not shown yet gets its resize event only when it
    // is shown, and whoever lays out around it in between asks for the footer of its new size.
    if (m_footer && m_footer->viewSize == m_view.size()) {
        return *m_footer;
    }
    Footer& footer = m_footer.emplace();
    footer.viewSize = m_view.size();
    footer.font = m_view.font();
    footer.font.setPixelSize(int(style::TypeScale::mapAttribution.size));
    const QFontMetricsF metrics(footer.font);
    const double padding = style::Spacing::mapAttributionPadding;
    const double width = m_view.width();
    const double height = m_view.height();
    double noticeRight = 0.0;
    if (m_offline) {
        footer.notice = QRectF(0, height - metrics.height() - 4,
                               metrics.horizontalAdvance(offlineNotice()) + 2 * padding, metrics.height() + 4);
        noticeRight = footer.notice.right() + 8;
    }
    if (!m_attribution.isEmpty()) {
        // Always shown: wrapped onto more lines rather than cut when the view is narrow.
        const double room = std::max(40.0, width - noticeRight - 2 * padding);
        const QRectF text =
            metrics.boundingRect(QRectF(0, 0, room, 1000), Qt::TextWordWrap | Qt::AlignRight, m_attribution);
        footer.attribution = QRectF(width - text.width() - 2 * padding, height - text.height() - 4,
                                    text.width() + 2 * padding, text.height() + 4);
    }
    return footer;
}

QRectF MapAnnotationLayer::attributionRect() const
{
    return footer().attribution;
}

QRectF MapAnnotationLayer::noticeRect() const
{
    return footer().notice;
}

int MapAnnotationLayer::footerHeight() const
{
    const Footer& boxes = footer();
    const int height = m_view.height();
    return int(std::ceil(height - std::min(boxes.attribution.isEmpty() ? height : boxes.attribution.top(),
                                           boxes.notice.isEmpty() ? height : boxes.notice.top())));
}

void MapAnnotationLayer::paintFooter(QPainter& painter, const QRectF& area)
{
    const Footer& boxes = footer();
    if (!area.intersects(boxes.notice) && !area.intersects(boxes.attribution)) {
        return;
    }
    if (!boxes.notice.isEmpty()) {
        paintFooterPlate(painter, boxes.notice, offlineNotice(), Qt::AlignCenter, QMarginsF(), m_noticePlate);
    }
    if (!boxes.attribution.isEmpty()) {
        const qreal padding = style::Spacing::mapAttributionPadding;
        paintFooterPlate(painter, boxes.attribution, m_attribution, Qt::TextWordWrap | Qt::AlignRight,
                         QMarginsF(padding, 2, padding, 2), m_attributionPlate);
    }
}

void MapAnnotationLayer::paintFooterPlate(QPainter& painter, const QRectF& box, const QString& text, int flags,
                                          QMarginsF inset, FooterPlate& plate)
{
    const QColor fill(255, 255, 255, 200);
    const QColor ink(40, 40, 40);
    const QFont& font = footer().font;
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || device.m11() != device.m22()) {
        painter.setFont(font);
        painter.fillRect(box, fill);
        painter.setPen(ink);
        painter.drawText(box.marginsRemoved(inset), flags, text);
        return;
    }
    // Drawn once per look and copied from the whole device pixel nearest the box's corner, as the labels are:
    // every paint then leaves the same pixels, wherever the view stands on the device's pixels, where a plate
    // drawn on fractional ones would come out a little different each time.
    const double scale = device.m11();
    const QPointF at = device.map(box.topLeft());
    const QPoint corner(int(std::round(at.x())), int(std::round(at.y())));
    const QSize pixels(int(std::ceil(box.width() * scale)), int(std::ceil(box.height() * scale)));
    if (pixels.isEmpty()) {
        return;
    }
    if (plate.image.isNull() || plate.size != box.size() || plate.scale != scale || plate.text != text ||
        plate.flags != flags || plate.font != font) {
        plate = FooterPlate{text, flags, font, box.size(), scale, QImage(pixels, QImage::Format_ARGB32_Premultiplied)};
        plate.image.setDevicePixelRatio(scale);
        plate.image.fill(fill);
        QPainter drawn(&plate.image);
        drawn.setRenderHint(QPainter::Antialiasing, true);
        drawn.setFont(font);
        drawn.setPen(ink);
        // The text is laid out in the box as measured, so it wraps where the footer's layout said it would.
        drawn.drawText(QRectF(QPointF(), box.size()).marginsRemoved(inset), flags, text);
    }
    // Whole device pixels, given in the painter's logical ones.
    painter.drawImage((QPointF(corner) - QPointF(device.dx(), device.dy())) / scale, plate.image);
}

} // namespace quillo
