/*
 * Holds a fixed table from device product identifiers to display names and answers exact-match
 * lookups against it. map() builds the table once, on its first call, as a function-local static;
 * every later call and every lookup shares that one instance. lookup() turns a miss into an empty
 * optional instead of an empty string.
 */
#include "app/core/model/model_names.h"

namespace quillo {

namespace ModelNames {

// C++ runs the initialiser of a function-local static once, even when first calls come from
// several threads at the same time. So the table is built a single time, and the returned
// reference stays valid until the program ends.
const QHash<QString, QString>& map()
{
    // Keys are unique but values are not: some distinct identifiers map to the same name, so
    // inverting the table would lose entries. Keys must match letter for letter, so an identifier
    // in lower case or with padding misses.
    static const QHash<QString, QString> table{
        {QStringLiteral("iPhone18,1"), QStringLiteral("iPhone 17 Pro")},
        {QStringLiteral("iPhone18,2"), QStringLiteral("iPhone 17 Pro Max")},
        {QStringLiteral("iPhone18,3"), QStringLiteral("iPhone 17")},
        {QStringLiteral("iPhone18,4"), QStringLiteral("iPhone Air")},
        {QStringLiteral("iPhone18,5"), QStringLiteral("iPhone 17e")},
        {QStringLiteral("iPhone17,1"), QStringLiteral("iPhone 16 Pro")},
        {QStringLiteral("iPhone17,2"), QStringLiteral("iPhone 16 Pro Max")},
        {QStringLiteral("iPhone17,3"), QStringLiteral("iPhone 16")},
        {QStringLiteral("iPhone17,4"), QStringLiteral("iPhone 16 Plus")},
        {QStringLiteral("iPhone17,5"), QStringLiteral("iPhone 16e")},
        {QStringLiteral("iPhone16,1"), QStringLiteral("iPhone 15 Pro")},
        {QStringLiteral("iPhone16,2"), QStringLiteral("iPhone 15 Pro Max")},
        {QStringLiteral("iPhone15,4"), QStringLiteral("iPhone 15")},
        {QStringLiteral("iPhone15,5"), QStringLiteral("iPhone 15 Plus")},
        {QStringLiteral("iPhone15,2"), QStringLiteral("iPhone 14 Pro")},
        {QStringLiteral("iPhone15,3"), QStringLiteral("iPhone 14 Pro Max")},
        {QStringLiteral("iPhone14,7"), QStringLiteral("iPhone 14")},
        {QStringLiteral("iPhone14,8"), QStringLiteral("iPhone 14 Plus")},
        {QStringLiteral("iPhone14,6"), QStringLiteral("iPhone SE (3rd gen)")},
        {QStringLiteral("iPhone14,5"), QStringLiteral("iPhone 13")},
        {QStringLiteral("iPhone14,4"), QStringLiteral("iPhone 13 mini")},
        {QStringLiteral("iPhone14,2"), QStringLiteral("iPhone 13 Pro")},
        {QStringLiteral("iPhone14,3"), QStringLiteral("iPhone 13 Pro Max")},
        {QStringLiteral("iPhone13,1"), QStringLiteral("iPhone 12 mini")},
        {QStringLiteral("iPhone13,2"), QStringLiteral("iPhone 12")},
        {QStringLiteral("iPhone13,3"), QStringLiteral("iPhone 12 Pro")},
        {QStringLiteral("iPhone13,4"), QStringLiteral("iPhone 12 Pro Max")},
        {QStringLiteral("iPhone12,8"), QStringLiteral("iPhone SE (2nd gen)")},
        {QStringLiteral("iPhone12,1"), QStringLiteral("iPhone 11")},
        {QStringLiteral("iPhone12,3"), QStringLiteral("iPhone 11 Pro")},
        {QStringLiteral("iPhone12,5"), QStringLiteral("iPhone 11 Pro Max")},
        {QStringLiteral("iPad16,3"), QStringLiteral("iPad Pro 11\" (M4)")},
        {QStringLiteral("iPad16,4"), QStringLiteral("iPad Pro 11\" (M4)")},
        {QStringLiteral("iPad16,5"), QStringLiteral("iPad Pro 13\" (M4)")},
        {QStringLiteral("iPad16,6"), QStringLiteral("iPad Pro 13\" (M4)")},
        {QStringLiteral("iPad14,8"), QStringLiteral("iPad Air 11\" (M2)")},
        {QStringLiteral("iPad14,9"), QStringLiteral("iPad Air 11\" (M2)")},
        {QStringLiteral("iPad14,10"), QStringLiteral("iPad Air 13\" (M2)")},
        {QStringLiteral("iPad14,11"), QStringLiteral("iPad Air 13\" (M2)")},
    };
    return table;
}

std::optional<QString> lookup(const QString& productType)
{
    // constFind does one hash lookup and tells a miss apart from a present entry, which a value()
    // call returning a default QString could not.
    const auto it = map().constFind(productType);
    if (it == map().constEnd()) {
        return std::nullopt;
    }
    // Every entry in the table holds a non-empty name, so a found value can be shown as it stands.
    return *it;
}

} // namespace ModelNames

} // namespace quillo
