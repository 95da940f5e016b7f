#pragma once
// A frameless button of a symbol (and, plain, a short text) in one tint. Each caller picks its look, which says
// how the button answers the pointer, the keyboard and the press.
#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/kit_button.h"
#include "app/gui/kit/symbols.h"

#include <QFont>

#include <optional>

namespace quillo {

enum class GlyphLook {
    // A tool action in a panel's title row: a square that the pointer fills and darkens, with the focus ring on the
    // square.
    tool,
    // A symbol and/or a short text that the pointer changes nothing of, with the focus ring round the button.
    plain,
    // A symbol inside a field (a search field's clear button): the arrow pointer, Tab focus without a ring, and a
    // dimmer tint while pressed.
    inField,
};

class GlyphButton : public KitButton {
    Q_OBJECT
public:
    GlyphButton(GlyphLook look, std::optional<SymbolName> symbol, qreal symbolSize, const ColorRef& tint,
                QWidget* parent = nullptr);
    // A tool with its symbol at the tools' size; the help is its tooltip and accessible name.
    static GlyphButton* tool(SymbolName symbol, const QString& help, const ColorRef& tint, QWidget* parent);

    GlyphLook look() const { return m_look; }
    // The tooltip and the accessible name.
    void setHelp(const QString& help);
    void setSymbol(SymbolName symbol);
    std::optional<SymbolName> symbol() const { return m_symbol; }
    qreal symbolSize() const { return m_symbolSize; }
    void setTint(const ColorRef& tint);
    // A tool's borderless symbol in a square frame of its own size, which the pointer does not fill or recolour.
    void setPlainFrame(int side, qreal symbolSize);
    // A plain button's text after the symbol, in a font of its own (which also sets the height it asks for).
    void setLabel(const QString& text, const QFont& font);
    // Room before a plain button's label inside the button, which takes the pointer too.
    void setLeadingInset(qreal inset);
    // Where a plain button's label starts inside the button.
    qreal labelLeft() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal labelWidth() const;
    QColor ink(ColorScheme scheme, qreal hover) const;
    void paintPlainLabel(QPainter& painter, const QColor& ink) const;

    GlyphLook m_look;
    std::optional<SymbolName> m_symbol;
    qreal m_symbolSize;
    ColorRef m_tint;
    QFont m_font;
    qreal m_leadingInset = 0;
    int m_side = 30;
    bool m_hoverLook = true;
};

} // namespace quillo
