#pragma once
// Reading and writing the scalar forms used inside state.json: identifiers, ISO 8601 dates, finite numbers.
// Every reader returns nothing for a value of the wrong JSON type or form.
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>
#include <algorithm>
#include <optional>

namespace quillo {

namespace JsonFields {

// 36 characters, 8-4-4-4-12 upper-case hexadecimal digits.
QString uuidText(const QUuid& id);
std::optional<QUuid> readUuid(const QJsonValue& value);

// UTC, whole seconds, zone letter Z: 2024-05-01T12:30:00Z.
QString dateText(const QDateTime& instant);
std::optional<QDateTime> parseDate(QStringView text);
// dateText for an instant that form can carry; none for an invalid date or a year outside 1...9999, which would
// make the whole file unreadable on the next start.
std::optional<QString> writeDate(const QDateTime& instant);
std::optional<QDateTime> readDate(const QJsonValue& value);

std::optional<QString> readText(const QJsonValue& value);
std::optional<bool> readBool(const QJsonValue& value);
// A JSON integer is accepted where a real is expected; non-finite values are never numbers here.
std::optional<double> readNumber(const QJsonValue& value);
// Non-finite numbers have no JSON form.
std::optional<double> writeNumber(double number);
// A JSON number with no fractional part that fits in 64 bits.
std::optional<qint64> readInteger(const QJsonValue& value);

// An optional key counts as absent when missing or JSON null.
inline bool isAbsent(const QJsonObject& object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    return value.isUndefined() || value.isNull();
}

// An optional key: absent or null leaves the field empty; any other value must read, or the record fails.
template <typename T, typename Reader>
bool readOptional(const QJsonObject& object, QLatin1StringView key, Reader reader, std::optional<T>& field)
{
    if (isAbsent(object, key)) {
        field.reset();
        return true;
    }
    auto value = reader(object.value(key));
    if (!value) {
        return false;
    }
    field = std::move(*value);
    return true;
}

// The log line of a value readTolerantly() ignored.
void logIgnoredValue(QLatin1StringView key, const QJsonValue& value);

// An optional key that a later version may fill differently: absent or null leaves the field empty, and so does a
// value that does not read, which leaves a log line and fails nothing.
template <typename T, typename Reader>
void readTolerantly(const QJsonObject& object, QLatin1StringView key, Reader reader, std::optional<T>& field)
{
    if (!readOptional(object, key, reader, field)) {
        field.reset();
        logIgnoredValue(key, object.value(key));
    }
}

// An optional member: absent stays out (never null); present is written by `writer`. False when the writer
// gives none, which fails the record being written.
template <typename T, typename Writer>
bool putOptional(QJsonObject& object, QLatin1StringView key, const std::optional<T>& field, Writer writer)
{
    if (!field) {
        return true;
    }
    const auto value = writer(*field);
    if (!value) {
        return false;
    }
    object.insert(key, QJsonValue(*value));
    return true;
}

// A list of records as a JSON array; none when any record has no JSON form.
template <typename Record>
std::optional<QJsonArray> writeRecords(const QList<Record>& records)
{
    QJsonArray array;
    for (const Record& record : records) {
        const auto object = record.toJson();
        if (!object) {
            return std::nullopt;
        }
        array.append(*object);
    }
    return array;
}

// Only the first `limit` elements of the array, each of which must read; those after them are not looked at. Fails as
// a whole when the value is no array or an element read fails.
template <typename Record>
std::optional<QList<Record>> readFirstRecords(const QJsonValue& value, qsizetype limit)
{
    if (!value.isArray()) {
        return std::nullopt;
    }
    const QJsonArray array = value.toArray();
    const qsizetype count = limit < 0 ? array.size() : std::min(limit, array.size());
    QList<Record> records;
    records.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        auto record = Record::fromJson(array.at(i));
        if (!record) {
            return std::nullopt;
        }
        records.append(std::move(*record));
    }
    return records;
}

// Fails as a whole when the value is no array or any element fails to read.
template <typename Record>
std::optional<QList<Record>> readRecords(const QJsonValue& value)
{
    return readFirstRecords<Record>(value, -1);
}

} // namespace JsonFields

} // namespace quillo
