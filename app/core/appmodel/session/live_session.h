#pragma once
// The running session in memory: where the phone is held and when the real location comes back.
#include "app/core/model/place.h"

#include <QDateTime>
#include <optional>

namespace quillo {

struct LiveSession {
    Place place;
    QDateTime startedAt;
    std::optional<QDateTime> expiresAt; // none for an unlimited session

    friend bool operator==(const LiveSession&, const LiveSession&) = default;
};

} // namespace quillo
