#pragma once
// Constants of the build that texts across the app name.
#include <QString>

namespace quillo {

// Host name of the product website, as sentences that send the user there name it.
inline QString productWebsiteHost()
{
    return QStringLiteral("quillo.app");
}

} // namespace quillo
