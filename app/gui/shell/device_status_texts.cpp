/*
 * Derives every phone-related string the shell shows from the model's device phase and the
 * optional connected phone, with no state of its own. deviceCardTexts fills the sidebar card,
 * phoneMenuItems builds the switch list, and attentionTexts builds the banner. attentionTexts
 * sorts each phase kind into one of three helper groups: failures, connection states and setup
 * steps. Each helper returns nothing for kinds outside its group. The action functions then label,
 * decorate and enable each banner button, and only the trust prompt's title and enabled state
 * depend on the busy state.
 */
#include "app/gui/shell/device_status_texts.h"

#include "app/core/model/model_names.h"
#include "app/core/model/product.h"

namespace quillo {

namespace {

using Kind = DevicePhase::Kind;

// Gives the connected phone's own name whenever a phone is present, and the fallback only when
// there is none.
QString nameOr(const std::optional<ConnectedPhone>& phone, const QString& fallback)
{
    return phone ? phone->name : fallback;
}

// Matching is exact and case-sensitive. USB wins when both are listed, so {"Network", "USB"} gives
// "USB". Any other list, including an empty one, reads "Connected".
QString connectionBadge(const QStringList& connections)
{
    if (connections.contains(QStringLiteral("USB"))) {
        return QStringLiteral("USB");
    }
    if (connections.contains(QStringLiteral("Network"))) {
        return QStringLiteral("Wi-Fi (USB required)");
    }
    return QStringLiteral("Connected");
}

void setLines(DeviceCardTexts& texts, const QString& title, const QString& detail, StatusColor color)
{
    texts.title = title;
    texts.detail = detail;
    texts.color = color;
}

// False when there is no phone, so callers treat a missing phone like an iPhone.
bool isAndroid(const std::optional<ConnectedPhone>& phone)
{
    return phone && phone->platform == DevicePlatform::android;
}

// Letters without their accents, case folded.
QString looseForm(const QString& text)
{
    // Compatibility decomposition splits a letter like "é" into "e" plus a combining accent, which
    // the loop below can then drop.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString loose;
    // The decomposed length is an upper bound, because the loop only removes characters.
    loose.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        // All three Unicode mark categories are skipped, so combining accents of any kind vanish
        // and base letters, digits and spaces stay.
        if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_SpacingCombining &&
            c.category() != QChar::Mark_Enclosing) {
            loose.append(c);
        }
    }
    // Folding runs after the marks are gone, so "É" and "e" both end as "e".
    return loose.toCaseFolded();
}

} // namespace

bool sameNameLoosely(const QString& a, const QString& b)
{
    return looseForm(a) == looseForm(b);
}

DeviceCardTexts deviceCardTexts(const DevicePhase& phase, const std::optional<ConnectedPhone>& phone)
{
    DeviceCardTexts texts;
    // Phases that name the phone show "Phone" when none is connected.
    const QString name = nameOr(phone, QStringLiteral("Phone"));
    switch (phase.kind) {
    case Kind::unsupported:
        // The phase's text carries the version, so text "16.7" gives "iOS 16.7 unsupported".
        setLines(texts, name, QStringLiteral("iOS ") + phase.text + QStringLiteral(" unsupported"), StatusColor::error);
        break;
    case Kind::unavailable:
        setLines(texts, name, QStringLiteral("Connection issue"), StatusColor::error);
        break;
    case Kind::engineMissing:
        // The phone is ignored here; the title is the same whether or not one is present.
        setLines(texts, QStringLiteral("Setup Issue"), QStringLiteral("Reinstall Quillo"), StatusColor::error);
        break;
    case Kind::scanning:
    // Both phases share the same idle lines.
    case Kind::connecting:
        setLines(texts, QStringLiteral("Connecting…"), QStringLiteral("Scanning USB"), StatusColor::dotIdle);
        break;
    case Kind::noDevice:
        setLines(texts, QStringLiteral("No Phone"), QStringLiteral("Plug in via USB"), StatusColor::dotIdle);
        break;
    case Kind::usbRequired:
        setLines(texts, name, QStringLiteral("Plug in USB cable"), StatusColor::warning);
        // This is the only phase outside ready that shows a badge.
        texts.badges = {QStringLiteral("USB required")};
        break;
    case Kind::reconnecting:
        setLines(texts, QStringLiteral("Reconnecting…"), QStringLiteral("Reconnecting USB"), StatusColor::warning);
        break;
    case Kind::needsTrust:
        setLines(texts, name, QStringLiteral("Trust this computer on phone"), StatusColor::error);
        break;
    case Kind::needsUnlock:
        setLines(texts, name, QStringLiteral("Unlock phone"), StatusColor::error);
        break;
    case Kind::needsDeveloperMode:
        setLines(texts, name, QStringLiteral("Enable Developer Mode"), StatusColor::error);
        break;
    case Kind::needsAndroidCompanion:
        setLines(texts, name, QStringLiteral("No mock location"), StatusColor::error);
        break;
    case Kind::needsAndroidMockPermission:
        setLines(texts, name, QStringLiteral("Select mock location app"), StatusColor::error);
        break;
    // Without a phone, ready reads "Phone", "Ready" and shows no badges.
    case Kind::ready:
        setLines(texts, name, QStringLiteral("Ready"), StatusColor::success);
        if (phone) {
            // The marketing name replaces "Ready" only when it differs loosely from the phone's
            // name. With name "Work phone" and marketing name "iPhone 15", the detail becomes
            // "iPhone 15". With "iphone 15" and "iPhone 15", it stays "Ready".
            if (!sameNameLoosely(phone->name, phone->marketingName)) {
                texts.detail = phone->marketingName;
            }
            // The ready card has exactly two badges: the connection badge, then the OS label.
            texts.badges = {connectionBadge(phone->connections), phone->osVersionLabel()};
        }
        break;
    }
    // Android is told apart only in the expanded card; the collapsed symbol only shows whether a
    // phone is present.
    texts.expandedSymbol = !phone             ? QStringLiteral("cable.connector")
                           : isAndroid(phone) ? QStringLiteral("smartphone")
                                              : QStringLiteral("iphone");
    texts.collapsedSymbol = phone ? QStringLiteral("iphone") : QStringLiteral("cable.connector");
    // The tooltip is built after the switch, so it carries the ready case's marketing-name detail.
    texts.tooltip = texts.title + QStringLiteral(" — ") + texts.detail;
    return texts;
}

