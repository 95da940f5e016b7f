#pragma once
// Soft shadows under rounded shapes, from one cache of blurred masks. A mask is blurred once per corner radius,
// blur, colour and pixel ratio and then painted in nine slices at any size, so a list of cards costs a few image
// draws a frame and no blurring. Shapes too small for slicing get a mask of their own size. A card that sits on
// whole device pixels and is painted often is drawn from an image of its own size put together from those slices
// once: one unscaled draw a frame.
#include "app/gui/kit/lru_cache.h"

#include <QColor>
#include <QImage>
#include <QMargins>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace quillo {

struct ShadowSpec {
    QColor color;
    qreal blur = 0; // the blur radius: the Gaussian's standard deviation is half of it
    QPointF offset; // where the shadow sits relative to the shape
};

class ShadowCache {
public:
    // The one cache of the process's window (main thread only). It holds derived images only and stays
    // within its byte budget.
    static ShadowCache& shared();

    // Whole cards have a budget of their own, so that cards of many sizes never push out a blurred mask; none
    // draws every card from its slices.
    explicit ShadowCache(qint64 budgetBytes = 8 * 1024 * 1024, qint64 cardBudgetBytes = 4 * 1024 * 1024);

    // Paints the shadow of a continuous rounded rectangle under where the shape will be painted.
    void paint(QPainter& painter, const QRectF& shape, qreal cornerRadius, const ShadowSpec& shadow);

    // Paints a whole card (shadow, fill, 1-px border inside the edge) from one cached nine-slice image: the card
    // look of every list row costs nine image draws a frame. A shadow with a clear colour is left out.
    void paintCard(QPainter& painter, const QRectF& shape, qreal cornerRadius, const QColor& fill, const QColor& border,
                   const ShadowSpec& shadow);

    // How far a shadow reaches beyond its shape on each side (blur spread plus offset).
    static QMarginsF extent(const ShadowSpec& shadow);
    // The extent in whole pixels, rounded out: the room a parent repaints or keeps around the shadow.
    static QMargins reach(const ShadowSpec& shadow);

    qint64 bytes() const { return m_bytes + m_cardBytes; }
    int entries() const { return m_images.size(); }
    int blurs() const { return m_blurs; }
    int cards() const { return m_cards.size(); }
    void clear();

private:
    struct Key {
        int kind = 0; // 0 shadow mask, 1 card slices, 2 whole card
        QRgb fill = 0;
        QRgb border = 0;
        int offsetX = 0; // in 1/64 px, cards only
        int offsetY = 0;
        int width = 0; // 0 for a sliceable template
        int height = 0;
        int radius = 0; // in 1/64 px
        int blur = 0;   // in 1/64 px
        QRgb color = 0;
        int ratio = 0; // device pixel ratio in 1/64
        int hints = 0; // the painter's render hints, whole cards only
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed) noexcept;

    const QImage& mask(const Key& key, const QSizeF& shapeSize, qreal radius, qreal blur, const QColor& color,
                       qreal ratio);
    void trim();
    const QImage& store(const Key& key, QImage image);
    void paintSlices(QPainter& painter, const QImage& image, const QRectF& target, qreal edge, qreal ratio);
    // The nine-slice template of a card, made and stored under the key.
    const QImage& cardSlices(const Key& key, qreal sliceable, qreal margin, qreal cornerRadius, const QColor& fill,
                             const QColor& border, bool withShadow, const ShadowSpec& shadow, qreal ratio);
    // The card's fill and its 1-px border inside the edge, over whatever shadow is already painted.
    static void paintCardBody(QPainter& painter, const QRectF& body, qreal cornerRadius, const QColor& fill,
                              const QColor& border);
    bool paintWholeCard(QPainter& painter, Key key, const QImage& slices, const QRectF& target, qreal edge,
                        qreal ratio);

    qint64 m_budget;
    qint64 m_bytes = 0;
    int m_blurs = 0;
    LruCache<Key, QImage> m_images;
    qint64 m_cardBudget;
    qint64 m_cardBytes = 0;
    LruCache<Key, QImage> m_cards;
    // How often each whole card has been painted from its slices: the paint after the last of those puts it
    // together.
    static constexpr int kCardsRemembered = 64;
    static constexpr int kPaintsFromSlices = 2;
    LruCache<Key, int> m_cardPaintsFromSlices;
};

// Blurs the alpha of a premultiplied image in place (a Gaussian of the standard deviation, in pixels).
void blurAlpha(QImage& image, qreal sigma);

} // namespace quillo
