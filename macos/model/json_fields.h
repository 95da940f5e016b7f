#pragma once
// Reading and writing the scalar forms used inside state.json: identifiers, ISO 8601 dates, finite numbers.
// Every reader returns nothing for a value of the wrong JSON type or form.
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>
#include <optional>

namespace JsonFields {

// 36 characters, 8-4-4-4-12 upper-case hexadecimal digits.
QString uuidText(const QUuid& id);
std::optional<QUuid> readUuid(const QJsonValue& value);

// UTC, whole seconds, zone letter Z: 2024-05-01T12:30:00Z.
QString dateText(const QDateTime& instant);
std::optional<QDateTime> parseDate(QStringView text);
std::optional<QDateTime> readDate(const QJsonValue& value);

std::optional<QString> readText(const QJsonValue& value);
std::optional<bool> readBool(const QJsonValue& value);
// A JSON integer is accepted where a real is expected; non-finite values are never numbers here.
std::optional<double> readNumber(const QJsonValue& value);
// A JSON number with no fractional part that fits in 64 bits.
std::optional<qint64> readInteger(const QJsonValue& value);

// An optional key counts as absent when missing or JSON null.
inline bool isAbsent(const QJsonObject& object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    return value.isUndefined() || value.isNull();
}

} // namespace JsonFields
