#include "app/gui/kit/brand_color.h"

#include <QWidget>

#include <algorithm>

namespace quillo {
namespace {

struct Entry {
    BrandColor name;
    const char* codeName;
    QRgb light;
    qreal lightAlpha;
    QRgb dark;
    qreal darkAlpha;
    // A grey level (0...1) finer than a byte, in both schemes, where a drawing was given in fractions; it wins over
    // the bytes, which are its nearest byte.
    float fineGrey = -1;
};

// sRGB bytes; the alpha columns are the opacities of the translucent names.
constexpr std::array<Entry, brandColorCount> entries{{
    {BrandColor::accent, "accent", 0x0A0A0B, 1, 0xF6F6F7, 1},
    {BrandColor::accentHover, "accentHover", 0x26262A, 1, 0xE1E1E4, 1},
    {BrandColor::onAccent, "onAccent", 0xFFFFFF, 1, 0x0C0C0D, 1},
    {BrandColor::windowBg, "windowBg", 0xFFFFFF, 1, 0x111112, 1},
    {BrandColor::sidebar, "sidebar", 0xF6F6F7, 1, 0x161618, 1},
    {BrandColor::surface, "surface", 0xF5F5F6, 1, 0x222225, 1},
    {BrandColor::surfaceStrong, "surfaceStrong", 0xEDEDEF, 1, 0x2C2C30, 1},
    {BrandColor::card, "card", 0xFFFFFF, 1, 0x1B1B1E, 1},
    {BrandColor::text, "text", 0x0E0E10, 1, 0xF4F4F6, 1},
    {BrandColor::secondary, "secondary", 0x63636C, 1, 0xA0A0AA, 1},
    {BrandColor::tertiary, "tertiary", 0x96969E, 1, 0x6E6E78, 1},
    {BrandColor::border, "border", 0xE4E4E8, 1, 0x2E2E34, 1},
    {BrandColor::borderStrong, "borderStrong", 0xD0D0D6, 1, 0x42424A, 1},
    {BrandColor::selected, "selected", 0xE8E8EC, 1, 0x2E2E34, 1},
    {BrandColor::shadow, "shadow", 0x000000, 0.07, 0x000000, 0.45},
    // The tone of every shadow that sets its own opacity (see style/elevation.h): the same black in both schemes.
    {BrandColor::shadowTone, "shadowTone", 0x000000, 1, 0x000000, 1},
    {BrandColor::sheetShadow, "sheetShadow", 0x000000, 0.2, 0x000000, 0.5},
    {BrandColor::popoverShadow, "popoverShadow", 0x000000, 0.14, 0x000000, 0.5},
    // Dims the window under a sheet.
    {BrandColor::scrim, "scrim", 0x000000, 0.28, 0x000000, 0.5},
    {BrandColor::success, "success", 0x0E966C, 1, 0x34C796, 1},
    {BrandColor::successBg, "successBg", 0x0E966C, 0.08, 0x34C796, 0.12},
    {BrandColor::warning, "warning", 0xC47008, 1, 0xF5A623, 1},
    {BrandColor::warningBg, "warningBg", 0xC47008, 0.09, 0xF5A623, 0.13},
    {BrandColor::error, "error", 0xD2282C, 1, 0xFF635F, 1},
    {BrandColor::errorBg, "errorBg", 0xD2282C, 0.07, 0xFF635F, 0.12},
    {BrandColor::info, "info", 0x2860D6, 1, 0x78A0FF, 1},
    {BrandColor::infoBg, "infoBg", 0x2860D6, 0.07, 0x78A0FF, 0.12},
    {BrandColor::dotIdle, "dotIdle", 0xBEBEC6, 1, 0x5C5C66, 1},
    // The live pill over the map and the live session card keep their dark look in both appearances.
    {BrandColor::liveChrome, "liveChrome", 0x0E0E10, 1, 0x0E0E10, 1},
    {BrandColor::onLiveChrome, "onLiveChrome", 0xFFFFFF, 1, 0xFFFFFF, 1},
    {BrandColor::liveCardTop, "liveCardTop", 0x1C1C20, 1, 0x1C1C20, 1},
    {BrandColor::liveCardBottom, "liveCardBottom", 0x0A0A0C, 1, 0x0A0A0C, 1},
    {BrandColor::restoreText, "restoreText", 0xFCA5A5, 1, 0xFCA5A5, 1},
    {BrandColor::restoreTint, "restoreTint", 0xFF3B30, 1, 0xFF3B30, 1},
    // White on coloured marks in both appearances: rings of map markers, symbols on status badges, switch knobs.
    {BrandColor::markerRing, "markerRing", 0xFFFFFF, 1, 0xFFFFFF, 1},
    {BrandColor::onStatus, "onStatus", 0xFFFFFF, 1, 0xFFFFFF, 1},
    // A spinner on the disabled primary fill: white shows on the dark appearance's, where the tertiary ink reads
    // dim; on the light appearance's pale fill white would vanish, so it keeps that ink there.
    {BrandColor::spinnerOnDisabled, "spinnerOnDisabled", 0x96969E, 1, 0xFFFFFF, 1},
    {BrandColor::switchKnob, "switchKnob", 0xFFFFFF, 1, 0xFFFFFF, 1},
    {BrandColor::phoneIsland, "phoneIsland", 0x000000, 1, 0x000000, 1},
    // The logo mark (window, tray and icon files) looks the same in both appearances.
    {BrandColor::logoBodyTop, "logoBodyTop", 0x333333, 1, 0x333333, 1},
    {BrandColor::logoBodyBottom, "logoBodyBottom", 0x0A0A0A, 1, 0x0A0A0A, 1, 0.04f},
    {BrandColor::logoEdge, "logoEdge", 0xFFFFFF, 0.14, 0xFFFFFF, 0.14},
    {BrandColor::logoTarget, "logoTarget", 0xFFFFFF, 1, 0xFFFFFF, 1},
}};

const Entry& entryOf(BrandColor color)
{
    return entries[static_cast<size_t>(color)];
}

QColor fromEntry(QRgb rgb, qreal alpha, float fineGrey)
{
    QColor color = fineGrey >= 0 ? QColor::fromRgbF(fineGrey, fineGrey, fineGrey) : QColor(rgb);
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

} // namespace

const std::array<BrandColor, brandColorCount>& allBrandColors()
{
    static constexpr std::array<BrandColor, brandColorCount> names = [] {
        std::array<BrandColor, brandColorCount> out{};
        for (size_t i = 0; i < entries.size(); ++i) {
            out[i] = entries[i].name;
        }
        return out;
    }();
    return names;
}

QString brandColorName(BrandColor color)
{
    return QString::fromLatin1(entryOf(color).codeName);
}

QColor brandColor(BrandColor color, ColorScheme scheme, qreal opacity)
{
    const Entry& entry = entryOf(color);
    return scheme == ColorScheme::dark ? fromEntry(entry.dark, entry.darkAlpha * opacity, entry.fineGrey)
                                       : fromEntry(entry.light, entry.lightAlpha * opacity, entry.fineGrey);
}

QColor brandColor(BrandColor color, const QWidget* widget)
{
    return brandColor(color, schemeOf(widget));
}

QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

QColor mixColors(const QColor& a, const QColor& b, qreal t)
{
    if (t <= 0) {
        return a;
    }
    if (t >= 1) {
        return b;
    }
    // Mixed premultiplied, so a clear end fades the other colour's alpha without darkening it.
    const float ta = float(t);
    const float aa = a.alphaF();
    const float ba = b.alphaF();
    const float alpha = aa + (ba - aa) * ta;
    if (alpha <= 0) {
        return QColor(0, 0, 0, 0);
    }
    const auto channel = [&](float ca, float cb) {
        return std::clamp((ca * aa + (cb * ba - ca * aa) * ta) / alpha, 0.0f, 1.0f);
    };
    return QColor::fromRgbF(channel(a.redF(), b.redF()), channel(a.greenF(), b.greenF()), channel(a.blueF(), b.blueF()),
                            alpha);
}

QColor ColorRef::resolve(ColorScheme scheme) const
{
    const QColor base = std::holds_alternative<BrandColor>(m_value) ? brandColor(std::get<BrandColor>(m_value), scheme)
                                                                    : std::get<QColor>(m_value);
    return quillo::withOpacity(base, m_opacity);
}

QColor ColorRef::resolve(const QWidget* widget) const
{
    return resolve(schemeOf(widget));
}

ColorRef ColorRef::withOpacity(qreal opacity) const
{
    ColorRef copy = *this;
    copy.m_opacity *= opacity;
    return copy;
}

std::optional<BrandColor> ColorRef::name() const
{
    if (std::holds_alternative<BrandColor>(m_value)) {
        return std::get<BrandColor>(m_value);
    }
    return std::nullopt;
}

} // namespace quillo
