/*
 * Makes a QAbstractButton accessible. Its name falls back to the button's text, and its single
 * action, listed only while enabled, clicks the button.
 */
#include "app/gui/kit/button_accessible.h"

#include <QAbstractButton>

namespace quillo {

ButtonAccessible::ButtonAccessible(QAbstractButton* button, QAccessible::Role role, const QString& action)
    : QAccessibleWidget(button, role)
    , m_action(action)
{}

QString ButtonAccessible::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
        return button()->text();
    }
    return QAccessibleWidget::text(kind);
}

QStringList ButtonAccessible::actionNames() const
{
    QStringList names;
    if (widget()->isEnabled()) {
        // The own action is listed ahead of the base class's.
        names << m_action;
    }
    return names + QAccessibleWidget::actionNames();
}

void ButtonAccessible::doAction(const QString& action)
{
    if (action == m_action) {
        button()->click();
    } else {
        QAccessibleWidget::doAction(action);
    }
}

QAbstractButton* ButtonAccessible::button() const
{
    // Safe only because the constructor wraps a QAbstractButton.
    return static_cast<QAbstractButton*>(widget());
}

} // namespace quillo
