#pragma once
// Texts the library pages build from data: counts, detail lines, dates in the user's locale.
#include "app/model/history_entry.h"
#include "app/model/saved_route.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace quillo {

// "Places  3" (two blanks, then the total of the unfiltered list).
QString tabTitle(const QString& word, qsizetype count);

// The typed text exactly as typed, in curly quotes after the lead: No favorites match “ par ”.
QString noMatchLine(const QString& lead, const QString& typed);

// The locale's abbreviated date pattern: "MMM d, yyyy" in en_US, "d. MMM yyyy" in German.
QString abbreviatedDateFormat(const QLocale& locale);
// A date in the locale's abbreviated style, without time: "Feb 14, 2026" in en_US.
QString abbreviatedDate(const QDateTime& when, const QLocale& locale = QLocale());
// The abbreviated date and the locale's short time in hours and minutes: "Feb 14, 2026, 3:05 PM" in en_US.
QString abbreviatedDateTime(const QDateTime& when, const QLocale& locale = QLocale());

// "3 stops · 12.3 km · Saved Mar 1, 2026"
QString savedRouteDetail(const SavedRoute& route, const QLocale& locale = QLocale());

// "48.85837, 2.29448  ·  Mar 1, 2026, 9:00 AM"
QString historyMeta(const HistoryEntry& entry, const QLocale& locale = QLocale());

// The clear-all confirmation's message, naming every entry.
QString clearHistoryMessage(qsizetype count);

} // namespace quillo
