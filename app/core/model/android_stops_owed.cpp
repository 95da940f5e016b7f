#include "app/core/model/android_stops_owed.h"

#include "app/core/model/json_fields.h"
#include "app/core/model/phone.h"
#include "app/core/model/store_log.h"

#include <QJsonDocument>
#include <QSet>

#include <algorithm>

namespace quillo {

namespace {

void keepNewest(QStringList& owed)
{
    if (owed.size() > androidStopsOwedLimit) {
        const qsizetype dropped = owed.size() - androidStopsOwedLimit;
        qCWarning(storeLog).noquote() << "Gave up the stops owed to the" << dropped
                                      << "oldest Android phones, beyond the newest" << androidStopsOwedLimit;
        owed.remove(0, dropped);
    }
}

} // namespace

std::optional<QStringList> readAndroidStopsOwed(const QJsonValue& value)
{
    if (!value.isArray()) {
        return std::nullopt;
    }
    const QJsonArray array = value.toArray();
    QStringList owed;
    QSet<QString> seen;
    qsizetype skipped = 0;
    // From the newest back: a phone listed twice was owed its stop again, and keeps the newer of its places, so that
    // the trim below never drops a phone owed more recently than one it keeps.
    for (auto element = array.end(); element != array.begin();) {
        const std::optional<QString> serial = JsonFields::readText(*--element);
        if (!serial || serial->isEmpty()) {
            ++skipped;
            continue;
        }
        if (!seen.contains(*serial)) {
            seen.insert(*serial);
            owed.append(*serial);
        }
    }
    std::reverse(owed.begin(), owed.end());
    if (skipped > 0) {
        qCWarning(storeLog).noquote() << "Skipped" << skipped << "values of androidStopsOwed that are no phone serial";
    }
    keepNewest(owed);
    return owed;
}

bool addAndroidStopOwed(QStringList& owed, const QString& serial)
{
    if (!owed.isEmpty() && owed.last() == serial) {
        return false;
    }
    // A phone owed already is owed anew: it moves to the newest place, so the trim drops the phones owed longest ago.
    owed.removeAll(serial);
    owed.append(serial);
    keepNewest(owed);
    return true;
}

QStringList androidStopsOwedIn(const QByteArray& file)
{
    const QJsonDocument document = QJsonDocument::fromJson(file);
    if (!document.isObject()) {
        return {};
    }
    const QJsonObject root = document.object();
    QStringList owed = readAndroidStopsOwed(root.value(QLatin1StringView("androidStopsOwed"))).value_or(QStringList{});
    // A file an older app wrote records its Android phone only with the session it held.
    const QJsonObject session = root.value(QLatin1StringView("session")).toObject();
    const std::optional<DevicePlatform> platform =
        enumFromJson<DevicePlatform>(session.value(QLatin1StringView("platform")));
    const std::optional<QString> udid = JsonFields::readText(session.value(QLatin1StringView("udid")));
    if (platform == DevicePlatform::android && udid && !udid->isEmpty()) {
        addAndroidStopOwed(owed, *udid);
    }
    return owed;
}

} // namespace quillo
