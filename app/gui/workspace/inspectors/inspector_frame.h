#pragma once
// The frame the three inspector columns share: a fixed width on the window's background, the cards in a scroll
// area under a thin indicator (a stock bar would take width and make the text re-wrap), an action bar that
// stays put with a hairline over its top edge, and the Developer Mode confirmation each column can present.

#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/spacing.h"

#include <QMargins>
#include <QWidget>

class QBoxLayout;
class QScrollArea;
class QVBoxLayout;

namespace quillo {

class DeveloperConfirmPresenter;
class PhoneSetup;

inline constexpr int kInspectorWidth = style::Controls::inspector.width;
// The width the cards get in the scrolling column, between its gutters.
inline constexpr int kInspectorContentWidth = kInspectorWidth - 2 * style::Spacing::inspectorGutter;
inline constexpr qreal kInspectorActionSymbol = style::Controls::inspector.actionSymbol;

struct InspectorFrame {
    QScrollArea* scroll = nullptr;
    // The parent of the cards and their layout.
    QWidget* content = nullptr;
    QVBoxLayout* cards = nullptr;
    // The parent of the actions and their layout.
    QWidget* bar = nullptr;
    QVBoxLayout* actions = nullptr;
    // Shows the Developer Mode confirmation over the window while the column asks for it.
    DeveloperConfirmPresenter* developerConfirm = nullptr;
};

// Lays the frame out in `inspector`, which has no layout yet. The caller fills `cards` and `actions` and ends
// the cards with a stretch, so they stay at the top of a tall window.
InspectorFrame buildInspectorFrame(QWidget& inspector, PhoneSetup& setup);

// Adds a widget that paints past the box the layout gives it: the layout sees the widget less its overhang, and the
// widget reaches that far around its box (over the spacing and margins there).
void addWithOverhang(QBoxLayout& layout, QWidget* widget, QMargins overhang);

// Adds a widget whose children cast shadows past its content: its own layout insets the content by the overhang,
// and the box lays it out by its content alone, so the shadows fall into the spacing around it (the spacing stays
// as it is) while the widget, which paints them, reaches that far.
void addWithShadowOverhang(QBoxLayout& layout, QWidget* widget, QMargins overhang);

// The slot where the window puts the device attention banner: hidden and taking no room while empty, and never
// asking for more than the column's width whatever the banner would like.
QWidget* makeAttentionSlot(QWidget* parent);

} // namespace quillo
