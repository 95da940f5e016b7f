#pragma once
// What the accessibility factories share: Qt asks a factory once for an object's own class, then for each base class
// in turn, and takes the first interface it is given.
#include <QAccessibleWidget>
#include <QLatin1StringView>
#include <QList>
#include <QObject>
#include <QString>

namespace quillo {

// `object` as a `Widget` when Qt asks for `Widget`'s own class (not a subclass's, nor a base's); otherwise null.
template <class Widget>
Widget* askedForClass(const QString& className, QObject* object)
{
    if (className != QLatin1StringView(Widget::staticMetaObject.className())) {
        return nullptr;
    }
    return qobject_cast<Widget*>(object);
}

// A view whose children screen readers find as the view lists them (`View::accessibleChildren()`), not as its child
// widgets stand: a view leaves out what lies covered, or puts one child in another's place.
template <class View>
class ListedChildrenAccessible final : public QAccessibleWidget {
public:
    explicit ListedChildrenAccessible(View* view)
        : QAccessibleWidget(view)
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
    QList<QWidget*> children() const { return static_cast<const View*>(widget())->accessibleChildren(); }
};

} // namespace quillo
