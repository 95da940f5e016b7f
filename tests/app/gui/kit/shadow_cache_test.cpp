// Cards from the shadow cache: one put together whole gives the very pixels its slices give drawn one by one, and
// only cards on whole device pixels are put together.
#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/card_surface.h"
#include "app/gui/kit/shadow_cache.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace quillo {
namespace {

QImage paintedCards(ShadowCache& cache, qreal ratio, const QRectF& shape, ColorScheme scheme, bool antialiased)
{
    QImage image((QSizeF(300, 160) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(brandColor(BrandColor::windowBg, scheme));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
    // Twice: the second comes from what the first prepared.
    for (int i = 0; i < 2; ++i) {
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

} // namespace
} // namespace quillo
