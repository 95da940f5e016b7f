#pragma once
// What screen readers learn of a painted button that shows one option of a set (a session length, a map style,
// the current section or tab): it is checkable and checked while its option is the chosen one, and each change
// is announced (Qt sends the accessible state change when the checked state changes). The owner alone decides
// what is chosen: the button's nextCheckState() does nothing, so a click never flips the state by itself, and a
// screen reader's "toggle" acts as a click, so the owner chooses as it does for the pointer.
#include <QObject>

class QAbstractButton;

namespace quillo {

class ChoiceState final : public QObject {
    Q_OBJECT
public:
    // Makes `button` checkable; it belongs to the button, whose nextCheckState() must do nothing.
    explicit ChoiceState(QAbstractButton* button);
    void setChosen(bool chosen);
    bool chosen() const { return m_chosen; }

private:
    void follow(bool checked);

    QAbstractButton* m_button;
    bool m_chosen = false;
};

} // namespace quillo
