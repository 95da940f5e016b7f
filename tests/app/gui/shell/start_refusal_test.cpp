// A refused start's dialog: the same words as its line on standard error, shown plainly, and gone once dismissed;
// and which platforms show it at all.
#include "app/gui/kit/color_scheme.h"
#include "app/gui/shell/start_refusal.h"
#include "screenshot_check.h"
#include "tests/support/scoped_env.h"
#include "ui_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

using namespace quillo;

namespace {

TEST(StartRefusal, ShowsOnlyWherePlatformsShowWindows)
{
    const struct {
        const char* platform;
        bool shows;
    } rows[] = {{"xcb", true},        {"wayland", true},  {"wayland-egl", true}, {"eglfs", true},
                {"offscreen", false}, {"minimal", false}, {"minimalegl", false}, {"", false}};
    for (const auto& row : rows) {
        EXPECT_EQ(platformShowsWindows(QString::fromLatin1(row.platform)), row.shows) << row.platform;
    }
}

// Only an environment that names a display can show the dialog: a start from ssh or a cron job names none, and is
// refused on standard error alone.
TEST(StartRefusal, ShowsOnlyWhereTheEnvironmentNamesADisplay)
{
    const struct {
        const char* display;
        const char* waylandDisplay;
        const char* platform;
        bool shows;
    } rows[] = {
        {":0", "", "", true},           {"", "wayland-0", "", true},
        {":0", "", "xcb", true},        {"", "wayland-0", "wayland;xcb", true},
        {":0", "", "offscreen", false}, {"", "", "", false},
        {"", "", "xcb", false},         {":0", "", "minimal:enable_fonts", false},
    };
    for (const auto& row : rows) {
        const testsupport::ScopedEnv display("DISPLAY", row.display);
        const testsupport::ScopedEnv wayland("WAYLAND_DISPLAY", row.waylandDisplay);
        const testsupport::ScopedEnv platform("QT_QPA_PLATFORM", row.platform);
        EXPECT_EQ(environmentShowsWindows(), row.shows) << row.display << row.waylandDisplay << " " << row.platform;
    }
}

// Each refusal's words, shown in a dialog that waits for the user. The dialog comes before the app has an appearance
// of its own, so it takes the desktop's palette: the screenshots stand a light and a dark one in with the brand
// palettes, at three ratios.
TEST(StartRefusal, TheDialogShowsTheWordsAsTheyAreUntilDismissed)
{
    const struct {
        const char* name;
        QString message;
    } refusals[] = {
        {"unanswered",
         QStringLiteral("Quillo already runs for this data folder as process 4242, but does not answer.\n"
                        "If it was stopped, continue it with \"kill -CONT 4242\". If it hangs, end it with \"kill "
                        "4242\" (\"kill -KILL 4242\" if that does not end it) and start Quillo again.")},
        {"other-computer",
         QStringLiteral("Quillo runs for this data folder on the computer \"<b>studio</b>\", as its lock file "
                        "/home/ann/.local/share/Quillo/state.json.lock says.\n"
                        "If Quillo no longer runs there, delete that file and start Quillo again.")},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            const QString look = scheme == ColorScheme::light ? QStringLiteral("light") : QStringLiteral("dark");
            bool seen = false;
            // The user answers once the dialog waits for them.
            QTimer user;
            QObject::connect(&user, &QTimer::timeout, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box) {
                    return;
                }
                user.stop();
                seen = true;
                EXPECT_EQ(box->objectName(), QStringLiteral("startRefusal"));
                EXPECT_EQ(box->text(), refusal.message);
                EXPECT_EQ(box->textFormat(), Qt::PlainText);
                EXPECT_EQ(box->windowTitle(), QApplication::applicationDisplayName());
                const QList<QAbstractButton*> buttons = box->buttons();
                EXPECT_EQ(buttons.size(), 1);
                box->setPalette(brandPalette(scheme));
                for (const qreal ratio : {1.0, 1.5, 2.0}) {
                    const QImage shot = uitest::paintShown(box, ratio);
                    const QString name = QStringLiteral("start-refusal-%1-%2-%3x")
                                             .arg(QString::fromLatin1(refusal.name), look, QString::number(ratio));
                    uitest::saveScreenshot(shot, QStringLiteral("window"), name);
                    EXPECT_TRUE(uitest::screenshotWritten(shot, QStringLiteral("window"), name));
                    // The dialog's face is the palette's window colour.
                    EXPECT_TRUE(
                        uitest::near(uitest::probe(shot, QPointF(4, 4)), brandPalette(scheme).window().color(), 8));
                }
                if (buttons.isEmpty()) {
                    box->reject(); // a dialog the user cannot answer would never end the start
                } else {
                    buttons.first()->click();
                }
            });
            user.start(0);
            showStartRefusal(refusal.message);
            user.stop();
            EXPECT_TRUE(seen) << "no dialog waited for the user";
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the dialog stayed";
        }
    }
}

} // namespace
