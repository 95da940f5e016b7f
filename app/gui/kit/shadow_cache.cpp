#include "app/gui/kit/shadow_cache.h"

#include "app/gui/kit/continuous_corners.h"
#include "app/gui/kit/style/strokes.h"

#include <QMarginsF>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace quillo {
namespace {

// Two standard deviations (one blur radius) out, what is left of a shadow is below one percent of its colour.
qreal spread(qreal blur)
{
    return std::ceil(blur);
}

int fixed64(qreal value)
{
    return int(std::lround(value * 64));
}

std::vector<float> gaussianKernel(qreal sigma)
{
    const int half = std::max(1, int(std::ceil(sigma * 3)));
    std::vector<float> kernel(size_t(2 * half + 1));
    float sum = 0;
    for (int i = -half; i <= half; ++i) {
        const float v = float(std::exp(-(i * i) / (2 * sigma * sigma)));
        kernel[size_t(i + half)] = v;
        sum += v;
    }
    for (float& v : kernel) {
        v /= sum;
    }
    return kernel;
}

// sums[x] += values[x] * weight for each x, many x at once. Each sum takes its terms in the order of the calls,
// as a loop over the taps of one pixel would add them, so the result is the same to the bit.
void addScaled(float* sums, const float* values, int count, float weight)
{
    using Lanes = float __attribute__((vector_size(32)));
    constexpr int lanes = int(sizeof(Lanes) / sizeof(float));
    int x = 0;
    for (; x + lanes <= count; x += lanes) {
        Lanes sum;
        Lanes value;
        std::memcpy(&sum, sums + x, sizeof sum);
        std::memcpy(&value, values + x, sizeof value);
        sum += value * weight;
        std::memcpy(sums + x, &sum, sizeof sum);
    }
    for (; x < count; ++x) {
        sums[x] += values[x] * weight;
    }
}

} // namespace

size_t qHash(const ShadowCache::Key& key, size_t seed) noexcept
{
    return qHashMulti(seed, key.kind, key.fill, key.border, key.offsetX, key.offsetY, key.width, key.height, key.radius,
                      key.blur, key.color, key.ratio, key.hints);
}

void blurAlpha(QImage& image, qreal sigma)
{
    if (sigma <= 0) {
        return;
    }
    const std::vector<float> kernel = gaussianKernel(sigma);
    const int taps = int(kernel.size());
    const int half = taps / 2;
    const int w = image.width();
    const int h = image.height();
    // Across: each row with `half` clear pixels on either side, so every tap reads a pixel (a clear one adds nothing).
    std::vector<float> padded(static_cast<size_t>(w + 2 * half));
    std::vector<float> pass(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            padded[size_t(half + x)] = float(qAlpha(line[x]));
        }
        float* row = pass.data() + size_t(y) * size_t(w);
        for (int k = 0; k < taps; ++k) {
            addScaled(row, padded.data() + k, w, kernel[size_t(k)]);
        }
    }
    // Down: the taps that fall on a row, in the same order.
    std::vector<float> sums(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        std::fill(sums.begin(), sums.end(), 0.0f);
        for (int k = std::max(0, half - y); k < std::min(taps, h - y + half); ++k) {
            addScaled(sums.data(), pass.data() + size_t(y + k - half) * size_t(w), w, kernel[size_t(k)]);
        }
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            line[x] = qRgba(0, 0, 0, std::clamp(int(std::lround(sums[size_t(x)])), 0, 255));
        }
    }
}

ShadowCache& ShadowCache::shared()
{
    static ShadowCache cache;
    return cache;
}

ShadowCache::ShadowCache(qint64 budgetBytes, qint64 cardBudgetBytes)
    : m_budget(budgetBytes)
    , m_cardBudget(cardBudgetBytes)
{}

QMarginsF ShadowCache::extent(const ShadowSpec& shadow)
{
    const qreal s = spread(shadow.blur);
    return QMarginsF(std::max(0.0, s - shadow.offset.x()), std::max(0.0, s - shadow.offset.y()),
                     std::max(0.0, s + shadow.offset.x()), std::max(0.0, s + shadow.offset.y()));
}

QMargins ShadowCache::reach(const ShadowSpec& shadow)
{
    const QMarginsF e = extent(shadow);
    return QMargins(int(std::ceil(e.left())), int(std::ceil(e.top())), int(std::ceil(e.right())),
                    int(std::ceil(e.bottom())));
}

void ShadowCache::clear()
{
    m_images.clear();
    m_bytes = 0;
    m_cards.clear();
    m_cardPaintsFromSlices.clear();
    m_cardBytes = 0;
}

