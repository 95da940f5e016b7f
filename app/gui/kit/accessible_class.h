#pragma once
// What the accessibility factories share: Qt asks a factory once for an object's own class, then for each base class
// in turn, and takes the first interface it is given.
#include <QLatin1StringView>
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

} // namespace quillo
