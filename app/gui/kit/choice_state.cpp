#include "app/gui/kit/choice_state.h"

#include "app/gui/kit/accessible_class.h"
#include "app/gui/kit/button_accessible.h"

#include <QAbstractButton>

namespace quillo {
namespace {

// One option of a group: a radio button, checked while chosen. A reader's toggle is a click, so the owner chooses as
// it does for the pointer (choosing the chosen option again, as a click on it does).
class ChoiceOptionAccessible final : public ButtonAccessible {
public:
    explicit ChoiceOptionAccessible(QAbstractButton* button)
        : ButtonAccessible(button, QAccessible::RadioButton, toggleAction())
    {}

    QAccessible::State state() const override
    {
        QAccessible::State state = ButtonAccessible::state();
        state.checkable = true;
        state.checked = button()->isChecked();
        state.pressed = button()->isDown();
        return state;
    }
};

QAccessibleInterface* choiceAccessible(const QString& className, QObject* object)
{
    if (auto* group = askedForClass<ChoiceGroup>(className, object)) {
        return new QAccessibleWidget(group, QAccessible::Grouping);
    }
    // An option answers for its own class, before Qt's interface for buttons (a check box, to it) would. A reader may
    // ask while the button is being made (its text's change is announced): only its parent is known for sure then.
    auto* button = qobject_cast<QAbstractButton*>(object);
    if (!button || className != QLatin1StringView(object->metaObject()->className()) ||
        !qobject_cast<ChoiceGroup*>(button->parentWidget())) {
        return nullptr;
    }
    return new ChoiceOptionAccessible(button);
}

} // namespace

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

ChoiceGroup::ChoiceGroup(const QString& name, QWidget* parent)
    : QWidget(parent)
{
    // First: naming the group is announced, and a reader may ask for its interface then. Installing it again changes
    // nothing.
    QAccessible::installFactory(&choiceAccessible);
    setAccessibleName(name);
}

} // namespace quillo
