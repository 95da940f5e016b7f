/*
 * Builds the display strings of the library and history pages from model data and the user's
 * locale. The date helpers derive a short date pattern from the locale's long one and strip
 * seconds from its short time, converting times to local time first. The route and history lines
 * join these with counts, distances and coordinates.
 */
#include "app/library/library_texts.h"

#include "app/model/geo.h"

#include <QRegularExpression>

namespace quillo {

QString tabTitle(const QString& word, qsizetype count)
{
    // Two spaces separate the word from the count: "Places" and 3 give "Places  3".
    return word + QStringLiteral("  ") + QString::number(count);
}

QString noMatchLine(const QString& lead, const QString& typed)
{
    // Only the closing quote and period are added here; the opening quote has to be in the lead.
    return lead + typed + QStringLiteral("”.");
}

QString abbreviatedDateFormat(const QLocale& locale)
{
    // Qt knows no medium date style: the long one without its weekday, with the month's short name.
    QString format = locale.dateFormat(QLocale::LongFormat);
    static const QRegularExpression leadingWeekday(QStringLiteral("^\\s*d{3,4}[\\s,.\u060C]*"));
    static const QRegularExpression weekday(QStringLiteral("[\\s,\u060C]*d{3,4}"));
    static const QRegularExpression fullMonth(QStringLiteral("M{4}"));
    // The weekday goes first with the separators after it, then anywhere else with those before
    // it; "dddd, MMMM d, yyyy" becomes "MMMM d, yyyy" and then "MMM d, yyyy".
    format.remove(leadingWeekday);
    format.remove(weekday);
    format.replace(fullMonth, QStringLiteral("MMM"));
    return format.trimmed();
}

QString abbreviatedDate(const QDateTime& when, const QLocale& locale)
{
    // Converting to local time first makes an entry stored in UTC show the user's calendar day.
    return locale.toString(when.toLocalTime().date(), abbreviatedDateFormat(locale));
}

QString abbreviatedDateTime(const QDateTime& when, const QLocale& locale)
{
    const QDateTime local = when.toLocalTime();
    // Some locales' short time still carries seconds; a history entry shows hours and minutes only.
    QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
    // Removes ":ss" or ".ss" with its separator: "h:mm:ss AP" becomes "h:mm AP".
    timeFormat.remove(QRegularExpression(QStringLiteral("[:.]ss?")));
    return abbreviatedDate(when, locale) + QStringLiteral(", ") + locale.toString(local.time(), timeFormat);
}

QString savedRouteDetail(const SavedRoute& route, const QLocale& locale)
{
    // The stop count is the raw list size; one stop still reads "1 stops".
    return QString::number(route.stops.size()) + QStringLiteral(" stops · ") +
           Geo::distanceLabel(route.distanceMeters()) + QStringLiteral(" · Saved ") +
           abbreviatedDate(route.createdAt, locale);
}

QString historyMeta(const HistoryEntry& entry, const QLocale& locale)
{
    return coordinateText(entry.place.latitude, entry.place.longitude) + QStringLiteral("  ·  ") +
           abbreviatedDateTime(entry.usedAt, locale);
}

QString clearHistoryMessage(qsizetype count)
{
    // The count is the number of entries to be removed, stated in the message.
    return QStringLiteral("This removes all ") + QString::number(count) +
           QStringLiteral(" recorded locations from Quillo. Your saved favorites will not be affected.");
}

} // namespace quillo
