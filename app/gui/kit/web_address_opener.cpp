/*
 * Accepts only a valid URL whose scheme, in any case, is http or https and which has a host;
 * anything else returns false and opens nothing.
 */
#include "app/gui/kit/web_address_opener.h"

#include <QDesktopServices>

namespace quillo {

bool isOpenableWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

bool DesktopWebAddressOpener::open(const QUrl& url)
{
    if (!isOpenableWebAddress(url)) {
        return false;
    }
    return QDesktopServices::openUrl(url);
}

} // namespace quillo
