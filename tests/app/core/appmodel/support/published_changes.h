#pragma once
// The model's published values as its meta-objects list them: the model's own properties and those of each of its
// parts, which are the objects of its object tree. A part added to the model is found here without a line of its own.
#include "app/core/appmodel/app_model.h"

#include <QList>
#include <QMetaProperty>
#include <QObject>
#include <QSignalSpy>

#include <memory>
#include <vector>

namespace coretest {

// The objects below the model in its object tree: its parts and theirs.
QList<QObject*> modelParts(quillo::AppModel& model);

// The properties a class publishes: those it and its bases below QObject declare.
QList<QMetaProperty> publishedProperties(const QMetaObject& meta);

// Counts the change signals of every published value of the model, its own and its parts', from its making on.
class PublishedChanges {
public:
    explicit PublishedChanges(quillo::AppModel& model);

    qsizetype count() const;
    bool isEmpty() const { return count() == 0; }

private:
    std::vector<std::unique_ptr<QSignalSpy>> m_spies;
};

} // namespace coretest
