#pragma once
// A painted button as screen readers find it, in the role it plays (a push button, a radio button, a list item):
// named by its accessible name, or else by its text, and acted on as the pointer acts on it: a reader's action clicks
// it, so its owner does what a click does.
#include <QAccessibleWidget>

class QAbstractButton;

namespace quillo {

class ButtonAccessible : public QAccessibleWidget {
public:
    // `action` is the reader's name for a click: press, or toggle for an option of a set.
    ButtonAccessible(QAbstractButton* button, QAccessible::Role role, const QString& action = pressAction());

    QString text(QAccessible::Text kind) const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;

protected:
    QAbstractButton* button() const;

private:
    QString m_action;
};

} // namespace quillo
