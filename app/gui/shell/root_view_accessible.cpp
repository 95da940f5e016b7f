/*
 * Gives Qt's accessibility the root view's own interface and leaves every other object to Qt's
 * other factories.
 */
#include "app/gui/shell/root_view_accessible.h"

#include "app/gui/kit/accessible_class.h"
#include "app/gui/shell/root_view.h"

namespace quillo {

QAccessibleInterface* rootViewAccessible(const QString& className, QObject* object)
{
    auto* view = askedForClass<RootView>(className, object);
    // Qt takes ownership of the interface returned; null lets Qt look elsewhere.
    return view ? new ListedChildrenAccessible<RootView>(view) : nullptr;
}

} // namespace quillo
