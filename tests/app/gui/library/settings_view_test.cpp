// The Settings page on a real model: the phone card follows the model, appearance tiles choose and store the
// look, help rows open their places.
#include "app/core/engines/android_engine.h"
#include "app/core/engines/android_tools_paths.h"
#include "app/gui/kit/card_surface.h"
#include "app/gui/kit/display_components.h"
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/library/settings_components.h"
#include "app/gui/library/settings_texts.h"
#include "app/gui/library/settings_view.h"
#include "core_harness.h"
#include "screenshot_check.h"
#include "support/library_fixtures.h"
#include "tests/support/scoped_env.h"
#include "ui_test_support.h"

#include <QDir>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quillo {
namespace {

using coretest::CoreHarness;

// The page as the window builds it: on the model's parts, asking the model for an appearance and the sheets.
std::unique_ptr<SettingsView> settingsOn(AppModel& model, UpdateCheck check)
{
    // The four callbacks are, in order: choose appearance, troubleshooting sheet, about sheet and
    // Android setup sheet. Each one only asks the model.
    SettingsActions actions{[&model](AppearanceMode mode) { model.chooseAppearance(mode); },
                            [&model] { model.setShowTroubleshootingSheet(true); },
                            [&model] { model.setShowAboutSheet(true); },
                            [&model] { model.setShowAndroidSetupSheet(true); }};
    // The check is moved into the view, so the view owns the counting lambda that the fixture
    // gives it.
    return std::make_unique<SettingsView>(model.devicePoll(), model.preferences(), model.androidToolsSetup(),
                                          model.phoneSetup(), std::move(actions), std::move(check));
}

// Every phone shares the same id, iOS 17.4 and developer mode on; tests vary only the name,
// marketing name and connections.
ConnectedPhone iphone(const QString& name, const QString& marketing, QStringList connections)
{
    ConnectedPhone phone;
    phone.udid = QStringLiteral("00008030-001A");
    phone.name = name;
    phone.marketingName = marketing;
    phone.iosVersion = QStringLiteral("17.4");
    phone.connections = std::move(connections);
    phone.developerMode = true;
    return phone;
}

// The order matters: applyAppearance is set before build() so the harness uses it, and the view is
// made after build() because settingsOn dereferences harness.model.
struct SettingsFixture {
    explicit SettingsFixture(const QString& websiteHost = QStringLiteral("quillo.app"))
    {
        // Every appearance the app applies is appended, so a test can count applications, not just
        // read the last one.
        harness.applyAppearance = [this](AppearanceMode mode) { applied.append(mode); };
        harness.build();
        // checkAnswer is read on each call, not captured at construction, so a test can change the
        // answer between clicks.
        view = settingsOn(*harness.model, UpdateCheck{websiteHost, [this] {
                                                          ++checks;
                                                          return checkAnswer;
                                                      }});
        // 900 by 900 is the size the screenshot test checks for.
        view->resize(900, 900);
    }
    AppModel& model() { return *harness.model; }
    template <typename T>
    T* find(const char* name) const
    {
        // Finds by object name; it returns null when no such child exists, which the Android tools
        // test relies on.
        return view->findChild<T*>(QString::fromLatin1(name));
    }
    // Dereferences without a check, so it assumes the phone name label is always present.
    QString phoneTitle() const { return find<ElidedLabel>("phoneName")->text(); }

