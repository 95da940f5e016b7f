#pragma once
// The popover content in which the user types or pastes a coordinate pair or a map link to select that spot.
#include "app/gui/kit/focus_ring.h"

#include <QWidget>

class QLineEdit;
class QVBoxLayout;

namespace quillo {

class ElidedLabel;
class PlaceChoice;

class CoordinateJump : public QWidget {
    Q_OBJECT
public:
    CoordinateJump(PlaceChoice& choice, const QString& text, QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    bool hasError() const { return m_error; }
    // Parses the field; on success selects the spot, re-centres the map and asks to close.
    void jump();

    // The popover sizes its bubble from these: the fixed width, and the height the wrapped text takes at it.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void closeRequested();
    // The error line appeared or went: the bubble has to fit the new height.
    void heightChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The card from the top: the title and its line of help, the field (the error line under it), the buttons.
    void addHeading(QVBoxLayout& stack);
    void addField(QVBoxLayout& stack, const QString& text);
    void addButtons(QVBoxLayout& stack);
    void setError(bool error);

    PlaceChoice& m_choice;
    QLineEdit* m_field;
    QWidget* m_errorLine;
    bool m_error = false;
    // The field rings when the keyboard brought the focus into it.
    KeyboardFocus m_fieldFocus;
};

} // namespace quillo
