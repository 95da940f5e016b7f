#pragma once
// The app's named palette. Every name has a light and a dark value; which one a widget draws with follows the
// palette of that widget (see color_scheme.h), so changing the appearance recolours every open view without
// rebuilding it.
#include "app/gui/kit/color_scheme.h"

#include <QColor>
#include <QString>

#include <array>
#include <optional>
#include <variant>

class QWidget;

namespace quillo {

enum class BrandColor {
    accent,
    accentHover,
    onAccent,
    windowBg,
    sidebar,
    surface,
    surfaceStrong,
    card,
    text,
    secondary,
    tertiary,
    border,
    borderStrong,
    selected,
    shadow,
    shadowTone,
    sheetShadow,
    popoverShadow,
    scrim,
    success,
    successBg,
    warning,
    warningBg,
    error,
    errorBg,
    info,
    infoBg,
    dotIdle,
    liveChrome,
    onLiveChrome,
    liveCardTop,
    liveCardBottom,
    restoreText,
    restoreTint,
    markerRing,
    onStatus,
    spinnerOnDisabled,
    switchKnob,
    phoneIsland,
    logoBodyTop,
    logoBodyBottom,
    logoEdge,
    logoTarget,
};

inline constexpr int brandColorCount = 43;

// Every name, in declaration order (for tests and pickers).
const std::array<BrandColor, brandColorCount>& allBrandColors();

// The name as it is written in code, for test output.
QString brandColorName(BrandColor color);

// The value of a name for a scheme, at an opacity on top of its own alpha. The two are multiplied before the alpha
// is rounded to the colour's precision, so every frame of a fade is the value it was written from.
QColor brandColor(BrandColor color, ColorScheme scheme, qreal opacity = 1);

// The value of a name as the widget draws it now (light for no widget).
QColor brandColor(BrandColor color, const QWidget* widget);

// A colour at an opacity that multiplies its own alpha (so successBg at 0.5 is below 0.08).
QColor withOpacity(QColor color, qreal opacity);

// The colour a fraction t of the way from a to b (components and alpha), for animated fills.
QColor mixColors(const QColor& a, const QColor& b, qreal t);

// A colour as components name it: a palette name or a fixed colour, with an opacity on top. Components keep
// these rather than resolved colours so an appearance change needs no rebuild.
class ColorRef {
public:
    ColorRef(BrandColor name, qreal opacity = 1.0)
        : m_value(name)
        , m_opacity(opacity)
    {}
    static ColorRef fixed(QColor color, qreal opacity = 1.0) { return ColorRef(color, opacity); }
    static ColorRef clear() { return ColorRef(QColor(0, 0, 0, 0), 1.0); }

    QColor resolve(ColorScheme scheme) const;
    QColor resolve(const QWidget* widget) const;
    ColorRef withOpacity(qreal opacity) const;
    std::optional<BrandColor> name() const;
    qreal opacity() const { return m_opacity; }

    bool operator==(const ColorRef& other) const = default;

private:
    ColorRef(QColor color, qreal opacity)
        : m_value(color)
        , m_opacity(opacity)
    {}

    std::variant<BrandColor, QColor> m_value;
    qreal m_opacity = 1.0;
};

} // namespace quillo
