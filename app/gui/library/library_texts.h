#pragma once
// Texts the library pages build from data: counts, detail lines, dates in the user's locale.
#include "app/core/model/history_entry.h"
#include "app/core/model/saved_route.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <memory>

namespace quillo {

// "Places  3" (two blanks, then the total of the unfiltered list).
QString tabTitle(const QString& word, qsizetype count);

// The typed text exactly as typed, in curly quotes after the lead: No favorites match “ par ”.
QString noMatchLine(const QString& lead, const QString& typed);

// Dates in a locale's abbreviated style, as ICU defines it for each locale: the day, the month's short name and
// the year in the locale's order ("Feb 14, 2026" in en_US, "14. Feb. 2026" in German, "2026年2月14日" in
// Japanese), and with the hours and minutes joined the locale's way ("Feb 14, 2026, 3:05 PM", "14. feb. 2026
// 15.05" in Danish), in the local time zone. Making one takes about half a millisecond and a date a microsecond,
// so a page keeps one for its rows.
class AbbreviatedDates {
public:
    explicit AbbreviatedDates(const QLocale& locale = QLocale());
    ~AbbreviatedDates();
    AbbreviatedDates(const AbbreviatedDates&) = delete;
    AbbreviatedDates& operator=(const AbbreviatedDates&) = delete;

    QString date(const QDateTime& when) const;
    QString dateTime(const QDateTime& when) const;

private:
    struct Formats;
    std::unique_ptr<Formats> m_formats;
};

// One date in the locale's abbreviated style, without time: "Feb 14, 2026" in en_US.
QString abbreviatedDate(const QDateTime& when, const QLocale& locale = QLocale());
// The abbreviated date with the hours and minutes: "Feb 14, 2026, 3:05 PM" in en_US.
QString abbreviatedDateTime(const QDateTime& when, const QLocale& locale = QLocale());

// "3 stops · 12.3 km · Saved Mar 1, 2026"
QString savedRouteDetail(const SavedRoute& route, const AbbreviatedDates& dates);

// "48.85837, 2.29448  ·  Mar 1, 2026, 9:00 AM"
QString historyMeta(const HistoryEntry& entry, const AbbreviatedDates& dates);

// The clear-all confirmation's message, naming every entry.
QString clearHistoryMessage(qsizetype count);

} // namespace quillo
