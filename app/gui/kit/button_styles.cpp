/*
 * Turns each ButtonStyle alternative into a ButtonLook. lookOf visits the variant, and the
 * matching lookFor overload sets colours, radius and flags and copies the sizes through takeSize.
 * Fields that a style leaves alone keep ButtonLook's defaults.
 */
#include "app/gui/kit/button_styles.h"

namespace quillo {
namespace {

void takeSize(ButtonLook& look, const style::ButtonMetrics& size)
{
    look.height = size.height;
    look.width = size.width;
    look.padding = size.padding;
    look.minimumWidth = size.minimumWidth;
    look.label = size.label;
}

ButtonLook lookFor(const PrimaryButtonStyle& style)
{
    ButtonLook look;
    // Only the primary style has a disabled look, with a surface fill, tertiary text, a border
    // stroke and its own spinner ink. Every other style leaves enabled true.
    look.normal = style.isEnabled ? ColorRef(BrandColor::accent) : ColorRef(BrandColor::surface);
    look.hover = BrandColor::accentHover;
    look.pressed = BrandColor::accentHover;
    look.foreground = style.isEnabled ? ColorRef(BrandColor::onAccent) : ColorRef(BrandColor::tertiary);
    if (!style.isEnabled) {
        look.spinner = BrandColor::spinnerOnDisabled;
    }
    look.stroke = style.isEnabled ? ColorRef::clear() : ColorRef(BrandColor::border);
    takeSize(look, style.size);
    look.radius = style::Radius::button;
    look.shadow = true;
    // When false, this also turns off the hover fill, the shadow and the press shrink, even though
    // the shadow flag above is set.
    look.enabled = style.isEnabled;
    return look;
}

ButtonLook lookFor(const SecondaryButtonStyle& style)
{
    ButtonLook look;
    look.normal = BrandColor::card;
    look.hover = BrandColor::surface;
    look.pressed = BrandColor::surfaceStrong;
    look.foreground = BrandColor::text;
    look.stroke = ColorRef(BrandColor::borderStrong, 0.7);
    takeSize(look, style.size);
    look.radius = style::Radius::secondaryButton;
    return look;
}

ButtonLook lookFor(const DestructiveButtonStyle& style)
{
    ButtonLook look;
    look.normal = BrandColor::errorBg;
    // Hover and press deepen the button with the error colour at 0.14 and then 0.2 opacity.
    look.hover = ColorRef(BrandColor::error, 0.14);
    look.pressed = ColorRef(BrandColor::error, 0.2);
    look.foreground = BrandColor::error;
    look.stroke = ColorRef(BrandColor::error, 0.22);
    takeSize(look, style.size);
    look.radius = style::Radius::button;
    return look;
}

ButtonLook lookFor(const MiniButtonStyle& style)
{
    ButtonLook look;
    // Prominent mini buttons take the primary colours; the others take the secondary ones.
    if (style.prominent) {
        look.normal = BrandColor::accent;
        look.hover = BrandColor::accentHover;
        look.pressed = BrandColor::accentHover;
        look.foreground = BrandColor::onAccent;
        look.stroke = ColorRef::clear();
    } else {
        look.normal = BrandColor::card;
        look.hover = BrandColor::surface;
        look.pressed = BrandColor::surfaceStrong;
        look.foreground = BrandColor::text;
        look.stroke = ColorRef(BrandColor::borderStrong, 0.7);
    }
    // Mini buttons always use the mini metrics and hug their content; no size is taken from the
    // style.
    takeSize(look, style::Buttons::mini);
    look.radius = style::Radius::miniButton;
    look.hugging = true;
    return look;
}

} // namespace

ButtonLook lookOf(const ButtonStyle& style)
{
    // The generic lambda picks the lookFor overload for each alternative at compile time, so an
    // alternative without an overload does not compile.
    return std::visit([](const auto& s) { return lookFor(s); }, style);
}

} // namespace quillo
