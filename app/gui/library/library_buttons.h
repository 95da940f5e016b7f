#pragma once
// The small chrome-less buttons of the library pages: a symbol on a rounded square, a tab capsule and the
// clear-history capsule. All are painted here; the whole shape is the click target.
#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/focusable_button.h"
#include "app/gui/kit/symbols.h"

#include <QAbstractButton>

namespace quillo {

class ChoiceState;

// A symbol centred on a surface-filled rounded square; the help text is the tooltip.
class SquareIconButton : public FocusableButton {
    Q_OBJECT
public:
    SquareIconButton(SymbolName symbol, const ColorRef& tint, const QString& help, qreal side, qreal radius,
                     QWidget* parent = nullptr);
    void setSymbol(SymbolName symbol, const ColorRef& tint, const QString& help);
    SymbolName symbol() const { return m_symbol; }
    const ColorRef& tint() const { return m_tint; }
    // How much of the button shows (1 whole, 0 nothing), for buttons that fade in and out with their card.
    void setOpacity(qreal opacity);
    qreal opacity() const { return m_opacity; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SymbolName m_symbol;
    ColorRef m_tint;
    qreal m_opacity = 1;
    qreal m_side;
    qreal m_radius;
};

// One tab of a capsule switcher: accent capsule and on-accent text when selected, clear otherwise.
class TabPill : public FocusableButton {
    Q_OBJECT
public:
    TabPill(const QString& title, bool selected, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // It shows its owner's choice (see choice_state.h): a click never flips it.
    void nextCheckState() override {}

private:
    QFont labelFont() const;
    bool m_selected;
    ChoiceState* m_choice;
};

// A symbol and a text in a tint on a capsule of a fill (the History page's "Clear history").
class CapsuleButton : public FocusableButton {
    Q_OBJECT
public:
    CapsuleButton(SymbolName symbol, const QString& title, const ColorRef& tint, const ColorRef& fill,
                  QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SymbolName m_symbol;
    ColorRef m_tint;
    ColorRef m_fill;
};

} // namespace quillo