QList<PhoneMenuItem> phoneMenuItems(const QList<ListedDevice>& devices, const std::optional<ConnectedPhone>& phone,
                                    bool sessionLive)
{
    QList<PhoneMenuItem> items;
    for (const ListedDevice& device : devices) {
        // Devices that do not list USB are left out before counting, so one USB phone plus one
        // Wi-Fi-only phone gives no menu.
        if (!device.connections.contains(QStringLiteral("USB"))) {
            continue;
        }
        // An unknown product type shows its raw value. For example, version "17.5" gives a title
        // like "<model> (iOS 17.5)".
        const QString model = ModelNames::lookup(device.productType).value_or(device.productType);
        items.append({device.udid, model + QStringLiteral(" (iOS ") + device.productVersion + QStringLiteral(")"),
                      phone && phone->udid == device.udid});
    }
    // The menu is withheld while a session is live, even when two or more phones qualify.
    if (items.size() < 2 || sessionLive) {
        return {};
    }
    return items;
}

namespace {

// The phone cannot be used at all: its system, the device tool or the app's own files.
std::optional<AttentionTexts> failureAttention(const DevicePhase& phase)
{
    using A = AttentionAction;
    using T = AttentionTone;
    const QString warning = QStringLiteral("exclamationmark.triangle");
    switch (phase.kind) {
    case Kind::unsupported:
        // The unsupported phase offers no action, since retrying cannot change the phone's system.
        return AttentionTexts{warning,
                              T::error,
                              QStringLiteral("iOS ") + phase.text + QStringLiteral(" unsupported"),
                              QStringLiteral("Quillo requires iOS 17 or later for iPhone."),
                              {}};
    case Kind::unavailable:
        // The detail is the phase's own text; retry is the only action.
        return AttentionTexts{warning, T::error, QStringLiteral("Device unavailable"), phase.text, {A::retry}};
    case Kind::engineMissing:
        return AttentionTexts{warning,
                              T::error,
                              QStringLiteral("Setup files missing"),
                              QStringLiteral("Required files are missing. Reinstall Quillo from ") +
                                  productWebsiteHost() + QStringLiteral("."),
                              {}};
    // Kinds from other groups yield nothing; attentionTexts never sends them here.
    default:
        return std::nullopt;
    }
}

// No phone yet, or one on the way, on Wi-Fi or lost from its cable.
std::optional<AttentionTexts> connectionAttention(const DevicePhase& phase, const std::optional<ConnectedPhone>& phone)
{
    using A = AttentionAction;
    using T = AttentionTone;
    const QString cable = QStringLiteral("cable.connector");
    switch (phase.kind) {
    case Kind::scanning:
    case Kind::connecting:
        return AttentionTexts{
            cable, T::neutral, QStringLiteral("Connecting…"), QStringLiteral("Reading device status…"), {}};
    case Kind::noDevice:
        return AttentionTexts{cable,
                              T::neutral,
                              QStringLiteral("Connect a phone"),
                              QStringLiteral("Plug in your iPhone with a USB cable and unlock the screen."),
                              {A::usbGuide}};
    case Kind::usbRequired:
        return AttentionTexts{cable,
                              T::warning,
                              QStringLiteral("USB cable required"),
                              nameOr(phone, QStringLiteral("Your iPhone")) +
                                  QStringLiteral(" is on Wi-Fi. Plug in a USB cable to change location."),
                              {A::usbGuide}};
    case Kind::reconnecting:
        return AttentionTexts{QStringLiteral("arrow.triangle.2.circlepath"),
                              T::warning,
                              QStringLiteral("Reconnecting…"),
                              QStringLiteral("USB disconnected. Reconnecting automatically."),
                              {}};
    default:
        return std::nullopt;
    }
}

// The phone is there and waits for the user: trust, unlock, Developer Mode or mock locations.
std::optional<AttentionTexts> setupAttention(const DevicePhase& phase, const std::optional<ConnectedPhone>& phone)
{
    using A = AttentionAction;
    using T = AttentionTone;
    switch (phase.kind) {
    case Kind::needsTrust:
        // Android phones get only a retry. Any other case, including no phone at all, gets the
        // iPhone trust prompt and guide.
        if (isAndroid(phone)) {
            return AttentionTexts{
                QStringLiteral("checkmark.shield"),
                T::error,
                QStringLiteral("Trust this computer"),
                QStringLiteral("Unlock your Android phone and tap Allow on the USB debugging prompt."),
                {A::retry}};
        }
        return AttentionTexts{QStringLiteral("checkmark.shield"),
                              T::error,
                              QStringLiteral("Trust this computer"),
                              QStringLiteral("Unlock your iPhone, tap Trust, and enter your passcode."),
                              {A::trustPrompt, A::trustGuide}};
    case Kind::needsUnlock:
        return AttentionTexts{QStringLiteral("lock.fill"),
                              T::error,
                              QStringLiteral("Unlock phone"),
                              QStringLiteral("Unlock your phone and keep the screen awake."),
                              {A::retry}};
    case Kind::needsDeveloperMode:
        return AttentionTexts{QStringLiteral("gearshape"),
                              T::error,
                              QStringLiteral("Developer Mode off"),
                              QStringLiteral("Turn on Developer Mode in iPhone Settings → Privacy & Security."),
                              {A::reveal, A::developerGuide}};
    case Kind::needsAndroidCompanion:
        return AttentionTexts{QStringLiteral("apps.iphone"),
                              T::error,
                              QStringLiteral("Mock locations unavailable"),
                              QStringLiteral("The phone offered no test location provider over USB debugging. Check "
                                             "Developer options and USB debugging on the phone, then retry. "
                                             "Troubleshooting shows what the check found."),
                              {A::retry}};
    case Kind::needsAndroidMockPermission:
        return AttentionTexts{QStringLiteral("gearshape"),
                              T::error,
                              QStringLiteral("Allow mock locations"),
                              QStringLiteral("In Developer options, set the mock location app to Quillo."),
                              {A::retry}};
    default:
        return std::nullopt;
    }
}

} // namespace

