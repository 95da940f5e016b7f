#pragma once
// The app's glue to updating. Linux has no update framework to load, so the controller stays idle for the
// process's life and every check opens the product website's download page in the user's browser.
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace quillo {

// The product website: QUILLO_WEB_URL when it is an absolute http or https address (any other value could
// make "Check for Updates…" open a local file or run a URL handler), else the built-in address.
QUrl webBaseURL(const std::optional<QString>& environmentValue);
QUrl webBaseURL();

// The base address with the path component "download" appended.
QUrl downloadPageURL(const QUrl& base);

// The failed banner's text when no browser opened the download page: the address itself, for the user to copy.
QString unopenedPageSentence(const QUrl& page);

// Whether the program runs from an application bundle (a path ending in ".app"); only there would an update
// framework start.
bool runsFromApplicationBundle(const QString& applicationDirPath);

class UpdaterController final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)

public:
    // Opens the address; false when nothing could open it.
    using UrlOpener = std::function<bool(const QUrl&)>;

    // The opener defaults to the desktop's browser; tests pass their own.
    explicit UpdaterController(UrlOpener opener = {}, QObject* parent = nullptr);

    // The program's one controller, made on first use: the menus, the tray and the Settings page share it.
    static UpdaterController& shared();

    bool canCheckForUpdates() const { return m_canCheckForUpdates; }
    bool automaticallyChecksForUpdates() const { return m_automaticallyChecksForUpdates; }
    bool started() const { return m_started; }

    // Starts the update framework when the app runs from a bundle; there is none here, so nothing starts.
    void startIfBundled();
    // The check of every "Check for Updates…" item. Gives the download page when no browser could open it, for the
    // caller to say so where the user looks; none when the check went ahead.
    std::optional<QUrl> runCheck();
    // The check of the menus and the tray, which run it over the window: `pageNotOpened` when the page could not be
    // opened (the window's banner tells it).
    void checkForUpdatesNow();
    // The app menu's item is disabled only while a running framework cannot check now.
    bool checkItemEnabled() const;

Q_SIGNALS:
    void canCheckForUpdatesChanged();
    void pageNotOpened(const QUrl& page);

private:
    UrlOpener m_opener;
    bool m_canCheckForUpdates = false;
    bool m_automaticallyChecksForUpdates = true;
    bool m_started = false;
};

} // namespace quillo
