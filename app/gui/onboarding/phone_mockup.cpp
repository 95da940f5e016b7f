/*
 * Paints a phone: a rounded screen with its shadow, a status bar with time, island, Wi-Fi and
 * battery, then the caller's content below the bar, and a bezel stroked last. A tap hint is a
 * capsule with a hand symbol and optional text. tapHintSize gives its size, so callers can place
 * it before painting. paintTapHint uses the same size.
 */
#include "app/gui/onboarding/phone_mockup.h"

#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/shadow_cache.h"
#include "app/gui/kit/shape_cache.h"
#include "app/gui/kit/style/elevation.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/symbols.h"
#include "app/gui/kit/typography.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quillo {

namespace {

// Status-bar geometry: side inset, top gap, and gap below the island. The island's height sets the
// bar's height.
constexpr qreal screenRadius = 34;
constexpr qreal barSide = 16;
constexpr qreal barTop = 9;
constexpr qreal barBottom = 6;
constexpr QSizeF islandSize{60, 15};

// Three rising arcs and a dot, as the phone's own status bar draws Wi-Fi.
void paintWifi(QPainter& p, const QRectF& box, const QColor& color)
{
    p.save();
    QPen pen(color, 1.35, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QPointF base(box.center().x(), box.bottom() - 0.6);
    // Two rings of radius 3.3 and 6.2. Each arc runs from 50° for 80° (Qt uses sixteenths of a
    // degree), so it is centred on straight up.
    for (int ring = 1; ring <= 2; ++ring) {
        const qreal r = 2.9 * ring + 0.4;
        const QRectF arc(base.x() - r, base.y() - r, 2 * r, 2 * r);
        p.drawArc(arc, 50 * 16, 80 * 16);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // A filled wedge of radius 2.2 over the same angles makes the innermost mark.
    QPainterPath wedge;
    wedge.moveTo(base);
    wedge.arcTo(QRectF(base.x() - 2.2, base.y() - 2.2, 4.4, 4.4), 50, 80);
    wedge.closeSubpath();
    p.drawPath(wedge);
    p.restore();
}

// A full battery: outlined body, filled charge and the terminal nub.
void paintBattery(QPainter& p, const QRectF& box, const QColor& color)
{
    p.save();
    // A body 7.2 high, centred vertically, leaving 2 px at the right for the nub.
    const QRectF body(box.left(), box.center().y() - 3.6, box.width() - 2, 7.2);
    QColor outline = color;
    // The outline is the colour at 40% of its alpha.
    outline.setAlphaF(color.alphaF() * 0.4);
    p.setPen(QPen(outline, 0.9));
    p.setBrush(Qt::NoBrush);
    // Inset by half the 0.9 pen so the stroke stays inside the body.
    p.drawRoundedRect(body.adjusted(0.45, 0.45, -0.45, -0.45), 2.2, 2.2);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(body.adjusted(1.6, 1.6, -1.6, -1.6), 1.2, 1.2);
    p.setBrush(outline);
    // The nub starts 0.6 past the body and is 1.3 wide, so it ends 1.9 past the body, inside the 2
    // px left for it.
    p.drawRoundedRect(QRectF(body.right() + 0.6, body.center().y() - 1.4, 1.3, 2.8), 0.6, 0.6);
    p.restore();
}

} // namespace

qreal phoneStatusBarHeight()
{
    // 9 + 15 + 6 = 30.
    return barTop + islandSize.height() + barBottom;
}

void paintPhoneMockup(QPainter& p, const QRectF& phone, ColorScheme scheme, const PhoneScreenPainter& content)
{
    const QPainterPath outline = preparedRoundedRect(phone, screenRadius);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The shadow is painted before the clip is set, so it falls outside the outline.
    ShadowCache::shared().paint(p, phone, screenRadius, style::Elevation::phoneMockup.spec(scheme));

    p.save();
    // Clipping keeps the surface, status bar and content within the rounded corners.
    p.setClipPath(outline, Qt::IntersectClip);
    p.fillPath(outline, brandColor(BrandColor::surface, scheme));

    const QColor text = brandColor(BrandColor::text, scheme);
    const QRectF bar(phone.left() + barSide, phone.top() + barTop, phone.width() - 2 * barSide, islandSize.height());
    p.setPen(text);
    p.setFont(brandFont(style::TypeScale::phoneStatusTime));
    drawTabularText(p, bar, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("9:41"));
    // Centred on the bar and as tall as it. A radius of half the height gives round ends.
    const QRectF island(QPointF(bar.center().x() - islandSize.width() / 2, bar.top()), islandSize);
    p.setPen(Qt::NoPen);
    p.setBrush(brandColor(BrandColor::phoneIsland, scheme));
    p.drawRoundedRect(island, islandSize.height() / 2, islandSize.height() / 2);
    // The battery takes the bar's last 16 px. Wi-Fi sits 3 px to its left and is 11 wide, so it
    // starts 30 px before the bar's right edge.
    paintBattery(p, QRectF(bar.right() - 16, bar.top(), 16, bar.height()), text);
    paintWifi(p, QRectF(bar.right() - 16 - 3 - 11, bar.top() + 3, 11, 9), text);

    if (content) {
        // The content gets the full width, from the status bar's bottom to the phone's bottom,
        // still inside the clip.
        const qreal top = phone.top() + phoneStatusBarHeight();
        content(p, QRectF(phone.left(), top, phone.width(), phone.bottom() - top));
    }
    // Dropping the clip before the bezel lets the whole 5 px stroke show, half of it outside the
    // screen's edge.
    p.restore();

    QColor bezel = brandColor(BrandColor::text, scheme);
    bezel.setAlphaF(bezel.alphaF() * 0.88);
    p.setPen(QPen(bezel, 5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
    p.restore();
}

namespace {

QFont hintFont()
{
    return brandFont(style::TypeScale::tapHint);
}

constexpr qreal hintSymbolSize = 10;
constexpr qreal hintGap = style::Spacing::tapHintGap;

} // namespace

QSizeF tapHintSize(const QString& hint)
{
    const QFontMetricsF metrics(hintFont());
    // An empty hint adds neither text width nor gap.
    const qreal textWidth = hint.isEmpty() ? 0 : metrics.horizontalAdvance(hint) + hintGap;
    const qreal height = std::max(metrics.height(), hintSymbolSize) + 10;
    // 10 padding, then the 10 px symbol, the text, and 10 padding, rounded up: an empty hint gives
    // 30. The height is the taller of the text and the symbol plus 10, so 5 above and below.
    return {std::ceil(10 + hintSymbolSize + textWidth + 10), std::ceil(height)};
}

void paintTapHint(QPainter& p, const QPointF& topLeft, const QString& hint, ColorScheme scheme)
{
    // Sized by tapHintSize, so the painted badge matches what callers measured.
    const QRectF badge(topLeft, tapHintSize(hint));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(preparedCapsule(badge), brandColor(BrandColor::accent, scheme));
    const QColor on = brandColor(BrandColor::onAccent, scheme);
    // The symbol box starts after the same 10 px padding that tapHintSize counts.
    const QRectF symbolBox(badge.left() + 10, badge.top(), hintSymbolSize, badge.height());
    paintSymbol(p, symbolBox, "hand.tap.fill", hintSymbolSize, on);
    if (!hint.isEmpty()) {
        p.setPen(on);
        p.setFont(hintFont());
        p.drawText(QRectF(symbolBox.right() + hintGap, badge.top(), badge.width(), badge.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, hint);
    }
    p.restore();
}

} // namespace quillo
