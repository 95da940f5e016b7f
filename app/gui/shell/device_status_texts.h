#pragma once
// What the phone card and the attention banner say about the phone, worked out from the model's phase and
// phone alone, so the widgets only paint and tests read every case directly.
#include "app/core/appmodel/busy.h"
#include "app/core/engines/listed_device.h"
#include "app/core/model/phone.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillo {

// The palette colours of the card's status dot.
enum class StatusColor { success, warning, dotIdle, error };

struct DeviceCardTexts {
    QString title;
    QString detail;
    StatusColor color = StatusColor::dotIdle;
    QString expandedSymbol;  // the tile's symbol in the expanded card
    QString collapsedSymbol; // the tile's symbol in the collapsed sidebar
    QStringList badges;      // none, one or two small badges under the lines
    QString tooltip;         // the collapsed card's tooltip: title — detail
};

DeviceCardTexts deviceCardTexts(const DevicePhase& phase, const std::optional<ConnectedPhone>& phone);

// Whether two names are the same ignoring letter case and accents ("iphone 16 pro" is "iPhone 16 Pro").
bool sameNameLoosely(const QString& a, const QString& b);

// One phone of the card's switch menu.
struct PhoneMenuItem {
    QString udid;
    QString title;
    bool current = false;

    friend bool operator==(const PhoneMenuItem&, const PhoneMenuItem&) = default;
};

// The iPhones on USB to switch between; empty (no menu) with fewer than two or while a session is live.
QList<PhoneMenuItem> phoneMenuItems(const QList<ListedDevice>& devices, const std::optional<ConnectedPhone>& phone,
                                    bool sessionLive);

// ---- the attention banner -------------------------------------------------------------------------------

enum class AttentionTone { neutral, warning, error };
enum class AttentionAction { retry, usbGuide, trustPrompt, trustGuide, reveal, developerGuide };

struct AttentionTexts {
    QString symbol;
    AttentionTone tone = AttentionTone::neutral;
    QString title;
    QString detail;
    QList<AttentionAction> actions;
};

// None once the phone is ready: the banner then takes no space at all.
std::optional<AttentionTexts> attentionTexts(const DevicePhase& phase, const std::optional<ConnectedPhone>& phone);

QString attentionActionTitle(AttentionAction action, Busy busy);
QString attentionActionSymbol(AttentionAction action);
bool attentionActionEnabled(AttentionAction action, Busy busy);

} // namespace quillo
