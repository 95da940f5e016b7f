// A scrolling list of 50 shadowed cards painted at device pixel ratio 2: the frame time once the shadow cache is
// warm, and the memory the cache holds.
#include "app/gui/kit/card_surface.h"
#include "app/gui/kit/symbols.h"
#include "app/gui/kit/typography.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

using namespace quillo;

// The whole list is 50 * (72 + 10) = 4100 logical pixels tall.
constexpr int cardCount = 50;
constexpr qreal cardHeight = 72;
constexpr qreal gap = 10;
constexpr QSizeF viewport(420, 720);

// Paints the background, then only cards whose top lies within 20 px of the viewport on either
// side. Card i's top is 16 + i * 82 - scroll. At scroll 0, card 8 (top 672) is drawn and card 9
// (top 754, so 734 > 720) is skipped, leaving 9 cards.
void paintFrame(QPainter& painter, qreal scroll, const QFont& title, const QFont& detail)
{
    const ColorScheme scheme = ColorScheme::light;
    painter.fillRect(QRectF(QPointF(0, 0), viewport), brandColor(BrandColor::windowBg, scheme));
    const CardStyle style{14, 14, BrandColor::card, true};
    for (int i = 0; i < cardCount; ++i) {
        const qreal top = 16 + i * (cardHeight + gap) - scroll;
        if (top + cardHeight + 20 < 0 || top - 20 > viewport.height()) {
            continue; // what a list view skips
        }
        const QRectF card(16, top, viewport.width() - 32, cardHeight);
        paintCardSurface(painter, card, style, scheme);
        paintSymbol(painter, QRectF(card.left() + 14, card.top() + 19, 34, 34), SymbolName("star.fill"), 14,
                    brandColor(BrandColor::warning, scheme));
        painter.setFont(title);
        painter.setPen(brandColor(BrandColor::text, scheme));
        painter.drawText(QPointF(card.left() + 60, card.top() + 30), QStringLiteral("Favourite place %1").arg(i));
        painter.setFont(detail);
        painter.setPen(brandColor(BrandColor::secondary, scheme));
        painter.drawText(QPointF(card.left() + 60, card.top() + 50), QStringLiteral("48.85837, 2.29448"));
    }
}

void CardListScroll(benchmark::State& state)
{
    // The image is 840 x 1440 pixels with a device pixel ratio of 2, so painting in 420 x 720
    // logical coordinates fills it.
    QImage frame((viewport * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    const QFont title = brandFont(13, QFont::DemiBold);
    const QFont detail = monoFont(11.5);
    // Clearing the cache and painting one frame before the loop keeps the first blur out of the
    // timed frames.
    ShadowCache::shared().clear();
    {
        // The scope ends this painter before the loop opens its own on the same image.
        QPainter warm(&frame);
        paintFrame(warm, 0, title, detail);
    }
    qreal scroll = 0;
    // range = 4100 - 720 = 3380. At 7.5 per frame, scroll passes it after 451 frames and wraps
    // back to 0.
    const qreal range = cardCount * (cardHeight + gap) - viewport.height();
    for (auto _ : state) {
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing);
        paintFrame(painter, scroll, title, detail);
        // The painter is ended before DoNotOptimize reads the pixels.
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
        scroll += 7.5;
        if (scroll > range) {
            scroll = 0;
        }
    }
    // These counters show the cache as it stands after every timed frame.
    state.counters["cache_bytes"] = double(ShadowCache::shared().bytes());
    state.counters["cache_entries"] = ShadowCache::shared().entries();
    state.counters["blurs"] = ShadowCache::shared().blurs();
}
BENCHMARK(CardListScroll)->Unit(benchmark::kMillisecond);

// The first frame, with every mask blurred from nothing: what the cache saves afterwards.
void CardListColdFrame(benchmark::State& state)
{
    QImage frame((viewport * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    const QFont title = brandFont(13, QFont::DemiBold);
    const QFont detail = monoFont(11.5);
    for (auto _ : state) {
        // The clear sits inside the timed loop, so each iteration pays for every blur plus the
        // clear itself.
        ShadowCache::shared().clear();
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing);
        paintFrame(painter, 0, title, detail);
    }
}
BENCHMARK(CardListColdFrame)->Unit(benchmark::kMillisecond);

} // namespace
