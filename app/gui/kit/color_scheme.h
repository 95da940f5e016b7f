#pragma once
// Light or dark, as one widget sees it. The scheme is read from the widget's own palette: the appearance
// controller installs the brand palette of the chosen scheme on the application, and a test or preview can give
// one widget tree the other scheme by setting that palette on it alone.
#include <QPalette>

class QWidget;

namespace quillo {

enum class ColorScheme { light, dark };

// Dark when the window colour is dark (lightness below the middle); light otherwise, also with no widget.
ColorScheme schemeOf(const QPalette& palette);
ColorScheme schemeOf(const QWidget* widget);

// The palette stock widgets (line edits, scroll bars, menus) draw with under the Fusion style, built from the
// brand colours of the scheme.
QPalette brandPalette(ColorScheme scheme);

} // namespace quillo
