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

// A date in the locale's short form, without time.
QString shortDate(const QDateTime& when, const QLocale& locale = QLocale());
// A date and time in the locale's short forms.
QString shortDateTime(const QDateTime& when, const QLocale& locale = QLocale());

// "3 stops · 12.3 km · Saved 3/1/26"
QString savedRouteDetail(const SavedRoute& route, const QLocale& locale = QLocale());

// "48.85837, 2.29448  ·  3/1/26 9:00 AM"
QString historyMeta(const HistoryEntry& entry, const QLocale& locale = QLocale());

// The clear-all confirmation's message, naming every entry.
QString clearHistoryMessage(qsizetype count);

} // namespace quillo
