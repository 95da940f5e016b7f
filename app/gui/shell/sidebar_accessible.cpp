#include "app/gui/shell/sidebar_accessible.h"

#include "app/gui/kit/button_accessible.h"
#include "app/gui/shell/sidebar_view.h"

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

QAccessibleInterface* sidebarAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1StringView(SidebarRow::staticMetaObject.className())) {
        if (auto* row = qobject_cast<SidebarRow*>(object)) {
            return new SectionRowAccessible(row);
        }
    } else if (className == QLatin1StringView(SidebarSectionList::staticMetaObject.className())) {
        if (auto* list = qobject_cast<SidebarSectionList*>(object)) {
            return new SectionListAccessible(list);
        }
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
