#include "app/gui/kit/choice_state.h"

#include <QAbstractButton>

namespace quillo {

ChoiceState::ChoiceState(QAbstractButton* button)
    : QObject(button)
    , m_button(button)
{
    m_button->setCheckable(true);
    m_button->setChecked(false);
    connect(m_button, &QAbstractButton::toggled, this, &ChoiceState::follow);
}

void ChoiceState::setChosen(bool chosen)
{
    m_chosen = chosen;
    m_button->setChecked(chosen);
}

void ChoiceState::follow(bool checked)
{
    if (checked == m_chosen) {
        return;
    }
    // Flipped from outside (a screen reader's toggle): the state stays the owner's, and the toggle is a click.
    m_button->setChecked(m_chosen);
    m_button->click();
}

} // namespace quillo
