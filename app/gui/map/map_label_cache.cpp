#include "app/gui/map/map_label_cache.h"

#include "app/gui/kit/style/strokes.h"
#include "app/gui/kit/text_outline.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include <cmath>

namespace quillo {
namespace {

// Titles in use are few (the markers on the map); past this many lines they are worked out afresh.
constexpr qsizetype kMaxLines = 512;
// Places within a device pixel closer than this share a halo: far finer than antialiasing shows.
constexpr double kPhaseSteps = 1024;

QPointF keyPhase(QPointF phase)
{
    return QPointF(std::round(phase.x() * kPhaseSteps) / kPhaseSteps,
                   std::round(phase.y() * kPhaseSteps) / kPhaseSteps);
}

QPen haloPen(const MapLabelStyle& style)
{
    return QPen(style.halo, style::Stroke::mapLabelHalo, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void strokeHalo(QPainter& painter, QPointF baseline, const QString& text, const MapLabelStyle& style)
{
    painter.strokePath(textOutline(baseline, style.font, text), haloPen(style));
}

// Device pixels per logical pixel when the painter draws upright at ratio 1 or 2 onto whole device pixels: there an
// image lands on exactly the device pixels it was drawn for. Otherwise 0.
double wholeScale(const QPainter& painter)
{
    const QTransform device = painter.deviceTransform();
    const double scale = device.m11();
    if (device.type() > QTransform::TxScale || device.m22() != scale || (scale != 1 && scale != 2) ||
        device.dx() != std::round(device.dx()) || device.dy() != std::round(device.dy())) {
        return 0;
    }
    return scale;
}

} // namespace

size_t qHash(const MapLabelCache::LineKey& key, size_t seed) noexcept
{
    return qHashMulti(seed, key.title, key.font, key.maxWidth);
}

size_t qHash(const MapLabelCache::LookKey& key, size_t seed) noexcept
{
    return qHashMulti(seed, key.text, key.font, key.halo, key.scale);
}

size_t qHash(const MapLabelCache::HaloKey& key, size_t seed) noexcept
{
    return qHashMulti(qHash(key.look, seed), key.phase.x(), key.phase.y());
}

MapLabelCache::MapLabelCache(qint64 budgetBytes)
    : m_budget(budgetBytes)
{}

const MapLabelCache::Line& MapLabelCache::line(const QString& title, const MapLabelStyle& style)
{
    const LineKey key{title, style.font, style.maxWidth};
    if (const auto found = m_lines.constFind(key); found != m_lines.constEnd()) {
        return found.value();
    }
    if (m_lines.size() >= kMaxLines) {
        m_lines.clear();
    }
    Line line;
    line.text = annotationLabelText(title, style);
    if (!line.text.isEmpty()) {
        MapAnnotation probe;
        probe.title = title;
        line.size = annotationLabelRect(probe, QPointF(0, 0), style).size();
        line.ascent = QFontMetricsF(style.font).ascent();
    }
    return m_lines.insert(key, line).value();
}

void MapLabelCache::paint(QPainter& painter, const QString& title, const MapLabelStyle& style, QPointF topLeft,
                          bool exact)
{
    const Line& shown = line(title, style);
    if (shown.text.isEmpty()) {
        return;
    }
    const QPointF baseline(topLeft.x() + 1, topLeft.y() + shown.ascent);
    const double scale = wholeScale(painter);
    if (scale == 0) {
        strokeHalo(painter, baseline, shown.text, style);
    } else {
        const QTransform device = painter.deviceTransform();
        const QPointF at = device.map(baseline);
        const QPointF whole(std::floor(at.x()), std::floor(at.y()));
        LookKey look{shown.text, style.font, style.halo.rgba(), scale};
        QPointF phase = at - whole;
        QPointF key = keyPhase(phase);
        if (!exact) {
            if (const auto last = m_lastPhase.constFind(look); last != m_lastPhase.constEnd()) {
                key = last.value();
                phase = key;
            }
        }
        const Halo& image = halo(HaloKey{look, key}, phase, shown, style);
        // In motion the stand-in goes to the device pixel nearest to where its own place would put it.
        const QPointF corner =
            exact ? whole - QPointF(image.origin)
                  : QPointF(std::round(at.x() - phase.x()), std::round(at.y() - phase.y())) - QPointF(image.origin);
        // Whole device pixels, given in the painter's logical ones: exact at these scales.
        painter.drawImage((corner - QPointF(device.dx(), device.dy())) / scale, image.image);
    }
    painter.setFont(style.font);
    painter.setPen(style.ink);
    painter.drawText(baseline, shown.text); // a QString is drawn as it is, never read as markup
}

const MapLabelCache::Halo& MapLabelCache::halo(const HaloKey& key, QPointF phase, const Line& line,
                                               const MapLabelStyle& style)
{
    m_lastPhase.insert(key.look, key.phase);
    if (const Halo* found = m_halos.find(key)) {
        return *found;
    }
    const double scale = key.look.scale;
    // Room for the stroke's reach and its antialiased edge around the label's box.
    const int pad = int(std::ceil((style::Stroke::mapLabelHalo / 2 + 1) * scale));
    Halo halo;
    halo.phase = phase;
    halo.origin = QPoint(pad + int(std::ceil(scale)), pad + int(std::ceil(line.ascent * scale)));
    const QSize size(halo.origin.x() + int(std::ceil(line.size.width() * scale)) + pad + 1,
                     halo.origin.y() + int(std::ceil((line.size.height() - line.ascent) * scale)) + pad + 1);
    halo.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    halo.image.setDevicePixelRatio(scale);
    halo.image.fill(Qt::transparent);
    {
        QPainter painter(&halo.image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        strokeHalo(painter, (QPointF(halo.origin) + phase) / scale, line.text, style);
    }
    ++m_haloDraws;
    m_bytes += halo.image.sizeInBytes();
    const Halo& stored = m_halos.insert(key, std::move(halo));
    trim();
    return stored;
}

void MapLabelCache::trim()
{
    while (m_bytes > m_budget && m_halos.size() > 1) {
        m_bytes -= m_halos.oldest().image.sizeInBytes();
        m_halos.removeOldest();
    }
}

void MapLabelCache::clear()
{
    m_lines.clear();
    m_halos.clear();
    m_lastPhase.clear();
    m_bytes = 0;
}

} // namespace quillo
