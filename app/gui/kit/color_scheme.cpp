/*
 * Maps a palette or a widget to light or dark, and builds the palette that stock widgets use for a
 * scheme. schemeOf reads only the lightness of the Window role. brandPalette sets that role from
 * the scheme's windowBg colour, so the scheme read back from a palette built here depends only on
 * that colour's lightness. Every other role is filled from the brand colours of the same scheme.
 */
#include "app/gui/kit/color_scheme.h"

#include "app/gui/kit/brand_color.h"

#include <QWidget>

namespace quillo {

ColorScheme schemeOf(const QPalette& palette)
{
    // QColor lightness runs from 0 to 255, so 128 splits it in half: a window colour of lightness
    // 127 reads as dark, and one of 128 reads as light.
    return palette.color(QPalette::Window).lightness() < 128 ? ColorScheme::dark : ColorScheme::light;
}

ColorScheme schemeOf(const QWidget* widget)
{
    // A null widget has no palette to read, so it falls back to light.
    return widget ? schemeOf(widget->palette()) : ColorScheme::light;
}

QPalette brandPalette(ColorScheme scheme)
{
    const auto c = [scheme](BrandColor name) { return brandColor(name, scheme); };
    // Each channel is weighted by the colour's alpha. A colour at alpha 0.25 over the background
    // gives 0.25 of the colour plus 0.75 of the background, and the result is fully opaque.
    const auto opaque = [](QColor color, QColor over) {
        // Stock widgets want opaque roles: lay a translucent name over the background it is used on.
        const qreal a = color.alphaF();
        return QColor::fromRgbF(static_cast<float>(color.redF() * a + over.redF() * (1 - a)),
                                static_cast<float>(color.greenF() * a + over.greenF() * (1 - a)),
                                static_cast<float>(color.blueF() * a + over.blueF() * (1 - a)));
    };
    QPalette palette;
    palette.setColor(QPalette::Window, c(BrandColor::windowBg));
    palette.setColor(QPalette::WindowText, c(BrandColor::text));
    palette.setColor(QPalette::Base, c(BrandColor::card));
    palette.setColor(QPalette::AlternateBase, c(BrandColor::surface));
    palette.setColor(QPalette::ToolTipBase, c(BrandColor::card));
    palette.setColor(QPalette::ToolTipText, c(BrandColor::text));
    palette.setColor(QPalette::PlaceholderText, c(BrandColor::tertiary));
    palette.setColor(QPalette::Text, c(BrandColor::text));
    palette.setColor(QPalette::Button, c(BrandColor::surface));
    palette.setColor(QPalette::ButtonText, c(BrandColor::text));
    palette.setColor(QPalette::BrightText, c(BrandColor::onAccent));
    palette.setColor(QPalette::Light, c(BrandColor::card));
    palette.setColor(QPalette::Midlight, c(BrandColor::surface));
    palette.setColor(QPalette::Mid, c(BrandColor::borderStrong));
    palette.setColor(QPalette::Dark, c(BrandColor::borderStrong));
    // Only the shadow role is flattened over the window background; every other role takes its
    // brand colour as it is.
    palette.setColor(QPalette::Shadow, opaque(c(BrandColor::shadow), c(BrandColor::windowBg)));
    palette.setColor(QPalette::Highlight, c(BrandColor::accent));
    palette.setColor(QPalette::HighlightedText, c(BrandColor::onAccent));
    palette.setColor(QPalette::Link, c(BrandColor::info));
    palette.setColor(QPalette::LinkVisited, c(BrandColor::info));
    // setColor without a group sets every colour group, so these three text roles are the only
    // ones that differ when disabled.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, c(BrandColor::tertiary));
    }
    return palette;
}

} // namespace quillo
