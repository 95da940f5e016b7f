// The website address a check opens, and the check itself.
#include "app/gui/shell/update_controller.h"
#include "tests/support/scoped_env.h"

#include <gtest/gtest.h>

using namespace quillo;

TEST(UpdateCheck, WebsiteComesFromTheEnvironmentOnlyAsAnHttpAddress)
{
    const QUrl builtIn(QStringLiteral("https://quillo.app"));
    const struct {
        std::optional<QString> value;
        QUrl expected;
    } cases[] = {
        {std::nullopt, builtIn},
        {QString(), builtIn},
        {QStringLiteral("not a url at all"), builtIn},
        {QStringLiteral("file:///etc/passwd"), builtIn},
        {QStringLiteral("javascript:alert(1)"), builtIn},
        {QStringLiteral("ftp://example.org"), builtIn},
        {QStringLiteral("http://"), builtIn},
        {QStringLiteral("http://127.0.0.1:8080"), QUrl(QStringLiteral("http://127.0.0.1:8080"))},
        {QStringLiteral("https://example.org/quillo/"), QUrl(QStringLiteral("https://example.org/quillo/"))},
    };
    // The streamed value names the failing case, with an unset value printed as "<unset>".
    for (const auto& entry : cases) {
        EXPECT_EQ(webBaseURL(entry.value), entry.expected)
            << entry.value.value_or(QStringLiteral("<unset>")).toStdString();
    }
}

TEST(UpdateCheck, DownloadPageIsOnePathComponentBelowTheBase)
{
    EXPECT_EQ(downloadPageURL(QUrl(QStringLiteral("https://quillo.app"))).toString(),
              QStringLiteral("https://quillo.app/download"));
    EXPECT_EQ(downloadPageURL(QUrl(QStringLiteral("https://example.org/quillo/"))).toString(),
              QStringLiteral("https://example.org/quillo/download"));
    EXPECT_EQ(downloadPageURL(QUrl(QStringLiteral("https://example.org/quillo"))).toString(),
              QStringLiteral("https://example.org/quillo/download"));
}

// The opener records each address and reports success. ScopedEnv sets QUILLO_WEB_URL only inside
// the braces, so all three calls see the local site.
TEST(UpdateCheck, CheckOutsideABundleOpensTheDownloadPageAndStaysIdle)
{
    QList<QUrl> opened;
    UpdaterController updater([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    {
        const testsupport::ScopedEnv website("QUILLO_WEB_URL", "http://127.0.0.1:9/site");
        updater.startIfBundled();
        updater.startIfBundled();
        updater.checkForUpdatesNow();
    }

    // One address over three calls: the two startIfBundled calls open nothing, and the check opens
    // the base plus "/download".
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(QStringLiteral("http://127.0.0.1:9/site/download"))}));
    EXPECT_FALSE(updater.started());
    EXPECT_FALSE(updater.canCheckForUpdates());
    EXPECT_TRUE(updater.automaticallyChecksForUpdates());
    EXPECT_TRUE(updater.checkItemEnabled());
}

// With QUILLO_WEB_URL unset, the page lies under the built-in base. An opener that fails makes the
// controller emit pageNotOpened with that page.
TEST(UpdateCheck, PageNoBrowserOpenedIsReportedWithItsAddress)
{
    UpdaterController updater([](const QUrl&) { return false; });
    QList<QUrl> unopened;
    QObject::connect(&updater, &UpdaterController::pageNotOpened, [&](const QUrl& page) { unopened.append(page); });
    updater.checkForUpdatesNow();
    const QUrl page(QStringLiteral("https://quillo.app/download"));
    EXPECT_EQ(unopened, (QList<QUrl>{page}));
    EXPECT_EQ(unopenedPageSentence(page),
              QStringLiteral("No web browser could open the download page. Its address: https://quillo.app/download"));

    // A controller whose opener succeeds emits nothing, so the list keeps its one entry.
    UpdaterController opening([](const QUrl&) { return true; });
    QObject::connect(&opening, &UpdaterController::pageNotOpened, [&](const QUrl& page) { unopened.append(page); });
    opening.checkForUpdatesNow();
    EXPECT_EQ(unopened.size(), 1);
}

// A folder inside a "Quillo.app" folder counts as a bundle; a plain build folder does not.
TEST(UpdateCheck, BundlePathsEndInApp)
{
    EXPECT_TRUE(runsFromApplicationBundle(QStringLiteral("/Applications/Quillo.app/Contents/MacOS")));
    EXPECT_FALSE(runsFromApplicationBundle(QStringLiteral("/home/ada/quillo/build/bin")));
}
