#include "app/gui/shell/root_view_accessible.h"

#include "app/gui/kit/accessible_class.h"
#include "app/gui/shell/root_view.h"

#include <QAccessibleWidget>

namespace quillo {
namespace {

class RootViewAccessible final : public QAccessibleWidget {
public:
    explicit RootViewAccessible(RootView* view)
        : QAccessibleWidget(view, QAccessible::Client)
    {}

    int childCount() const override { return static_cast<int>(children().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> shown = children();
        return index >= 0 && index < shown.size() ? QAccessible::queryAccessibleInterface(shown[index]) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child ? static_cast<int>(children().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
    }

private:
    QList<QWidget*> children() const { return static_cast<const RootView*>(widget())->accessibleChildren(); }
};

} // namespace

QAccessibleInterface* rootViewAccessible(const QString& className, QObject* object)
{
    auto* view = askedForClass<RootView>(className, object);
    return view ? new RootViewAccessible(view) : nullptr;
}

} // namespace quillo
