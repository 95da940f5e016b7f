/*
 * Turns every update check into opening the download page. The website base comes from
 * QUILLO_WEB_URL when that is an absolute http or https address with a host, and from the
 * product's built-in host otherwise; the page is that base with "download" appended.
 * UpdaterController opens the page through its opener, which is the desktop's browser by default.
 * It reports a page it could not open, either as runCheck's result or through the pageNotOpened
 * signal.
 */
#include "app/gui/shell/update_controller.h"

#include "app/core/model/product.h"

#include <QDesktopServices>

namespace quillo {

QUrl webBaseURL(const std::optional<QString>& environmentValue)
{
    if (environmentValue && !environmentValue->isEmpty()) {
        const QUrl url(*environmentValue, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
            !url.host().isEmpty()) {
            return url;
        }
    }
    return QUrl(QStringLiteral("https://") + productWebsiteHost());
}

QUrl webBaseURL()
{
    if (!qEnvironmentVariableIsSet("QUILLO_WEB_URL")) {
        return webBaseURL(std::nullopt);
    }
    return webBaseURL(qEnvironmentVariable("QUILLO_WEB_URL"));
}

QUrl downloadPageURL(const QUrl& base)
{
    QUrl url = base;
    QString path = url.path();
    // Keeps the base's own path: "/site" becomes "/site/download" and "/" becomes "/download".
    if (!path.endsWith(QLatin1Char('/'))) {
        path += QLatin1Char('/');
    }
    url.setPath(path + QStringLiteral("download"));
    return url;
}

QString unopenedPageSentence(const QUrl& page)
{
    return QStringLiteral("No web browser could open the download page. Its address: ") + page.toString();
}

bool runsFromApplicationBundle(const QString& applicationDirPath)
{
    // The executable sits in <name>.app/Contents/MacOS.
    QString bundle = applicationDirPath;
    // A path like "/Apps/<name>.app/Contents/MacOS" is cut back to "/Apps/<name>.app"; a path that
    // already ends in ".app" passes unchanged.
    if (bundle.endsWith(QLatin1String("/Contents/MacOS"))) {
        bundle.chop(QStringLiteral("/Contents/MacOS").size());
    }
    return bundle.endsWith(QLatin1String(".app"));
}

UpdaterController::UpdaterController(UrlOpener opener, QObject* parent)
    : QObject(parent)
    , m_opener(std::move(opener))
{
    if (!m_opener) {
        // The default, empty opener falls back to the desktop's URL handler.
        m_opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    }
}

UpdaterController& UpdaterController::shared()
{
    static UpdaterController instance;
    return instance;
}

void UpdaterController::startIfBundled()
{
    // No update framework ships for this platform: the controller stays idle even inside a bundle.
}

std::optional<QUrl> UpdaterController::runCheck()
{
    startIfBundled();
    const QUrl page = downloadPageURL(webBaseURL());
    // A true result from the opener means the browser took the page, so there is nothing to
    // report.
    if (m_opener(page)) {
        return std::nullopt;
    }
    return page;
}

void UpdaterController::checkForUpdatesNow()
{
    if (const std::optional<QUrl> unopened = runCheck()) {
        Q_EMIT pageNotOpened(*unopened);
    }
}

bool UpdaterController::checkItemEnabled() const
{
    // Without a running framework the check opens the download page, which is always possible.
    return m_canCheckForUpdates || !m_started;
}

} // namespace quillo
