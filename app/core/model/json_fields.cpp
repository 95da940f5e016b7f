#include "app/core/model/json_fields.h"

#include "app/core/model/store_log.h"
#include "common/posix_number.h"

#include <QJsonDocument>
#include <cmath>
#include <limits>
#include <string_view>

namespace quillo {

namespace JsonFields {

namespace {

// Whether the text has the layout's length and form: 'd' stands for an ASCII digit, 'x' for a hexadecimal digit of
// either case, and any other character for itself.
bool hasLayout(QStringView text, std::u16string_view layout)
{
    if (text.size() != static_cast<qsizetype>(layout.size())) {
        return false;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t wanted = layout[static_cast<std::size_t>(i)];
        const char16_t c = text[i].unicode();
        const bool fits = wanted == u'd' ? isAsciiDigit(c) : wanted == u'x' ? isAsciiHexDigit(c) : c == wanted;
        if (!fits) {
            return false;
        }
    }
    return true;
}

// The number the ASCII digits of a text that hasLayout() checked spell.
int digitsValue(QStringView digits)
{
    int value = 0;
    for (const QChar c : digits) {
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// The number the hexadecimal digits of a text that hasLayout() checked spell.
uint hexValue(QStringView digits)
{
    uint value = 0;
    for (const QChar c : digits) {
        const char16_t digit = c.unicode();
        value = value * 16 + (isAsciiDigit(digit) ? digit - u'0' : (digit | 0x20) - u'a' + 10);
    }
    return value;
}

} // namespace

QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> readUuid(const QJsonValue& value)
{
    if (!value.isString()) {
        return std::nullopt;
    }
    const QString text = value.toString();
    if (!hasLayout(text, u"xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx")) {
        return std::nullopt;
    }
    const auto hex = [&](qsizetype at, qsizetype digits) { return hexValue(QStringView(text).sliced(at, digits)); };
    const auto byte = [&](qsizetype at) { return static_cast<uchar>(hex(at, 2)); };
    return QUuid(hex(0, 8), static_cast<ushort>(hex(9, 4)), static_cast<ushort>(hex(14, 4)), byte(19), byte(21),
                 byte(24), byte(26), byte(28), byte(30), byte(32), byte(34));
}

QString dateText(const QDateTime& instant)
{
    return instant.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
}

std::optional<QDateTime> parseDate(QStringView text)
{
    // Internet date-time with whole seconds: a Z or a numeric offset, no fractions.
    constexpr std::u16string_view dateAndTime = u"dddd-dd-ddTdd:dd:dd";
    constexpr qsizetype zoneAt = dateAndTime.size();
    if (text.size() < zoneAt || !hasLayout(text.first(zoneAt), dateAndTime)) {
        return std::nullopt;
    }
    const QStringView zone = text.sliced(zoneAt);
    const bool utc = zone == QStringView(u"Z");
    if (!utc && !hasLayout(zone, u"+dd:dd") && !hasLayout(zone, u"-dd:dd")) {
        return std::nullopt;
    }
    const auto number = [&](qsizetype at, qsizetype length) { return digitsValue(text.sliced(at, length)); };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    int offsetSeconds = 0;
    if (!utc) {
        const int hours = number(zoneAt + 1, 2);
        const int minutes = number(zoneAt + 4, 2);
        if (hours > 23 || minutes > 59) {
            return std::nullopt;
        }
        offsetSeconds = (hours * 3600 + minutes * 60) * (zone.front() == u'-' ? -1 : 1);
    }
    const QDateTime local(date, time, Qt::OffsetFromUTC, offsetSeconds);
    if (!local.isValid()) {
        return std::nullopt;
    }
    return local.toUTC();
}

std::optional<QString> writeDate(const QDateTime& instant)
{
    if (!instant.isValid()) {
        return std::nullopt;
    }
    const int year = instant.toUTC().date().year();
    if (year < 1 || year > 9999) {
        return std::nullopt;
    }
    return dateText(instant);
}

std::optional<QDateTime> readDate(const QJsonValue& value)
{
    if (!value.isString()) {
        return std::nullopt;
    }
    return parseDate(value.toString());
}

std::optional<QString> readText(const QJsonValue& value)
{
    if (!value.isString()) {
        return std::nullopt;
    }
    return value.toString();
}

std::optional<bool> readBool(const QJsonValue& value)
{
    if (!value.isBool()) {
        return std::nullopt;
    }
    return value.toBool();
}

std::optional<double> readNumber(const QJsonValue& value)
{
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double number = value.toDouble();
    if (!std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

std::optional<double> writeNumber(double number)
{
    if (!std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

std::optional<qint64> readInteger(const QJsonValue& value)
{
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::trunc(number) != number) {
        return std::nullopt;
    }
    // toInteger keeps every digit of a stored integer and gives the fallback when the number does not fit.
    constexpr qint64 fallback = std::numeric_limits<qint64>::min();
    const qint64 exact = value.toInteger(fallback);
    if (exact == fallback && number != static_cast<double>(fallback)) {
        return std::nullopt;
    }
    return exact;
}

void logIgnoredValue(QLatin1StringView key, const QJsonValue& value)
{
    // The value as the file holds it, cut short: what was ignored, not a copy of whatever a file may hold.
    constexpr qsizetype shown = 80;
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    qCWarning(storeLog).noquote() << "Ignored a value of" << key << "this version cannot read:"
                                  << QString::fromUtf8(text.left(shown)) +
                                         (text.size() > shown ? QStringLiteral("...") : QString());
}

} // namespace JsonFields

} // namespace quillo