    // Declared first, so it is destroyed last: animations stay off through the whole life of the
    // harness and the view.
    uitest::AnimationsOff still;
    CoreHarness harness;
    QList<AppearanceMode> applied;
    int checks = 0;
    // What the check says when it cannot go ahead; empty when it does.
    QString checkAnswer;
    // Declared last, so it is destroyed first, before the harness whose model it points into.
    std::unique_ptr<SettingsView> view;
};

// USB wins when both links are present, and Network alone reads as Wi-Fi needing USB. A name
// differing from the marketing name only in case gives the iOS and connection line, while a
// personal name gives the marketing name.
TEST(SettingsTexts, ConnectionAndDetailLines)
{
    EXPECT_EQ(connectionText({QStringLiteral("Network"), QStringLiteral("USB")}), QStringLiteral("USB"));
    EXPECT_EQ(connectionText({QStringLiteral("Network")}), QStringLiteral("Wi-Fi (USB required)"));
    EXPECT_EQ(connectionText({}), QStringLiteral("Connected"));
    EXPECT_EQ(phoneDetailLine(iphone(QStringLiteral("IPHONE 15"), QStringLiteral("iPhone 15"), {"USB"})),
              QStringLiteral("iOS 17.4 · USB"));
    EXPECT_EQ(phoneDetailLine(iphone(QStringLiteral("Ada's phone"), QStringLiteral("iPhone 15"), {"USB"})),
              QStringLiteral("iPhone 15"));
    EXPECT_EQ(developerModeText(std::nullopt), QStringLiteral("Connect USB to check"));
    EXPECT_EQ(developerModeText(false), QStringLiteral("Disabled"));
}

// The website named in the subtitle comes only from the UpdateCheck host.
TEST(SettingsView, SoftwareUpdatesNamesTheCheckersWebsiteAndRunsItsCheck)
{
    // The page keeps no website address of its own, whatever the environment says.
    std::optional<testsupport::ScopedEnv> website;
    // Set only while the fixture is being built, so any read of the environment at construction
    // would show up as the wrong host.
    website.emplace("QUILLO_WEB_URL", "https://elsewhere.example.org");
    SettingsFixture f(QStringLiteral("updates.example.test"));
    // Removed again before any click, so the clicks run with the environment restored.
    website.reset();
    LinkRow* row = f.view->helpRows().at(0);
    // This build installs no update: the check opens the website's download page.
    EXPECT_EQ(row->subtitle(), QStringLiteral("Checks updates.example.test for a newer version in your web browser."));
    auto* answer = f.find<ParagraphLabel>("softwareUpdatesAnswer");
    ASSERT_NE(answer, nullptr);
    f.view->show();
    // A blank answer hides the paragraph and a non-blank one shows it. The third row checks that
    // it hides again after being shown.
    const struct {
        const char* answer;
        bool shown;
    } checks[] = {{"", false}, {"No web browser could open the download page.", true}, {"", false}};
    for (const auto& check : checks) {
        f.checkAnswer = QString::fromUtf8(check.answer);
        // Each click runs the check once, whatever it answers, which gives the count of 3 below.
        row->click();
        EXPECT_EQ(answer->isVisible(), check.shown) << check.answer;
        if (check.shown) {
            EXPECT_EQ(answer->text(), f.checkAnswer);
        }
    }
    EXPECT_EQ(f.checks, 3);
}

TEST(SettingsView, PhoneCardFollowsTheModel)
{
    SettingsFixture f;
    AppModelProbe::setPhone(f.model(), std::nullopt);
    AppModelProbe::setPhase(f.model(), DevicePhase::noDevice());
    // refreshNow makes the view read the model at once, without waiting for its own update.
    f.view->refreshNow();
    EXPECT_EQ(f.phoneTitle(), QStringLiteral("No phone connected"));
    AppModelProbe::setPhase(f.model(), DevicePhase::scanning());
    f.view->refreshNow();
    EXPECT_EQ(f.phoneTitle(), QStringLiteral("Looking for your phone…"));
    // The guide button starts onboarding from its welcome step.
    f.find<HoverableButton>("openGuideButton")->click();
    EXPECT_TRUE(f.model().phoneSetup().showOnboarding());
    EXPECT_EQ(f.model().phoneSetup().onboardingStep(), OnboardingStep::welcome);

    // The markup characters are expected back as given in the title's text.
    AppModelProbe::setPhone(f.model(), iphone(QStringLiteral("<i>Ada</i>'s iPhone"), QStringLiteral("iPhone 15"),
                                              {QStringLiteral("Network")}));
    AppModelProbe::setPhase(f.model(), DevicePhase::needsTrust());
    // Here the test waits for the view to catch up by itself instead of calling refreshNow; settle
    // polls until the condition holds.
    ASSERT_TRUE(coretest::settle([&] { return f.phoneTitle() == QStringLiteral("<i>Ada</i>'s iPhone"); }));
    // The needs-trust phase reads "Needs attention" on the status pill.
    EXPECT_EQ(f.find<StatusPill>("phoneStatus")->text(), QStringLiteral("Needs attention"));
    EXPECT_EQ(f.find<ElidedLabel>("phoneDetail")->text(), QStringLiteral("iPhone 15"));
    QStringList values;
    // Rows are read in findChildren order: iOS version, connection, then developer mode.
    for (const InfoRow* row : f.view->findChildren<InfoRow*>()) {
        values.append(row->value());
    }
    EXPECT_EQ(values, (QStringList{QStringLiteral("iOS 17.4"), QStringLiteral("Wi-Fi (USB required)"),
                                   QStringLiteral("Enabled")}));

    AppModelProbe::setPhase(f.model(), DevicePhase::ready());
    f.view->refreshNow();
    EXPECT_EQ(f.find<StatusPill>("phoneStatus")->text(), QStringLiteral("Ready"));
}

TEST(SettingsView, AndroidToolsRowOffersSetupUntilInstalled)
{
    SettingsFixture f;
    AppModelProbe::setAndroidToolsReady(f.model(), false);
    f.view->refreshNow();
    ASSERT_NE(f.find<HoverableButton>("androidToolsSetUp"), nullptr);
    f.find<HoverableButton>("androidToolsSetUp")->click();
    // The setup button only asks the model to show its sheet.
    EXPECT_TRUE(f.model().showAndroidSetupSheet());
    AppModelProbe::setAndroidToolsReady(f.model(), true);
    f.view->refreshNow();
    // Once the tools are installed the setup button is removed, not hidden, so the lookup returns
    // null.
    EXPECT_EQ(f.find<HoverableButton>("androidToolsSetUp"), nullptr);
    EXPECT_EQ(f.find<StatusPill>("androidToolsInstalled")->text(), QStringLiteral("Installed"));
}

// The row says what is installed: Google's Platform-Tools where the app installs them or where Android Studio keeps
// them, and any other adb (a system package, say) by its place, never as Google's. The model runs on the real Android
// engine, which finds its adb where the table says.
TEST(SettingsView, AndroidToolsRowSaysWhichAdbIsInstalled)
{
    // A temporary home keeps the Android Studio path and the ~ shortening inside a folder the test
    // owns.
    QTemporaryDir home;
    testsupport::ScopedEnv homeVariable{"HOME", home.path().toStdString()};
    testsupport::ScopedEnv dataVariable{"XDG_DATA_HOME", std::nullopt};
    // Two rows share the official wording: the app's own install place and Android Studio's SDK.
    const QString official = QStringLiteral("Official Android Platform-Tools are installed on this computer.");
    const struct {
        const char* what;
        QString adb;
        QString line;
    } rows[] = {
        {"installed here", QDir(defaultAndroidToolsInstallDirectory()).filePath(QStringLiteral("platform-tools/adb")),
         official},
        {"Android Studio's", home.filePath(QStringLiteral("Android/Sdk/platform-tools/adb")), official},
        {"the system's", QStringLiteral("/usr/bin/adb"),
         QStringLiteral("Android's adb is installed on this computer at /usr/bin/adb.")},
        {"one of the user's", home.filePath(QStringLiteral("bin/adb")),
         QStringLiteral("Android's adb is installed on this computer at ~/bin/adb.")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row gets a fresh store and model, so nothing carries over from the row before.
        Store store(home.filePath(QStringLiteral("state")));
        AppModelServices services;
        services.engine = std::make_unique<coretest::FakeDeviceEngine>();
        // The engine's locator returns this row's adb, captured by copy so the lambda outlives the
        // loop variable.
        services.androidEngine =
            std::make_unique<AndroidEngine>([adb = row.adb] { return adb; }, AndroidEngineTiming{});
        services.timing = coretest::fastTiming();
        AppModel model(store, std::move(services));
        const std::unique_ptr<SettingsView> view =
            settingsOn(model, UpdateCheck{QStringLiteral("quillo.app"), [] { return QString(); }});
        // Ready is asserted first, so the line checked is always the installed form.
        ASSERT_TRUE(model.androidToolsSetup().androidToolsReady());
        auto* line = view->findChild<ParagraphLabel*>(QStringLiteral("androidToolsLine"));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text(), row.line);
    }
}

TEST(SettingsView, AppearanceTilesChooseStoreAndApply)
{
    SettingsFixture f;
    ASSERT_EQ(f.view->appearanceTiles().size(), 3);
    // The third tile is the dark one.
    AppearanceTile* dark = f.view->appearanceTiles()[2];
    dark->click();
    EXPECT_EQ(f.model().preferences().appearance(), AppearanceMode::dark);
    // The choice is on disk straight after the click; stateOnDisk gives an empty object when the
    // file can't be opened, which would fail this check.
    EXPECT_EQ(librarytest::stateOnDisk(f.harness.statePath()).value("appearance").toString(), QStringLiteral("dark"));
    ASSERT_FALSE(f.applied.isEmpty());
    EXPECT_EQ(f.applied.last(), AppearanceMode::dark);
    // Selection is awaited rather than expected at once.
    ASSERT_TRUE(coretest::settle([&] { return dark->isSelected(); }));
    EXPECT_FALSE(f.view->appearanceTiles()[0]->isSelected());
    // The chosen tile again runs every step again.
    const qsizetype before = f.applied.size();
    // Clicking the tile that is already chosen still applies it again, adding exactly one entry.
    dark->click();
    EXPECT_EQ(f.applied.size(), before + 1);
}

TEST(SettingsView, HelpRowsOpenTheirPlaces)
{
    SettingsFixture f;
    const QList<LinkRow*>& rows = f.view->helpRows();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0]->subtitle(), QStringLiteral("Checks quillo.app for a newer version in your web browser."));
    EXPECT_EQ(rows[3]->subtitle(), QStringLiteral("Version 1.0.0, privacy and open-source licences."));
    rows[0]->click();
    EXPECT_EQ(f.checks, 1);
    rows[2]->click();
    EXPECT_TRUE(f.model().showTroubleshootingSheet());
    rows[3]->click();
    EXPECT_TRUE(f.model().showAboutSheet());
    // Onboarding is switched off first, so the guide row's click is what turns it back on.
    f.model().phoneSetup().setShowOnboarding(false);
    rows[1]->click();
    EXPECT_TRUE(f.model().phoneSetup().showOnboarding());
}

