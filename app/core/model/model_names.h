#pragma once
// Product identifiers of iPhones and iPads and the names people know them by.
#include <QHash>
#include <QString>
#include <optional>

namespace quillo {

namespace ModelNames {

// The fixed table, looked up by exact identifier (letter case included).
const QHash<QString, QString>& map();

// The marketing name for a product identifier, or none when the table has no entry.
std::optional<QString> lookup(const QString& productType);

} // namespace ModelNames

} // namespace quillo
