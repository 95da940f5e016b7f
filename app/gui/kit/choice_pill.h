#pragma once
// ChoicePill: one option of a set of exclusive choices, a small frameless button accent-filled when selected.
#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/kit_button.h"
#include "app/gui/kit/shadow_cache.h"
#include "app/gui/kit/symbols.h"

#include <optional>

namespace quillo {

class ChoiceState;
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
    // The drawn pill: the whole widget, as high as its kind (the parent paints the selected pill's shadow, so
    // leave room for it under the pill).
    QRectF shapeRect() const;
    // How far the selected pill's shadow, which its parent paints, reaches past the pill.
    static QMargins shadowReach(bool compact);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    // It shows its owner's choice (see choice_state.h): a click never flips it.
    void nextCheckState() override {}

private:
    void paintShadow(QPainter& painter) const;

    std::optional<SymbolName> m_symbol;
    bool m_selected;
    bool m_compact;
    // Before the selection's tween, whose every step repaints the shadow.
    ShadowCaster* m_caster;
    Tween* m_selection;
    ChoiceState* m_choice;
};

} // namespace quillo
