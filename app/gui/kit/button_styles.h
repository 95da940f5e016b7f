#pragma once
// The framed button styles (primary, secondary, destructive, mini) as plain data: a style picks the colours, size
// and flags that HoverableButton draws with. The size is the button's kind, named in style/controls.h.
#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/radii.h"
#include "app/gui/kit/style/type_scale.h"

#include <optional>
#include <variant>

namespace quillo {

struct ButtonLook {
    ColorRef normal = BrandColor::card;
    ColorRef hover = BrandColor::surface;
    ColorRef pressed = BrandColor::surfaceStrong;
    ColorRef foreground = BrandColor::text;
    // The working spinner's ink; none: the foreground's.
    std::optional<ColorRef> spinner;
    ColorRef stroke = ColorRef::clear();
    qreal height = style::Buttons::standard.height;
    // A fixed width, or 0 for the width the button's row gives it.
    int width = style::Buttons::standard.width;
    // Room on each side of the label.
    qreal padding = style::Buttons::standard.padding;
    int minimumWidth = style::Buttons::standard.minimumWidth;
    qreal radius = style::Radius::button;
    bool shadow = false;
    bool enabled = true; // hover fill, shadow and press shrink
    bool hugging = false;
    style::TextRole label = style::Buttons::standard.label;
};

struct PrimaryButtonStyle {
    bool isEnabled = true;
    style::ButtonMetrics size = style::Buttons::standard;
};
struct SecondaryButtonStyle {
    style::ButtonMetrics size = style::Buttons::standard;
};
struct DestructiveButtonStyle {
    style::ButtonMetrics size = style::Buttons::standard;
};
struct MiniButtonStyle {
    bool prominent = false;
};

using ButtonStyle = std::variant<PrimaryButtonStyle, SecondaryButtonStyle, DestructiveButtonStyle, MiniButtonStyle>;

ButtonLook lookOf(const ButtonStyle& style);

} // namespace quillo
