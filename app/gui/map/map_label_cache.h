#pragma once
// The titles under the map's annotations, prepared once instead of on every frame. A title's line (one line, elided
// to the style's width) and its box are worked out once per text and style. Its halo, a wide stroke around every
// glyph outline and by far the costliest part of a label, is drawn once into an image per look, pixel ratio and
// place within a device pixel, and afterwards only copied. The glyphs themselves are drawn as text over the halo each
// time: text is blended onto opaque pixels with a gamma of its own, which an image of the glyphs would not reproduce,
// while a copied halo gives exactly the pixels of a stroked one.
#include "app/gui/kit/lru_cache.h"
#include "app/gui/map/map_annotation.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QString>

class QPainter;

namespace quillo {

class MapLabelCache {
public:
    // One title as its label shows it.
    struct Line {
        QString text; // empty: the title shows no label
        QSizeF size;  // the label's box
        double ascent = 0;
    };

    explicit MapLabelCache(qint64 budgetBytes = 4 * 1024 * 1024);

    // The same text and box as annotationLabelText() and annotationLabelRect().
    const Line& line(const QString& title, const MapLabelStyle& style);

    // Paints the label of a title whose box has its top-left corner at `topLeft` (the painter's coordinates). At
    // rest (`exact`) the halo is the one drawn for exactly this place; in motion a halo already drawn for another
    // place within a device pixel may stand in, moved to the nearest device pixel, as tiles in motion are not filtered.
    void paint(QPainter& painter, const QString& title, const MapLabelStyle& style, QPointF topLeft, bool exact);

    // How many halos were drawn (not copied), how many are kept, and their size.
    int haloDraws() const { return m_haloDraws; }
    int haloImages() const { return m_halos.size(); }
    qint64 bytes() const { return m_bytes; }
    void clear();

private:
    struct LineKey {
        QString title;
        QFont font;
        double maxWidth = 0;
        bool operator==(const LineKey&) const = default;
    };
    friend size_t qHash(const LineKey& key, size_t seed) noexcept;

    // One look of one label at one pixel ratio, wherever it stands.
    struct LookKey {
        QString text;
        QFont font;
        QRgb halo = 0;
        double scale = 0; // device pixels per logical pixel
        bool operator==(const LookKey&) const = default;
    };
    friend size_t qHash(const LookKey& key, size_t seed) noexcept;

    // ... and where it stands within a device pixel, to a thousandth of one: a label that stands the same on screen
    // comes back with its place worked out a little differently (its map moved by whole device pixels meanwhile).
    struct HaloKey {
        LookKey look;
        QPointF phase; // device pixels, each in [0, 1], in thousandths
        bool operator==(const HaloKey&) const = default;
    };
    friend size_t qHash(const HaloKey& key, size_t seed) noexcept;

    struct Halo {
        QImage image;  // at the label's scale
        QPoint origin; // the device pixel of the image holding the baseline's start (plus `phase`)
        QPointF phase;
    };

    // The halo of the key, drawn for exactly `phase` the first time.
    const Halo& halo(const HaloKey& key, QPointF phase, const Line& line, const MapLabelStyle& style);
    void trim();

    QHash<LineKey, Line> m_lines;
    LruCache<HaloKey, Halo> m_halos;
    // The place each look was last drawn at, for the stand-ins of frames in motion.
    QHash<LookKey, QPointF> m_lastPhase;
    qint64 m_budget;
    qint64 m_bytes = 0;
    int m_haloDraws = 0;
};

} // namespace quillo
