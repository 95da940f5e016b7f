#pragma once
// A place the phone was moved to, with the time.
#include "app/core/model/place.h"

#include <QDateTime>

namespace quillo {

struct HistoryEntry {
    QUuid id;
    Place place;
    QDateTime usedAt;

    std::optional<QJsonObject> toJson() const;
    static std::optional<HistoryEntry> fromJson(const QJsonValue& value);

    friend bool operator==(const HistoryEntry&, const HistoryEntry&) = default;
};

} // namespace quillo
