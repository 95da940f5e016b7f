#pragma once
// A check box drawn in the app's own look: a rounded box filled with the accent colour and a tick in the colour
// of text on the accent when ticked, an outlined card-coloured box when not, its label beside it; a click on
// the label toggles it too. Keyboard focus shows the kit's ring inside the box.
#include "app/gui/kit/focus_ring.h"

#include <QCheckBox>

namespace quillo {

class AgreementCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit AgreementCheckBox(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    KeyboardFocus m_focus;
};

} // namespace quillo
