// Cards from the shadow cache: one put together whole gives the very pixels its slices give drawn one by one, and
// only cards on whole device pixels painted more than twice are put together. The blur gives the pixels of a plain
// Gaussian, tap by tap. A shadow's reach is its extent rounded out to whole pixels.
#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/card_surface.h"
#include "app/gui/kit/shadow_cache.h"
#include "app/gui/kit/style/elevation.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace quillo {
namespace {

QImage paintedCards(ShadowCache& cache, qreal ratio, const QRectF& shape, ColorScheme scheme, bool antialiased)
{
    QImage image((QSizeF(300, 230) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(brandColor(BrandColor::windowBg, scheme));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
    // Three times: the third comes from what the first two prepared.
    for (int i = 0; i < 3; ++i) {
        cache.paintCard(painter, shape.translated(0, i * 70), 14, brandColor(BrandColor::card, scheme),
                        brandColor(BrandColor::border, scheme), cardShadow(scheme));
    }
    return image;
}

TEST(ShadowCache, AWholeCardEqualsItsSlices)
{
    struct Case {
        qreal ratio;
        QRectF shape;
        ColorScheme scheme;
        bool antialiased;
        bool whole;
    };
    const Case cases[] = {
        {2, QRectF(16, 12, 240, 60), ColorScheme::light, true, true},
        {2, QRectF(16.5, 12.5, 240, 60), ColorScheme::dark, true, true},
        {1, QRectF(16, 12, 240, 60), ColorScheme::dark, false, true},
        {1, QRectF(16.5, 12, 240, 60), ColorScheme::light, true, false},
        {1.5, QRectF(16, 12, 240, 60), ColorScheme::light, true, false},
        {1.25, QRectF(16, 12, 240, 60), ColorScheme::light, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ratio " << c.ratio << " at " << c.shape.x() << ", " << c.shape.y());
        ShadowCache whole;
        ShadowCache sliced(8 * 1024 * 1024, 0);
        const QImage fromWhole = paintedCards(whole, c.ratio, c.shape, c.scheme, c.antialiased);
        const QImage fromSlices = paintedCards(sliced, c.ratio, c.shape, c.scheme, c.antialiased);
        EXPECT_EQ(whole.cards(), c.whole ? 1 : 0);
        EXPECT_EQ(sliced.cards(), 0);
        EXPECT_EQ(fromWhole, fromSlices);
    }
}

// A card painted once or twice is drawn from its slices; painted a third time (cards of its size, or the same one
// repainted), it is put together whole, and a card of another size is painted from its slices again.
TEST(ShadowCache, OnlyACardPaintedAThirdTimeIsPutTogetherWhole)
{
    ShadowCache cache;
    QImage image(QSize(300, 400), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    const auto card = [&](const QRectF& shape) {
        cache.paintCard(painter, shape, 14, Qt::white, Qt::gray, cardShadow(ColorScheme::light));
    };
    card(QRectF(16, 12, 240, 60));
    card(QRectF(16, 100, 240, 60));
    EXPECT_EQ(cache.cards(), 0);
    card(QRectF(16, 12, 240, 60));
    EXPECT_EQ(cache.cards(), 1);
    card(QRectF(16, 200, 240, 90));
    card(QRectF(16, 200, 240, 90));
    EXPECT_EQ(cache.cards(), 1);
    card(QRectF(16, 200, 240, 90));
    EXPECT_EQ(cache.cards(), 2);
}

// The blur as its definition reads: for each pixel, the taps that fall on the image, in order, across then down.
QImage blurredTapByTap(const QImage& source, qreal sigma)
{
    const int half = std::max(1, int(std::ceil(sigma * 3)));
    std::vector<float> kernel;
    float total = 0;
    for (int i = -half; i <= half; ++i) {
        kernel.push_back(float(std::exp(-(i * i) / (2 * sigma * sigma))));
        total += kernel.back();
    }
    for (float& v : kernel) {
        v /= total;
    }
    const int w = source.width();
    const int h = source.height();
    const auto alphaAt = [&](int x, int y) { return float(qAlpha(source.pixel(x, y))); };
    std::vector<float> across(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float sum = 0;
            for (int k = -half; k <= half; ++k) {
                if (x + k >= 0 && x + k < w) {
                    sum += alphaAt(x + k, y) * kernel[size_t(k + half)];
                }
            }
            across[size_t(y) * size_t(w) + size_t(x)] = sum;
        }
    }
    QImage blurred(source.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float sum = 0;
            for (int k = -half; k <= half; ++k) {
                if (y + k >= 0 && y + k < h) {
                    sum += across[size_t(y + k) * size_t(w) + size_t(x)] * kernel[size_t(k + half)];
                }
            }
            blurred.setPixel(x, y, qRgba(0, 0, 0, std::clamp(int(std::lround(sum)), 0, 255)));
        }
    }
    return blurred;
}

TEST(ShadowCache, TheReachIsTheExtentRoundedOutOnEachSide)
{
    struct Case {
        qreal blur;
        QPointF offset;
        QMargins reach;
    };
    const Case cases[] = {
        {6, {0, 3}, QMargins(6, 3, 6, 9)},
        {2.5, {0.5, 1}, QMargins(3, 2, 4, 4)}, // a spread of 3: 2.5, 2, 3.5 and 4 rounded out
        {3, {-1.5, 5}, QMargins(5, 0, 2, 8)},  // an offset past the spread leaves no reach on its side
        {0, {0, 0}, QMargins()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShadowCache::reach(ShadowSpec{Qt::black, c.blur, c.offset}), c.reach) << c.blur;
    }
    // An elevation's reach is its shadow's in every scheme.
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        EXPECT_EQ(style::Elevation::listRowHovered.reach(),
                  ShadowCache::reach(style::Elevation::listRowHovered.spec(scheme)));
    }
}

TEST(ShadowCache, TheBlurGivesThePixelsOfEachTapInTurn)
{
    struct Case {
        QSize size;
        qreal sigma;
    };
    // Narrower and wider than the kernel, and widths that are no multiple of what is summed at once.
    const Case cases[] = {{{3, 5}, 2}, {{17, 9}, 1.5}, {{64, 40}, 4}, {{131, 47}, 10}, {{9, 70}, 6.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << " x " << c.size.height() << ", sigma " << c.sigma);
        QImage image(c.size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(Qt::black);
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(QRectF(image.rect()).adjusted(0.7, 1.3, -1.1, -0.4));
        }
        const QImage expected = blurredTapByTap(image, c.sigma);
        blurAlpha(image, c.sigma);
        EXPECT_EQ(image, expected);
    }
}

} // namespace
} // namespace quillo
