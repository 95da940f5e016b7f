#pragma once
// A borderless button painted over the map: a symbol or a text (or both), an optional filled and outlined
// capsule or circle behind, fixed or palette colours, dimmed when disabled. One that shows only a symbol is named
// by its tooltip for screen readers.
#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/focusable_button.h"
#include "app/gui/kit/symbols.h"

#include <QFont>
#include <optional>

namespace quillo {

class OverlayButton final : public FocusableButton {
    Q_OBJECT
public:
    struct Look {
        std::optional<SymbolName> symbol;
        qreal symbolSize = 12;
        QString text;
        QFont font;
        ColorRef foreground = BrandColor::text;
        ColorRef background = ColorRef::clear(); // a capsule filling the button
        ColorRef outline = ColorRef::clear();    // a 1-px stroke of that capsule
        QSizeF fixedSize;                        // empty: text width plus padding
        qreal horizontalPadding = 0;
        qreal disabledOpacity = 0.35;

        bool operator==(const Look&) const = default;
    };

    explicit OverlayButton(Look look, QWidget* parent = nullptr);
    void setLook(Look look);
    const Look& look() const { return m_look; }
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // One that is checkable shows its owner's choice (see choice_state.h): a click never flips it.
    void nextCheckState() override {}

private:
    Look m_look;
    bool m_hovering = false;
};

} // namespace quillo
