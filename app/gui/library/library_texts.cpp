/*
 * Builds the strings the library pages show: tab titles, no-match lines, saved-route and history
 * detail lines, the clear-history message and dates in the user's locale. AbbreviatedDates asks
 * ICU once for the locale's best patterns and keeps a date formatter and a date-time formatter.
 * Each call then formats with one of them, or falls back to QLocale formatting when ICU gave none.
 * The detail-line builders take a shared AbbreviatedDates, while abbreviatedDate and
 * abbreviatedDateTime build a fresh one on every call.
 */
#include "app/gui/library/library_texts.h"

#include "app/core/model/geo.h"

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

namespace quillo {

QString tabTitle(const QString& word, qsizetype count)
{
    return word + QStringLiteral("  ") + QString::number(count);
}

QString noMatchLine(const QString& lead, const QString& typed)
{
    // Only the closing quote and full stop are appended, so the lead must end with the opening
    // quote. Lead "No favorites match “" and typed "par" give "No favorites match “par”."
    return lead + typed + QStringLiteral("”.");
}

namespace {

// The locale's pattern for the fields of a skeleton (here: year, abbreviated month, day, and hours and minutes in
// the locale's own hour cycle), as a formatter; none where ICU does not answer.
std::unique_ptr<icu::SimpleDateFormat> formatFor(const icu::Locale& locale, const icu::UnicodeString& skeleton)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::DateTimePatternGenerator> patterns(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    // A failed generator is never dereferenced. The caller's fallback then takes over for every
    // date.
    if (U_FAILURE(status)) {
        return nullptr;
    }
    // One status runs through both calls. A failure in getBestPattern reaches the check below,
    // because ICU calls given an already failed status do no work.
    const icu::UnicodeString pattern = patterns->getBestPattern(skeleton, status);
    auto format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    return U_SUCCESS(status) ? std::move(format) : nullptr;
}

QString formatted(const icu::SimpleDateFormat* format, const QDateTime& when, const QString& fallback)
{
    if (!format) {
        return fallback;
    }
    icu::UnicodeString text;
    // UDate counts milliseconds since the epoch, so the instant passes over unchanged. The
    // formatter applies its own time zone.
    format->format(UDate(when.toMSecsSinceEpoch()), text);
    // The ICU buffer is not null-terminated, so its length is passed explicitly.
    return QString::fromUtf16(text.getBuffer(), text.length());
}

} // namespace

struct AbbreviatedDates::Formats {
    QLocale locale;
    std::unique_ptr<icu::SimpleDateFormat> date;
    std::unique_ptr<icu::SimpleDateFormat> dateTime;
};

AbbreviatedDates::AbbreviatedDates(const QLocale& locale)
    : m_formats(std::make_unique<Formats>())
{
    // QLocale::name gives a "language_territory" form such as "en_US", which icu::Locale accepts.
    const icu::Locale icuLocale(locale.name().toLatin1().constData());
    m_formats->locale = locale;
    m_formats->date = formatFor(icuLocale, icu::UnicodeString(u"yMMMd"));
    // The "j" in the skeleton asks ICU for the locale's preferred hour cycle, and "mm" asks for
    // two-digit minutes.
    m_formats->dateTime = formatFor(icuLocale, icu::UnicodeString(u"yMMMdjmm"));
}

AbbreviatedDates::~AbbreviatedDates() = default;

QString AbbreviatedDates::date(const QDateTime& when) const
{
    // The fallback is built before formatted runs, even when the ICU formatter exists. It uses the
    // local calendar date of when.
    return formatted(m_formats->date.get(), when, m_formats->locale.toString(when.toLocalTime().date()));
}

QString AbbreviatedDates::dateTime(const QDateTime& when) const
{
    return formatted(m_formats->dateTime.get(), when,
                     m_formats->locale.toString(when.toLocalTime(), QLocale::ShortFormat));
}

// Builds and discards a pair of formatters on every call. Lists go through savedRouteDetail and
// historyMeta with one shared instance instead.
QString abbreviatedDate(const QDateTime& when, const QLocale& locale)
{
    return AbbreviatedDates(locale).date(when);
}

QString abbreviatedDateTime(const QDateTime& when, const QLocale& locale)
{
    return AbbreviatedDates(locale).dateTime(when);
}

QString savedRouteDetail(const SavedRoute& route, const AbbreviatedDates& dates)
{
    return QString::number(route.stops.size()) + QStringLiteral(" stops · ") +
           Geo::distanceLabel(route.distanceMeters()) + QStringLiteral(" · Saved ") + dates.date(route.createdAt);
}

QString historyMeta(const HistoryEntry& entry, const AbbreviatedDates& dates)
{
    return coordinateText(entry.place.latitude, entry.place.longitude) + QStringLiteral("  ·  ") +
           dates.dateTime(entry.usedAt);
}

QString clearHistoryMessage(qsizetype count)
{
    return QStringLiteral("This removes all ") + QString::number(count) +
           QStringLiteral(" recorded locations from Quillo. Your saved favorites will not be affected.");
}

} // namespace quillo