// Every listed kind goes to exactly one helper, so each helper's default branch is reached only if
// this grouping and the helper's cases disagree.
std::optional<AttentionTexts> attentionTexts(const DevicePhase& phase, const std::optional<ConnectedPhone>& phone)
{
    switch (phase.kind) {
    case Kind::ready:
        return std::nullopt;
    case Kind::unsupported:
    case Kind::unavailable:
    case Kind::engineMissing:
        return failureAttention(phase);
    case Kind::scanning:
    case Kind::connecting:
    case Kind::noDevice:
    case Kind::usbRequired:
    case Kind::reconnecting:
        return connectionAttention(phase, phone);
    case Kind::needsTrust:
    case Kind::needsUnlock:
    case Kind::needsDeveloperMode:
    case Kind::needsAndroidCompanion:
    case Kind::needsAndroidMockPermission:
        return setupAttention(phase, phone);
    }
    // Reached only for a kind value the switch does not list.
    return std::nullopt;
}

QString attentionActionTitle(AttentionAction action, Busy busy)
{
    switch (action) {
    case AttentionAction::retry:
        return QStringLiteral("Retry Connection");
    case AttentionAction::usbGuide:
        return QStringLiteral("Open USB Guide");
    case AttentionAction::trustPrompt:
        // The label changes to "Waiting…" while pairing is under way; attentionActionEnabled
        // disables the button whenever busy is not idle.
        return busy == Busy::pairing ? QStringLiteral("Waiting…") : QStringLiteral("Send Trust Prompt");
    case AttentionAction::trustGuide:
        return QStringLiteral("How to Trust");
    case AttentionAction::reveal:
        return QStringLiteral("Reveal on iPhone");
    case AttentionAction::developerGuide:
        return QStringLiteral("4-Step Guide");
    }
    return {};
}

QString attentionActionSymbol(AttentionAction action)
{
    switch (action) {
    case AttentionAction::retry:
        return QStringLiteral("arrow.clockwise");
    case AttentionAction::usbGuide:
        return QStringLiteral("cable.connector");
    case AttentionAction::trustPrompt:
        return QStringLiteral("hand.tap");
    case AttentionAction::trustGuide:
    // The trust guide and the reveal action share one symbol.
    case AttentionAction::reveal:
        return QStringLiteral("iphone");
    case AttentionAction::developerGuide:
        return QStringLiteral("list.number");
    }
    return {};
}

bool attentionActionEnabled(AttentionAction action, Busy busy)
{
    // Only the two actions that talk to the phone wait for idle; every other action stays enabled
    // whatever the busy state.
    if (action == AttentionAction::trustPrompt || action == AttentionAction::reveal) {
        return busy == Busy::idle;
    }
    return true;
}

} // namespace quillo
