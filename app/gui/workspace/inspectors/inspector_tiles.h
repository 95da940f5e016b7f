#pragma once
// The inspectors' square-ish tile buttons: a symbol over a short word on a card-coloured rounded tile. PacePill is
// one choice of the speed row (accent-filled while chosen); NudgeButton steps the Move Freely position one way.

#include "app/gui/kit/kit_button.h"
#include "app/gui/kit/symbols.h"

#include <QMarginsF>

namespace quillo {

class ChoiceState;
class ShadowCaster;

class PacePill : public KitButton {
    Q_OBJECT
public:
    PacePill(const QString& title, SymbolName symbol, QWidget* parent = nullptr);

    // The owner sets what the model says; a click never changes it here, and the change is not animated.
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override { return {60, 54}; }
    QSize minimumSizeHint() const override { return {40, 54}; }

    // How far a pill's shadow reaches past the pill (the selected one's, the larger).
    static QMarginsF shadowExtent();

protected:
    void paintEvent(QPaintEvent* event) override;
    // It shows its owner's choice (see choice_state.h): a click never flips it.
    void nextCheckState() override {}

private:
    SymbolName m_symbol;
    bool m_selected = false;
    ShadowCaster* m_caster;
    ChoiceState* m_choice;
};

class NudgeButton : public KitButton {
    Q_OBJECT
public:
    NudgeButton(SymbolName symbol, const QString& letter, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {60, 46}; }
    QSize minimumSizeHint() const override { return {40, 46}; }

    // How far the button's shadow reaches past it.
    static QMarginsF shadowExtent();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    SymbolName m_symbol;
    ShadowCaster* m_caster;
};

} // namespace quillo
