#pragma once
// The live session as written to the state file, so that it can be resumed after a relaunch.
#include "app/core/model/modes.h"
#include "app/core/model/phone.h"
#include "app/core/model/place.h"

#include <QDateTime>
#include <QList>

namespace quillo {

struct StoredSession {
    Place place;
    QDateTime startedAt;
    std::optional<QDateTime> expiresAt; // none for a session without limit
    QString deviceName;
    QString iosVersion;
    std::optional<QString> motion; // "joystick", "hold" or "route" as the app model writes it; kept verbatim
    std::optional<QList<Place>> stops;
    std::optional<TravelPace> pace;
    std::optional<double> paceMetersPerSecond;
    std::optional<double> traveledMeters;
    std::optional<double> bearing; // radians clockwise from north; joystick motion only
    // The phone that held the session (an Android phone's adb serial) and its platform, so that a relaunch can give
    // that phone its stop whatever phone the session then resumes on. Absent in a file an older app wrote; an older
    // app ignores them.
    std::optional<QString> udid;
    std::optional<DevicePlatform> platform;
    // The quit has begun to end the session: a launch that finds it so never resumes it, even when the quit was cut
    // short. Written only when true.
    bool ending = false;

    // Absent fields are left out (never null). None when a number is not finite.
    std::optional<QJsonObject> toJson() const;
    // None when a required member or a member of the record's first form does not read. A value of `udid`,
    // `platform` or `ending` that does not read (one a later version may write) is ignored with a log line.
    static std::optional<StoredSession> fromJson(const QJsonValue& value);

    friend bool operator==(const StoredSession&, const StoredSession&) = default;
};

} // namespace quillo
