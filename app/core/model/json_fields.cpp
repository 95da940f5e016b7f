#include "app/core/model/json_fields.h"

#include "app/core/model/store_log.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace quillo {

namespace JsonFields {

QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> readUuid(const QJsonValue& value)
{
    if (!value.isString()) {
        return std::nullopt;
    }
    static const QRegularExpression form(
        QStringLiteral("\\A[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\z"));
    const QString text = value.toString();
    if (!form.match(text).hasMatch()) {
        return std::nullopt;
    }
    return QUuid::fromString(text);
}

QString dateText(const QDateTime& instant)
{
    return instant.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
}

std::optional<QDateTime> parseDate(QStringView text)
{
    // Internet date-time with whole seconds: a Z or a numeric offset, no fractions.
    static const QRegularExpression form(
        QStringLiteral("\\A(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(Z|[+-](\\d{2}):(\\d{2}))\\z"));
    const auto match = form.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const auto number = [&](int group) { return match.capturedView(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    const QTime time(number(4), number(5), number(6));
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    int offsetSeconds = 0;
    if (match.capturedView(7) != QLatin1String("Z")) {
        const int hours = number(8);
        const int minutes = number(9);
        if (hours > 23 || minutes > 59) {
            return std::nullopt;
        }
        offsetSeconds = (hours * 3600 + minutes * 60) * (match.capturedView(7).front() == QLatin1Char('-') ? -1 : 1);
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
