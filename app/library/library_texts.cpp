#include "app/library/library_texts.h"

#include "app/model/geo.h"

#include <QRegularExpression>

namespace quillo {

QString tabTitle(const QString& word, qsizetype count)
{
    return word + QStringLiteral("  ") + QString::number(count);
}

QString noMatchLine(const QString& lead, const QString& typed)
{
    return lead + typed + QStringLiteral("”.");
}

QString shortDate(const QDateTime& when, const QLocale& locale)
{
    return locale.toString(when.toLocalTime().date(), QLocale::ShortFormat);
}

QString shortDateTime(const QDateTime& when, const QLocale& locale)
{
    const QDateTime local = when.toLocalTime();
    // Some locales' short time still carries seconds; a history entry shows hours and minutes only.
    QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
    timeFormat.remove(QRegularExpression(QStringLiteral("[:.]ss?")));
    return locale.toString(local.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(local.time(), timeFormat);
}

QString savedRouteDetail(const SavedRoute& route, const QLocale& locale)
{
    return QString::number(route.stops.size()) + QStringLiteral(" stops · ") +
           Geo::distanceLabel(route.distanceMeters()) + QStringLiteral(" · Saved ") +
           shortDate(route.createdAt, locale);
}

QString historyMeta(const HistoryEntry& entry, const QLocale& locale)
{
    return coordinateText(entry.place.latitude, entry.place.longitude) + QStringLiteral("  ·  ") +
           shortDateTime(entry.usedAt, locale);
}

QString clearHistoryMessage(qsizetype count)
{
    return QStringLiteral("This removes all ") + QString::number(count) +
           QStringLiteral(" recorded locations from Quillo. Your saved favorites will not be affected.");
}

} // namespace quillo