// A help row's drawn chevron stands 14 after its action title and 14 before the row's end.
TEST(SettingsView, HelpRowChevronKeepsTheRowsGaps)
{
    SettingsFixture f;
    // A fixed light scheme keeps the fill and the ink far enough apart for the 30 threshold.
    uitest::useScheme(f.view.get(), ColorScheme::light);
    // At scale 1, image pixels match the widget coordinates given by mapTo.
    const QImage shot = uitest::render(f.view.get(), 1);
    for (const LinkRow* row : f.view->helpRows()) {
        const QRect box(row->mapTo(f.view.get(), QPoint()), row->size());
        const int middle = box.center().y();
        // Inside the card's outline, which runs along the row's end.
        const QColor fill = shot.pixelColor(box.right() - 3, middle);
        // Columns that hold ink anywhere in the middle band of the row, from its end leftwards.
        const auto inked = [&](int x) {
            // Scans 13 rows centred on the middle. A pixel counts as ink when its summed channel
            // difference from the fill exceeds 30.
            for (int y = middle - 6; y <= middle + 6; ++y) {
                const QColor c = shot.pixelColor(x, y);
                if (std::abs(c.red() - fill.red()) + std::abs(c.green() - fill.green()) +
                        std::abs(c.blue() - fill.blue()) >
                    30) {
                    return true;
                }
            }
            return false;
        };
        int x = box.right() - 3;
        // Scanning leftwards, the first inked column is the chevron's right edge.
        while (x > box.left() && !inked(x)) {
            --x;
        }
        const int chevronRight = x;
        // Passes through the chevron's ink to the column just left of it.
        while (x > box.left() && inked(x)) {
            --x;
        }
        const int chevronLeft = x + 1;
        // Skips the gap; the next inked column is the title's right edge.
        while (x > box.left() && !inked(x)) {
            --x;
        }
        const int titleRight = x;
        EXPECT_NEAR(box.right() - chevronRight, 14, 1) << row->text().toStdString();
        // The blank columns between them are counted: a title ending at 100 and a chevron starting
        // at 115 leave 14.
        EXPECT_NEAR(chevronLeft - titleRight - 1, 14, 1) << row->text().toStdString();
    }
}

