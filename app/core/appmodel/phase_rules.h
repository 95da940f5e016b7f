#pragma once
// How listed phones become the connected phone and its phase. Pure rules; the poll applies them.
#include "app/core/engines/android_listed_device.h"
#include "app/core/engines/listed_device.h"
#include "app/core/model/phone.h"

#include <QList>
#include <QString>
#include <exception>
#include <optional>

namespace quillo {

// The phase a phone's record calls for: USB first, then a supported iOS version, then Developer Mode.
DevicePhase resolvePhase(const ConnectedPhone& phone);

// The phase a failure sentence calls for: unlock words first, then pairing and trust words.
DevicePhase classifyFailure(const QString& text);

// One reading of an iPhone's Developer Mode: the state, or the failure of the question.
struct DeveloperModeAnswer {
    std::optional<bool> enabled;
    std::exception_ptr failure;
};

// A single failed Developer Mode question is often the phone still starting its services, and leaves the state
// unknown; this many in a row for the same iPhone make it a phone whose status cannot be read.
inline constexpr int developerModeFailuresShown = 3;

// Failed Developer Mode questions in a row, and for which iPhone.
struct DeveloperModeFailures {
    QString udid;
    int inARow = 0;

    // Counts one more answer for the iPhone; true when its failures have reached `developerModeFailuresShown`.
    bool count(const QString& phone, bool failed);
    void reset() { *this = {}; }
};

// The technical detail of a failure: its user sentence, then the failure's own text when that says more.
QString failureDetail(const QString& sentence, const QString& description);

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
