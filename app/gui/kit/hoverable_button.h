#pragma once
// The framed button of the window: fill, 1-px outline, optional shadow, hover tint and press feedback (fill,
// shadow and a slight shrink), all animated along the button hover and press curves. The look comes from a ButtonStyle.
#include "app/gui/kit/button_styles.h"
#include "app/gui/kit/kit_button.h"
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/symbols.h"

#include <QStringList>

#include <optional>

namespace quillo {

class Pulse;
class ShadowCaster;
class Tween;

class HoverableButton : public KitButton {
    Q_OBJECT
public:
    HoverableButton(const QString& text, const ButtonStyle& style, QWidget* parent = nullptr);

    void setButtonStyle(const ButtonStyle& style);
    // The look drawn now: a primary style also looks disabled while the widget is disabled.
    ButtonLook look() const;

    // A symbol before the text, at the label's size and 6 from the text; or at the size and distance the caller
    // gives.
    void setSymbol(std::optional<SymbolName> symbol);
    void setSymbol(std::optional<SymbolName> symbol, qreal size, qreal gap);
    // A symbol after the text instead ("Get Started →"), at its own size and distance from the text.
    void setTrailingSymbol(std::optional<SymbolName> symbol, qreal size, qreal gap);
    std::optional<SymbolName> symbol() const { return m_symbol; }
    // The symbol's size and its distance from the text, as drawn.
    qreal symbolSize() const;
    qreal symbolGap() const { return m_symbolGap; }
    bool symbolTrailing() const { return m_symbolTrailing; }

    // While working, a small spinner stands before the text (in place of the symbol), drawn in the look's spinner
    // ink, which is the button's own text colour but on the disabled primary fill (on an accent fill the accent's
    // own ink, which shows on the near-white accent of the dark appearance as on the black one of the light); the
    // button keeps the look its style and enabled state give it and takes no clicks, keys or shortcuts, while its
    // owner's action runs.
    void setWorking(bool working);
    bool working() const { return m_working; }
    // Where the spinner turns while working, in the button's coordinates.
    QRectF spinnerRect() const;

    // A label wider than the button (given a width below its size hint) wraps at the button's width onto a second
    // line instead of running past the edges; a second line that still does not fit ends with an ellipsis.
    void setLabelWraps(bool wraps);
    // Whether the label shows on two lines now.
    bool labelWrapped() const;
    // The label's lines as drawn: the text, or the lines it wraps into at the button's width.
    QStringList labelLines() const;

    // The rectangle of the drawn shape (the whole widget; the parent paints the shadow around it).
    QRectF shapeRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void applyLook();
    void placeSymbol(std::optional<SymbolName> symbol, bool trailing, std::optional<qreal> size, qreal gap);
    void paintShadow(QPainter& painter) const;
    void syncSpin();
    // Where the label goes in the drawn shape: inset by the padding when the button hugs its label.
    QRectF labelBox(const QRectF& shape) const;

    ButtonStyle m_style;
    std::optional<SymbolName> m_symbol;
    bool m_symbolTrailing = false;
    std::optional<qreal> m_symbolSize;
    qreal m_symbolGap = style::Controls::framedButton.symbolGap;
    bool m_working = false;
    bool m_labelWraps = false;
    Pulse* m_spin;
    Tween* m_press;
    ShadowCaster* m_caster;
};

// A frameless text link with an optional symbol, in a tint that dims under the pointer. It draws its title in the
// quiet button's type with its symbol before it, unless given a font (setFont) or a symbol size and gap.
class QuietTextButton : public KitButton {
    Q_OBJECT
public:
    QuietTextButton(const QString& title, std::optional<SymbolName> symbol, const ColorRef& tint,
                    QWidget* parent = nullptr);

    void setTint(const ColorRef& tint);
    void setSymbolSize(qreal size, qreal gap);
    // The font the title is drawn in.
    QFont titleFont() const;
    // The opacity the content is drawn at now.
    qreal contentOpacity() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

protected:
    void changeEvent(QEvent* event) override;

private:
    std::optional<SymbolName> m_symbol;
    ColorRef m_tint;
    qreal m_symbolSize = style::Controls::quietButton.symbol;
    qreal m_symbolGap = style::Controls::quietButton.symbolGap;
};

} // namespace quillo