const QImage& ShadowCache::mask(const Key& key, const QSizeF& shapeSize, qreal radius, qreal blur, const QColor& color,
                                qreal ratio)
{
    if (const QImage* found = m_images.find(key)) {
        return *found;
    }
    const qreal margin = spread(blur);
    const QSizeF imageSize(shapeSize.width() + 2 * margin, shapeSize.height() + 2 * margin);
    QImage image(QSize(int(std::ceil(imageSize.width() * ratio)), int(std::ceil(imageSize.height() * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(ratio, ratio);
        painter.fillPath(continuousRoundedRect(QRectF(QPointF(margin, margin), shapeSize), radius), Qt::black);
    }
    blurAlpha(image, blur / 2 * ratio);
    {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    ++m_blurs;
    return store(key, std::move(image));
}

const QImage& ShadowCache::store(const Key& key, QImage image)
{
    m_bytes += image.sizeInBytes();
    const QImage& stored = m_images.insert(key, std::move(image));
    trim(); // keeps the newest entry
    return stored;
}

void ShadowCache::paintSlices(QPainter& painter, const QImage& image, const QRectF& target, qreal edge, qreal ratio)
{
    // Nine slices: corners as they are, edges and the middle stretched from a 2 px wide band.
    const qreal src = edge * ratio;
    const qreal mid = 2 * ratio;
    const qreal xs[] = {0, src, src + mid, qreal(image.width())};
    const qreal ys[] = {0, src, src + mid, qreal(image.height())};
    const qreal xt[] = {target.left(), target.left() + edge, target.right() - edge, target.right()};
    const qreal yt[] = {target.top(), target.top() + edge, target.bottom() - edge, target.bottom()};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QRectF source(QPointF(xs[col], ys[row]), QPointF(xs[col + 1], ys[row + 1]));
            const QRectF dest(QPointF(xt[col], yt[row]), QPointF(xt[col + 1], yt[row + 1]));
            if (dest.isEmpty()) {
                continue;
            }
            painter.drawImage(dest, image, source);
        }
    }
}

void ShadowCache::paintCard(QPainter& painter, const QRectF& shape, qreal cornerRadius, const QColor& fill,
                            const QColor& border, const ShadowSpec& shadow)
{
    if (shape.isEmpty()) {
        return;
    }
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const bool withShadow = shadow.color.alpha() > 0;
    const qreal margin =
        withShadow ? std::ceil(shadow.blur + std::max(std::abs(shadow.offset.x()), std::abs(shadow.offset.y()))) : 0;
    const qreal corner = std::ceil(cornerRadius * continuousCornerReach) + 1;
    const qreal sliceable = 2 * corner + 2;
    if (shape.width() < sliceable || shape.height() < sliceable) {
        // Too small to slice: draw it directly.
        if (withShadow) {
            paint(painter, shape, cornerRadius, shadow);
        }
        painter.save();
        paintCardBody(painter, shape, cornerRadius, fill, border);
        painter.restore();
        return;
    }
    Key key{1,
            fill.rgba(),
            border.rgba(),
            fixed64(shadow.offset.x()),
            fixed64(shadow.offset.y()),
            0,
            0,
            fixed64(cornerRadius),
            withShadow ? fixed64(shadow.blur) : 0,
            withShadow ? shadow.color.rgba() : 0,
            fixed64(ratio)};
    const QRectF target = shape.adjusted(-margin, -margin, margin, margin);
    const qreal edge = margin + corner;
    const QImage* found = m_images.find(key);
    const QImage& slices =
        found ? *found : cardSlices(key, sliceable, margin, cornerRadius, fill, border, withShadow, shadow, ratio);
    if (!paintWholeCard(painter, key, slices, target, edge, ratio)) {
        paintSlices(painter, slices, target, edge, ratio);
    }
}

const QImage& ShadowCache::cardSlices(const Key& key, qreal sliceable, qreal margin, qreal cornerRadius,
                                      const QColor& fill, const QColor& border, bool withShadow,
                                      const ShadowSpec& shadow, qreal ratio)
{
    // A card just large enough to hold its corners and a 2 px band between them, with the shadow's room around.
    const QSizeF templateShape(sliceable, sliceable);
    const QSizeF imageSize(sliceable + 2 * margin, sliceable + 2 * margin);
    QImage image(QSize(int(std::ceil(imageSize.width() * ratio)), int(std::ceil(imageSize.height() * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        const QRectF body(QPointF(margin, margin), templateShape);
        if (withShadow) {
            ShadowCache scratch(0, 0);
            scratch.paint(p, body, cornerRadius, shadow);
        }
        paintCardBody(p, body, cornerRadius, fill, border);
    }
    image.setDevicePixelRatio(1);
    return store(key, std::move(image));
}

void ShadowCache::paintCardBody(QPainter& painter, const QRectF& body, qreal cornerRadius, const QColor& fill,
                                const QColor& border)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRoundedRect(body, cornerRadius), fill);
    painter.setPen(QPen(border, style::Stroke::hairline));
    painter.drawPath(continuousRoundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), std::max(0.0, cornerRadius - 0.5)));
}

bool ShadowCache::paintWholeCard(QPainter& painter, Key key, const QImage& slices, const QRectF& target, qreal edge,
                                 qreal ratio)
{
    // Only where every slice starts and ends on a whole device pixel: each pixel then comes from one slice, and
    // the slices put together over clear pixels and drawn at once give the very pixels they give drawn one by one.
    const QTransform transform = painter.deviceTransform();
    if (m_cardBudget <= 0 || transform.type() > QTransform::TxScale || transform.m11() != ratio ||
        transform.m22() != ratio || painter.opacity() != 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver) {
        return false;
    }
    const auto whole = [](qreal value) { return std::abs(value - std::round(value)) < 1e-9; };
    const QRectF pixels = transform.mapRect(target);
    if (!whole(pixels.left()) || !whole(pixels.top()) || !whole(pixels.right()) || !whole(pixels.bottom()) ||
        !whole(edge * ratio)) {
        return false;
    }
    key.kind = 2;
    key.width = int(std::lround(pixels.width()));
    key.height = int(std::lround(pixels.height()));
    // The hints change how the slices are scaled.
    key.hints = int(painter.renderHints());
    if (key.width * qint64(key.height) * 4 > m_cardBudget) {
        return false;
    }
    const QImage* card = m_cards.find(key);
    if (!card) {
        // Most cards of a window at rest are painted once or twice (its first frame, and again as the phone's state
        // arrives): they are drawn from their slices, which give the same pixels. Only a card painted more often than
        // that is worth an image of its size.
        int* paints = m_cardPaintsFromSlices.find(key);
        if (!paints) {
            paints = &m_cardPaintsFromSlices.insert(key, 0);
            if (m_cardPaintsFromSlices.size() > kCardsRemembered) {
                m_cardPaintsFromSlices.removeOldest();
            }
        }
        if (*paints < kPaintsFromSlices) {
            ++*paints;
            return false;
        }
        QImage image(QSize(key.width, key.height), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHints(painter.renderHints());
            paintSlices(p, slices, QRectF(QPointF(0, 0), target.size()), edge, ratio);
        }
        m_cardBytes += image.sizeInBytes();
        card = &m_cards.insert(key, std::move(image));
        while (m_cardBytes > m_cardBudget && m_cards.size() > 1) {
            m_cardBytes -= m_cards.oldest().sizeInBytes();
            m_cards.removeOldest();
        }
    }
    painter.drawImage(target.topLeft(), *card);
    return true;
}

void ShadowCache::trim()
{
    while (m_bytes > m_budget && m_images.size() > 1) {
        m_bytes -= m_images.oldest().sizeInBytes();
        m_images.removeOldest();
    }
}

void ShadowCache::paint(QPainter& painter, const QRectF& shape, qreal cornerRadius, const ShadowSpec& shadow)
{
    if (shadow.color.alpha() == 0 || shape.isEmpty()) {
        return;
    }
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const qreal margin = spread(shadow.blur);
    const QRectF target = shape.translated(shadow.offset).adjusted(-margin, -margin, margin, margin);
    // The corner slice covers the corner curve and the blur on both sides of the edge.
    const qreal corner = std::ceil(cornerRadius * continuousCornerReach + margin);
    const qreal sliceable = 2 * corner + 2;
    Key key;
    key.radius = fixed64(cornerRadius);
    key.blur = fixed64(shadow.blur);
    key.color = shadow.color.rgba();
    key.ratio = fixed64(ratio);
    if (shape.width() < sliceable || shape.height() < sliceable) {
        key.width = fixed64(shape.width());
        key.height = fixed64(shape.height());
        const QImage& image = mask(key, shape.size(), cornerRadius, shadow.blur, shadow.color, ratio);
        painter.drawImage(target, image, QRectF(image.rect()));
        return;
    }
    const QImage& image = mask(key, QSizeF(sliceable, sliceable), cornerRadius, shadow.blur, shadow.color, ratio);
    paintSlices(painter, image, target, margin + corner, ratio);
}

} // namespace quillo
