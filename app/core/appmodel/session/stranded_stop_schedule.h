#pragma once
// When the stop of each Android phone left on its test location may run. The stops run beside the device poll, never
// inside it: one at a time per phone, a few phones at once, and a phone whose stop was refused or went unanswered is
// tried again only after a pause that doubles with each refusal in a row, so a phone that will not take it costs
// neither the poll's beat nor an `adb` command every poll.
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <chrono>

namespace quillo {

class StrandedStopSchedule {
public:
    // Stops under way at most, across phones.
    static constexpr int mostAtOnce = 4;
    // The pause after the first refusal in a row; each further one doubles it, up to the longest.
    static constexpr std::chrono::seconds firstPause{5};
    static constexpr std::chrono::seconds longestPause{300};

    // Whether the phone's stop may begin at `now`: none under way for it, and its pause (if any) over.
    bool due(const QString& serial, const QDateTime& now) const;
    // Of the phones in the order given, those whose stop begins now, as many as there is room for; each is under way
    // from then on.
    QStringList begin(const QStringList& serials, const QDateTime& now);
    // The phone's stop ended: taken, it starts with no pause; refused (or unanswered), it waits a pause first.
    void end(const QString& serial, bool taken, const QDateTime& now);
    int runningCount() const;
    // The pause before the next try after `refusals` refusals in a row.
    static std::chrono::seconds pauseAfter(int refusals);

private:
    struct Phone {
        bool running = false;
        int refusals = 0;
        QDateTime refusedAt;
    };
    QHash<QString, Phone> m_phones;
};

} // namespace quillo
