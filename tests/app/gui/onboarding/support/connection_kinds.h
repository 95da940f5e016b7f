#pragma once

#include <QStringList>

namespace guidetest {

// The connection kinds a phone is reported with.
inline const QStringList usb{QStringLiteral("USB")};
inline const QStringList network{QStringLiteral("Network")};

} // namespace guidetest
