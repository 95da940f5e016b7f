#pragma once
// A place the phone was moved to, with the time.
#include "app/core/model/place.h"

#include <QDateTime>

namespace quillo {

// The history keeps the newest 50 places; a file holding more is read only that far.
inline constexpr qsizetype historyEntryLimit = 50;

struct HistoryEntry {
    QUuid id;
    Place place;
    QDateTime usedAt;

    std::optional<QJsonObject> toJson() const;
    static std::optional<HistoryEntry> fromJson(const QJsonValue& value);

    friend bool operator==(const HistoryEntry&, const HistoryEntry&) = default;
};

} // namespace quillo
