/*
 * Spies on every change signal of the model's published properties and those of each object under
 * it, then sums what they caught; objects added to the tree after construction are not watched.
 */
#include "published_changes.h"

namespace coretest {

QList<QObject*> modelParts(quillo::AppModel& model)
{
    return model.findChildren<QObject*>();
}

QList<QMetaProperty> publishedProperties(const QMetaObject& meta)
{
    QList<QMetaProperty> properties;
    // Indices below QObject's own count belong to QObject, such as objectName, so starting there
    // keeps only properties declared by the class and its bases.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta.propertyCount(); ++i) {
        properties.append(meta.property(i));
    }
    return properties;
}

PublishedChanges::PublishedChanges(quillo::AppModel& model)
{
    QList<QObject*> objects{&model};
    objects += modelParts(model);
    for (QObject* object : objects) {
        for (const QMetaProperty& property : publishedProperties(*object->metaObject())) {
            // A property with no notify signal cannot be spied, so its changes never count.
            if (property.hasNotifySignal()) {
                m_spies.push_back(std::make_unique<QSignalSpy>(object, property.notifySignal()));
            }
        }
    }
}

qsizetype PublishedChanges::count() const
{
    qsizetype changes = 0;
    for (const std::unique_ptr<QSignalSpy>& spy : m_spies) {
        changes += spy->count();
    }
    return changes;
}

} // namespace coretest
