#include "app/gui/shell/sidebar_accessible.h"

#include "app/gui/kit/accessible_class.h"
#include "app/gui/kit/button_accessible.h"
#include "app/gui/shell/device_card.h"
#include "app/gui/shell/sidebar_view.h"

#include <QAbstractButton>
#include <QAccessibleWidget>

namespace quillo {
namespace {

class SectionListAccessible final : public QAccessibleWidget {
public:
    explicit SectionListAccessible(SidebarSectionList* list)
        : QAccessibleWidget(list, QAccessible::List)
    {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) {
            return static_cast<const SidebarSectionList*>(widget())->caption();
        }
        return QAccessibleWidget::text(kind);
    }
};

class SectionRowAccessible final : public ButtonAccessible {
public:
    explicit SectionRowAccessible(SidebarRow* row)
        : ButtonAccessible(row, QAccessible::ListItem)
    {}

    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Name:
            return row()->info().title;
        case QAccessible::Description:
            return row()->badge() ? QString::number(*row()->badge()) : QString();
        case QAccessible::Accelerator:
            return row()->info().hint;
        default:
            return ButtonAccessible::text(kind);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = ButtonAccessible::state();
        state.selectable = true;
        state.selected = row()->selected();
        return state;
    }

private:
    SidebarRow* row() const { return static_cast<SidebarRow*>(widget()); }
};

// A button of the phone card (its collapsed tile, the phone switch): named by its accessible name or its text, its
// tooltip said after it. While the sidebar is collapsed the tile stands in the card's place, right under the sidebar.
class CardButtonAccessible final : public ButtonAccessible {
public:
    CardButtonAccessible(QAbstractButton* button, const DeviceCard* card)
        : ButtonAccessible(button, QAccessible::Button)
        , m_card(card)
    {}

    QAccessibleInterface* parent() const override
    {
        if (m_card->collapsed() && m_card->collapsedTile() == widget() && m_card->parentWidget()) {
            return QAccessible::queryAccessibleInterface(m_card->parentWidget());
        }
        return ButtonAccessible::parent();
    }

private:
    const DeviceCard* m_card;
};

QAccessibleInterface* sidebarAccessible(const QString& className, QObject* object)
{
    // The card's buttons answer for their own class, whenever asked: also while they are being made, when the card
    // does not hold them yet.
    auto* button = qobject_cast<QAbstractButton*>(object);
    if (auto* card = button ? qobject_cast<DeviceCard*>(button->parentWidget()) : nullptr;
        card && className == QLatin1StringView(object->metaObject()->className())) {
        return new CardButtonAccessible(button, card);
    }
    // The column: its child views as the sidebar gives them, the collapsed phone card's tile in the card's place.
    if (auto* sidebar = askedForClass<SidebarView>(className, object)) {
        return new ListedChildrenAccessible<SidebarView>(sidebar);
    }
    if (auto* row = askedForClass<SidebarRow>(className, object)) {
        return new SectionRowAccessible(row);
    }
    if (auto* list = askedForClass<SidebarSectionList>(className, object)) {
        return new SectionListAccessible(list);
    }
    return nullptr;
}

} // namespace

SidebarSectionList::SidebarSectionList(const QString& caption, QWidget* parent)
    : QWidget(parent)
    , m_caption(caption)
{
    setObjectName(QStringLiteral("sidebarList_") + caption);
    readSidebarSections();
}

void readSidebarSections()
{
    QAccessible::installFactory(&sidebarAccessible);
}

void announceSelection(QWidget* row)
{
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(row, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace quillo