// Runs every screen test once per colour scheme.
class SettingsScreens : public ::testing::TestWithParam<ColorScheme> {};

TEST_P(SettingsScreens, NoPhoneAndPhone)
{
    const ColorScheme scheme = GetParam();
    const QString suffix = scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
    SettingsFixture f;
    uitest::useScheme(f.view.get(), scheme);
    // Each shot is written whole, at the view's size.
    const auto shoot = [&](const QString& name) {
        const QImage shot = uitest::saveScreenshot(f.view.get(), QStringLiteral("library"), name);
        EXPECT_TRUE(uitest::screenshotWritten(shot, QStringLiteral("library"), name)) << name.toStdString();
        EXPECT_EQ(shot.size(), QSize(900, 900) * uitest::screenshotRatio) << name.toStdString();
    };
    AppModelProbe::setPhone(f.model(), std::nullopt);
    AppModelProbe::setPhase(f.model(), DevicePhase::noDevice());
    AppModelProbe::setAndroidToolsReady(f.model(), false);
    f.view->refreshNow();
    shoot(QStringLiteral("settings-no-phone-") + suffix);
    EXPECT_EQ(f.phoneTitle(), QStringLiteral("No phone connected"));

    AppModelProbe::setPhone(
        f.model(), iphone(QStringLiteral("Ada's iPhone"), QStringLiteral("iPhone 15 Pro"), {QStringLiteral("USB")}));
    AppModelProbe::setPhase(f.model(), DevicePhase::ready());
    AppModelProbe::setAndroidToolsReady(f.model(), true);
    f.view->refreshNow();
    // The first help row is hovered for this shot and released before the next, so only this
    // picture shows the hover.
    uitest::hover(f.view->helpRows()[0]);
    shoot(QStringLiteral("settings-phone-") + suffix);
    EXPECT_EQ(f.phoneTitle(), QStringLiteral("Ada's iPhone"));

    // The only adb is the system's package's.
    AppModelProbe::setAndroidToolsReady(f.model(), true, AdbInUse{QStringLiteral("/usr/bin/adb"), false});
    // Applies the system adb state before the third shot.
    f.view->refreshNow();
    uitest::unhover(f.view->helpRows()[0]);
    shoot(QStringLiteral("settings-system-adb-") + suffix);
    EXPECT_EQ(f.find<ParagraphLabel>("androidToolsLine")->text(),
              QStringLiteral("Android's adb is installed on this computer at /usr/bin/adb."));
}

// Instantiates the suite for light and dark; the suffix keeps the two sets of files apart.
INSTANTIATE_TEST_SUITE_P(Schemes, SettingsScreens, ::testing::Values(ColorScheme::light, ColorScheme::dark));

} // namespace
} // namespace quillo
