#pragma once
// What screen readers learn of a painted button that shows one option of a set (a session length, a map style,
// the current section or tab): it is checkable and checked while its option is the chosen one, and each change
// is announced (Qt sends the accessible state change when the checked state changes). The owner alone decides
// what is chosen: the button's nextCheckState() does nothing, so a click never flips the state by itself, and a
// screen reader's "toggle" acts as a click, so the owner chooses as it does for the pointer. Inside a ChoiceGroup the
// options are radio buttons to a screen reader; elsewhere (a library tab) they are checkable buttons.
#include <QObject>
#include <QWidget>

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

// A set of exclusive options and what belongs with them (their caption, the controls of a custom value), as screen
// readers find it: a group named by its caption, whose options are radio buttons, the chosen one checked. Its options
// are its child buttons, each carrying a ChoiceState and made with the group as its parent (a button that is no option,
// such as a stepper's, stands in a widget of its own). It paints nothing of its own.
class ChoiceGroup : public QWidget {
    Q_OBJECT
public:
    explicit ChoiceGroup(const QString& name, QWidget* parent = nullptr);
};

} // namespace quillo
