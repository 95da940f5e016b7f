#pragma once
// How listed phones become the connected phone and its phase. Pure rules; the poll applies them.
#include "app/core/engines/android_listed_device.h"
#include "app/core/engines/listed_device.h"
#include "app/core/model/phone.h"

#include <QList>
#include <QString>
#include <optional>

namespace quillo {

// The phase a phone's record calls for: USB first, then a supported iOS version, then Developer Mode.
DevicePhase resolvePhase(const ConnectedPhone& phone);

// The phase a failure sentence calls for: unlock words first, then pairing and trust words.
DevicePhase classifyFailure(const QString& text);

bool hasUsb(const QStringList& connections);

// The listed iPhone to use: the selected one, else the first on USB, else the first listed.
std::optional<ListedDevice> chooseListedDevice(const QList<ListedDevice>& listing,
                                               const std::optional<QString>& selectedUdid);

// `marketingName` from the model table, falling back to the product type itself.
QString marketingNameFor(const QString& productType);

// A listed iPhone as the connected phone.
ConnectedPhone phoneFromListing(const ListedDevice& device, const QString& name, std::optional<bool> developerMode);

// The shown phone brought up to date by a USB listing of the same iPhone: connections always, version and
// product type when the listing has them; name, Developer Mode and platform stay.
ConnectedPhone updatedFromListing(const ConnectedPhone& phone, const ListedDevice& device);

// An Android phone as the connected phone, and the phase its adb state calls for.
ConnectedPhone phoneFromAndroid(const ListedAndroidDevice& device);
DevicePhase androidPhase(const ListedAndroidDevice& device);

// The technical detail of a phone that offered no test location provider: what the check looked for and what it
// printed.
QString missingTestProviderDetail(const ListedAndroidDevice& device);

} // namespace quillo
