#pragma once
// The phone the app works with and what it needs next.
#include "app/core/model/case_names.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace quillo {

enum class DevicePlatform { ios, android };

template <>
struct CaseTable<DevicePlatform> {
    static constexpr bool iterable = false;
    static constexpr bool storedAsJson = true;
    static constexpr std::array<std::pair<DevicePlatform, const char*>, 2> cases{{
        {DevicePlatform::ios, "ios"},
        {DevicePlatform::android, "android"},
    }};
};

inline size_t qHash(DevicePlatform value, size_t seed = 0) noexcept
{
    return caseHash(value, seed);
}

// For an Android phone: udid is the adb serial, productType "Android", marketingName the model, iosVersion the
// Android release, connections just "USB", developerMode whether mock locations are allowed.
struct ConnectedPhone {
    QString udid;
    QString name;
    QString productType;
    QString marketingName;
    QString iosVersion;
    QStringList connections;
    std::optional<bool> developerMode;
    DevicePlatform platform = DevicePlatform::ios;

    // "iOS 18.2", "Android 14", or the platform word alone when the version is empty.
    QString osVersionLabel() const;

    friend bool operator==(const ConnectedPhone&, const ConnectedPhone&) = default;
};

// What the phone needs next. Only unsupported (the version text) and unavailable (a message) carry a text.
struct DevicePhase {
    enum class Kind {
        unsupported,
        unavailable,
        engineMissing,
        scanning,
        noDevice,
        usbRequired,
        connecting,
        reconnecting,
        needsTrust,
        needsUnlock,
        needsDeveloperMode,
        needsAndroidCompanion,
        needsAndroidMockPermission,
        ready,
    };

    Kind kind = Kind::scanning;
    QString text;

    static DevicePhase unsupported(QString version) { return {Kind::unsupported, std::move(version)}; }
    static DevicePhase unavailable(QString message) { return {Kind::unavailable, std::move(message)}; }
    static DevicePhase engineMissing() { return {Kind::engineMissing, {}}; }
    static DevicePhase scanning() { return {Kind::scanning, {}}; }
    static DevicePhase noDevice() { return {Kind::noDevice, {}}; }
    static DevicePhase usbRequired() { return {Kind::usbRequired, {}}; }
    static DevicePhase connecting() { return {Kind::connecting, {}}; }
    static DevicePhase reconnecting() { return {Kind::reconnecting, {}}; }
    static DevicePhase needsTrust() { return {Kind::needsTrust, {}}; }
    static DevicePhase needsUnlock() { return {Kind::needsUnlock, {}}; }
    static DevicePhase needsDeveloperMode() { return {Kind::needsDeveloperMode, {}}; }
    static DevicePhase needsAndroidCompanion() { return {Kind::needsAndroidCompanion, {}}; }
    static DevicePhase needsAndroidMockPermission() { return {Kind::needsAndroidMockPermission, {}}; }
    static DevicePhase ready() { return {Kind::ready, {}}; }

    bool is(Kind k) const { return kind == k; }
    bool hasText() const { return kind == Kind::unsupported || kind == Kind::unavailable; }

    // The one-sentence instruction shown under a blocked action; none for ready. Without a name the sentence
    // says "your phone"; an empty name is used as it is.
    std::optional<QString> actionHint(const std::optional<QString>& phoneName) const;

    friend bool operator==(const DevicePhase& a, const DevicePhase& b)
    {
        return a.kind == b.kind && (!a.hasText() || a.text == b.text);
    }
};

// The major number of a version text: the first non-empty piece between dots read as a whole signed decimal
// integer; 0 when there is none or it does not read (or fit in 64 bits).
qint64 iosMajor(QStringView version);

} // namespace quillo
