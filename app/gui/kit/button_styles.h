#pragma once
// The framed button styles (primary, secondary, destructive, mini) as plain data: a style picks the colours, size
// and flags that HoverableButton draws with.
#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/style/radii.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/kit/style/type_scale.h"

#include <variant>

namespace quillo {

struct ButtonLook {
    ColorRef normal = BrandColor::card;
    ColorRef hover = BrandColor::surface;
    ColorRef pressed = BrandColor::surfaceStrong;
    ColorRef foreground = BrandColor::text;
    ColorRef stroke = ColorRef::clear();
    qreal height = 40;
    qreal radius = style::Radius::button;
    bool shadow = false;
    bool enabled = true; // hover fill, shadow and press shrink
    bool hugging = false;
    style::TextRole label = style::TypeScale::buttonLabel;
};

struct PrimaryButtonStyle {
    bool isEnabled = true;
    qreal height = 40;
};
struct SecondaryButtonStyle {
    qreal height = 40;
};
struct DestructiveButtonStyle {
    qreal height = 40;
};
struct MiniButtonStyle {
    bool prominent = false;
};

using ButtonStyle = std::variant<PrimaryButtonStyle, SecondaryButtonStyle, DestructiveButtonStyle, MiniButtonStyle>;

ButtonLook lookOf(const ButtonStyle& style);

// Mini buttons hug their label with this much room on each side.
inline constexpr qreal hugPadding = style::Spacing::miniButtonHug;

} // namespace quillo
