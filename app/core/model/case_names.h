#pragma once
// Enumerations whose cases have names (or numbers) as their raw values: one table per enumeration gives the
// name, the order of the cases and whether the enumeration is iterable and has a JSON form.
#include <QHashFunctions>
#include <QJsonValue>
#include <QString>
#include <array>
#include <optional>
#include <span>
#include <utility>

namespace quillo {

// Specialised for every named enumeration: `cases` lists each case with its name in declaration order.
template <typename E>
struct CaseTable;

template <typename E>
concept NamedEnum = requires
{
    CaseTable<E>::cases;
};

template <typename E>
concept StoredEnum = NamedEnum<E> && CaseTable<E>::storedAsJson;

template <NamedEnum E>
QString caseName(E value)
{
    for (const auto& [candidate, name] : CaseTable<E>::cases) {
        if (candidate == value) {
            return QString::fromLatin1(name);
        }
    }
    return {};
}

// Exact match only, letter case included.
template <NamedEnum E>
std::optional<E> caseFromName(QStringView name)
{
    for (const auto& [candidate, caseText] : CaseTable<E>::cases) {
        if (name == QLatin1StringView(caseText)) {
            return candidate;
        }
    }
    return std::nullopt;
}

template <NamedEnum E>
requires CaseTable<E>::iterable const auto& allCases()
{
    static const auto values = [] {
        std::array<E, CaseTable<E>::cases.size()> result{};
        for (std::size_t i = 0; i < result.size(); ++i) {
            result[i] = CaseTable<E>::cases[i].first;
        }
        return result;
    }();
    return values;
}

template <StoredEnum E>
QJsonValue enumToJson(E value)
{
    return QJsonValue(caseName(value));
}

// Any other JSON type, or a string that is no case name, reads as nothing.
template <StoredEnum E>
std::optional<E> enumFromJson(const QJsonValue& value)
{
    if (!value.isString()) {
        return std::nullopt;
    }
    return caseFromName<E>(value.toString());
}

// Hashing feeds the case name into the hash, so it agrees with equality and with the stored form. Each
// enumeration declares a plain qHash overload calling this, which wins over Qt's generic one for enums.
template <NamedEnum E>
size_t caseHash(E value, size_t seed) noexcept
{
    return qHash(caseName(value), seed);
}

} // namespace quillo
