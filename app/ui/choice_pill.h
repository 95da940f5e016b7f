#pragma once
// Two small frameless buttons: ChoicePill, one option of a set of exclusive choices (accent-filled when selected),
// and InspectorGlyphButton, a 30 × 30 symbol button with a tooltip for tool actions in panel title rows.
#include "app/ui/brand_color.h"
#include "app/ui/kit_button.h"
#include "app/ui/shadow_cache.h"
#include "app/ui/symbols.h"

#include <optional>

namespace quillo {

class ShadowCaster;
class Tween;

class ChoicePill : public KitButton {
    Q_OBJECT
public:
    ChoicePill(const QString& title, std::optional<SymbolName> symbol, bool selected, bool compact,
               QWidget* parent = nullptr);

    // The caller decides what selecting means and sets it back; a click never changes it here.
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    bool isCompact() const { return m_compact; }
    // The drawn pill: the whole widget, 30 or 34 high (the parent paints the selected pill's shadow, which
    // falls up to 6 below it: leave that much room under the pill).
    QRectF shapeRect() const;
    // Black at 0.14, blur 4, offset (0, 2), under a selected pill only.

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void paintShadow(QPainter& painter) const;

    std::optional<SymbolName> m_symbol;
    bool m_selected;
    bool m_compact;
    // Before the selection's tween, whose every step repaints the shadow.
    ShadowCaster* m_caster;
    Tween* m_selection;
};

class InspectorGlyphButton : public KitButton {
    Q_OBJECT
public:
    InspectorGlyphButton(SymbolName symbol, const QString& help, const ColorRef& tint, QWidget* parent = nullptr);

    void setSymbol(SymbolName symbol);
    void setTint(const ColorRef& tint);
    SymbolName symbol() const { return m_symbol; }
    // A borderless symbol in a square frame of its own size, which the pointer does not fill or recolour.
    void setPlainFrame(int side, qreal symbolSize);
    qreal symbolSize() const { return m_symbolSize; }

    QSize sizeHint() const override { return {m_side, m_side}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SymbolName m_symbol;
    ColorRef m_tint;
    int m_side = 30;
    qreal m_symbolSize = 12.5;
    bool m_hoverLook = true;
};

} // namespace quillo
