/*
 * Keeps, per serial, whether a stop is under way, how many refusals came in a row, and when the
 * last one was. begin starts the phones that are due, up to the shared cap. end either forgets the
 * phone after a taken stop or records one more refusal. Each serial begin returns counts as
 * running until end is called for it.
 */
#include "app/core/appmodel/session/stranded_stop_schedule.h"

#include <algorithm>

namespace quillo {

std::chrono::seconds StrandedStopSchedule::pauseAfter(int refusals)
{
    if (refusals <= 0) {
        return std::chrono::seconds(0);
    }
    std::chrono::seconds pause = firstPause;
    // Example: 1 refusal gives 5 s, 3 give 20 s, 7 give 320 s, capped to 300. The loop stops at
    // the cap, so a large count cannot overflow the pause.
    for (int i = 1; i < refusals && pause < longestPause; ++i) {
        pause *= 2;
    }
    return std::min(pause, longestPause);
}

bool StrandedStopSchedule::due(const QString& serial, const QDateTime& now) const
{
    // A serial never seen gets a default entry: not running and no refusals, so it is due at once.
    const Phone phone = m_phones.value(serial);
    if (phone.running) {
        return false;
    }
    if (phone.refusals == 0) {
        return true;
    }
    const qint64 waited = phone.refusedAt.secsTo(now);
    // A clock set back leaves no pause that would last for as long as it was set back.
    return waited < 0 || waited >= pauseAfter(phone.refusals).count();
}

QStringList StrandedStopSchedule::begin(const QStringList& serials, const QDateTime& now)
{
    QStringList begun;
    // Can start at zero or below if earlier stops are still running, which begins none.
    int room = mostAtOnce - runningCount();
    for (const QString& serial : serials) {
        if (room <= 0) {
            break;
        }
        // A serial listed twice is begun only once.
        if (!begun.contains(serial) && due(serial, now)) {
            m_phones[serial].running = true;
            begun.append(serial);
            --room;
        }
    }
    return begun;
}

void StrandedStopSchedule::end(const QString& serial, bool taken, const QDateTime& now)
{
    if (taken) {
        m_phones.remove(serial);
        return;
    }
    // Creates the entry if this serial was never begun, so a refusal is still counted.
    Phone& phone = m_phones[serial];
    phone.running = false;
    phone.refusals += 1;
    phone.refusedAt = now;
}

int StrandedStopSchedule::runningCount() const
{
    return int(std::count_if(m_phones.cbegin(), m_phones.cend(), [](const Phone& phone) { return phone.running; }));
}

} // namespace quillo
