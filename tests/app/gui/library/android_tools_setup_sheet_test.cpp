// The Android tools setup sheet through an installation on the scripted installer: success, failure, and the
// sheet held open while the work runs.
#include "app/core/engines/android_tools_install_error.h"
#include "app/core/engines/android_tools_paths.h"
#include "app/gui/kit/display_components.h"
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/kit/web_address_opener.h"
#include "app/gui/library/android_tools_setup_sheet.h"
#include "core_harness.h"
#include "gate.h"
#include "screenshot_check.h"
#include "tests/support/scoped_env.h"
#include "ui_test_support.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBoundaryFinder>
#include <gtest/gtest.h>

namespace quillo {
namespace {

using coretest::CoreHarness;
using Status = AndroidSetupState::Status;

class RecordingOpener final : public WebAddressOpener {
public:
    bool open(const QUrl& url) override
    {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};

// Table check of androidSetupState. The rows show the order of precedence. Installing wins even
// when ready is true and an old error remains, and it disables Close. Ready beats an error, giving
// installed with the install button hidden. An error alone gives failed. In the idle state,
// install is enabled only while the terms are accepted.
TEST(AndroidSetupState, InstallingWinsOverReadyAndReadyOverAnError)
{
    // One case: a label for failure messages, the four inputs, then the expected status, Close,
    // install shown, install enabled and button title.
    struct Row {
        const char* what;
        bool installing, ready;
        const char* error;
        bool accepted;
        Status status;
        bool close, shown, enabled;
        const char* title;
    };
    const Row rows[] = {
        {"installing", true, true, "old", true, Status::installing, false, true, false, "Installing…"},
        {"ready", false, true, "old", true, Status::installed, true, false, false, "Download and install"},
        {"failed", false, false, "boom", true, Status::failed, true, true, true, "Download and install"},
        {"idle", false, false, "", true, Status::none, true, true, true, "Download and install"},
        {"idle, terms refused", false, false, "", false, Status::none, true, true, false, "Download and install"},
    };
    for (const Row& row : rows) {
        // The third argument is an empty QString in every row, so only installing, ready, the
        // error text and acceptance vary.
        const AndroidSetupState state =
            androidSetupState(row.installing, row.ready, QString(), QString::fromUtf8(row.error), row.accepted);
        EXPECT_EQ(state.status, row.status) << row.what;
        EXPECT_EQ(state.closeEnabled, row.close) << row.what;
        EXPECT_EQ(state.installShown, row.shown) << row.what;
        EXPECT_EQ(state.installEnabled, row.enabled) << row.what;
        EXPECT_EQ(state.installTitle, QString::fromUtf8(row.title)) << row.what;
    }
    // While installing, the status line has its own text even though no status string was passed
    // in.
    EXPECT_EQ(androidSetupState(true, false, QString(), QString(), true).statusLine,
              QStringLiteral("Downloading from Google…"));
}

// Builds a model whose Android tools start unavailable, raises its setup-sheet flag, and makes one
// sheet wired to the recording opener.
struct SheetFixture {
    SheetFixture()
    {
        // This is set before build(), so the model comes up without the tools and the sheet opens
        // offering the install.
        harness.android->available = false;
        harness.build();
        harness.model->setShowAndroidSetupSheet(true);
        sheet = std::unique_ptr<AndroidToolsSetupSheet>(makeSheet());
        // The sheet gets the shared opener, so links it opens land in opener->opened for the test
        // to read.
        sheet->setWebAddressOpener(opener);
    }
    AppModel& model() { return *harness.model; }
    // A sheet on the model's installation, closing through the model's flag as the window's does.
    AndroidToolsSetupSheet* makeSheet()
    {
        // Returns a raw pointer that the caller must own or hand on. The callback clears the
        // model's flag, which is what the Close test checks.
        return new AndroidToolsSetupSheet(model().androidToolsSetup(),
                                          [this] { model().setShowAndroidSetupSheet(false); });
    }
    // Declared first, so it is destroyed last and animations stay off for the whole life of the
    // harness and sheet.
    uitest::AnimationsOff still;
    CoreHarness harness;
    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
    // Declared after the harness, so it is destroyed first, before the model whose installation
    // object it was built on.
    std::unique_ptr<AndroidToolsSetupSheet> sheet;
};

TEST(AndroidToolsSetupSheet, ExplanationNamesTheFolderTheInstallerUses)
{
    QTemporaryDir data;
    QString shown;
    QString installerFolder;
    {
        // The variable holds only inside this block. The folder and the sentence are read here
        // because both come from XDG_DATA_HOME.
        const testsupport::ScopedEnv dataHome("XDG_DATA_HOME", data.path().toStdString());
        SheetFixture f;
        auto* sentence = f.sheet->findChild<ParagraphLabel*>(QStringLiteral("setupExplanation"));
        ASSERT_TRUE(sentence);
        // Every QChar(0x2060) is removed so the text can be matched against plain path substrings.
        shown = sentence->text().remove(QChar(0x2060));
        installerFolder = defaultAndroidToolsInstallDirectory();
    }
    // With data.path() as "/tmp/d", the installer uses "/tmp/d/Quillo/android-tools", while the
    // sentence names "/tmp/d/Quillo".
    EXPECT_EQ(installerFolder, data.path() + QStringLiteral("/Quillo/android-tools"));
    // The app's data folder, which the installer's progress names too.
    EXPECT_TRUE(shown.contains(QStringLiteral("into your user data folder (") + data.path() +
                               QStringLiteral("/Quillo), as Google's licence requires.")))
        << shown.toStdString();
    // androidToolsDataFolder goes from the install folder up to the folder the sentence names.
    EXPECT_EQ(androidToolsDataFolder(installerFolder), data.path() + QStringLiteral("/Quillo"));
    // Under the home folder the sentence writes it with "~".
    EXPECT_EQ(androidSetupExplanation(QStringLiteral("dl.google.com"),
                                      QDir::homePath() + QStringLiteral("/.local/share/Quillo"))
                  .remove(QChar(0x2060)),
              QStringLiteral("Quillo downloads Google's official Android Platform-Tools (about 16 MB) directly from "
                             "Google (dl.google.com) into your user data folder (~/.local/share/Quillo), "
                             "as Google's licence requires."));
}

// The folder's path is never broken across lines: not at a slash, a hyphen or a dot.
TEST(AndroidToolsSetupSheet, TheFolderPathWrapsAsAWhole)
{
    // The path has slashes, hyphens and dots, each a spot the comment above says must not take a
    // break.
    const QString folder = QStringLiteral("/srv/shared-data/quillo.user-2/Quillo");
    const QString text = androidSetupExplanation(QStringLiteral("dl.google.com"), folder);
    // The search starts after "folder", so the earlier "(about 16 MB)" parenthesis is skipped.
    const qsizetype open = text.indexOf(QLatin1Char('('), text.indexOf(QStringLiteral("folder")));
    const qsizetype close = text.indexOf(QLatin1Char(')'), open);
    ASSERT_GT(open, 0);
    // Once the 0x2060 characters are stripped, the text between the parentheses is exactly the
    // folder, so the bounds really cover the path.
    ASSERT_EQ(text.mid(open + 1, close - open - 1).remove(QChar(0x2060)), folder);
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    // Every line-break opportunity is walked. A boundary just inside "(" or at ")" is allowed, but
    // none strictly between them.
    for (qsizetype at = breaks.toNextBoundary(); at >= 0; at = breaks.toNextBoundary()) {
        EXPECT_FALSE(at > open + 1 && at < close) << "a break at " << at << " in " << text.toStdString();
    }
}

TEST(AndroidToolsSetupSheet, InstallsAndHoldsTheSheetOpenMeanwhile)
{
    SheetFixture f;
    // The gate keeps the scripted installer from finishing until opened, and availableAfterReload
    // makes the tools report present afterwards.
    f.harness.installer->gate = std::make_shared<coretest::Gate>();
    f.harness.android->availableAfterReload = true;
    // The terms box starts checked, and the install button follows it both ways.
    EXPECT_TRUE(f.sheet->termsBox()->isChecked());
    f.sheet->termsBox()->setChecked(false);
    EXPECT_FALSE(f.sheet->installButton()->isEnabled());
    f.sheet->termsBox()->setChecked(true);
    ASSERT_TRUE(f.sheet->installButton()->isEnabled());

    f.sheet->installButton()->click();
    // Each poll refreshes the sheet first, so progressText reflects the model's status at that
    // moment.
    ASSERT_TRUE(coretest::settle([&] {
        f.sheet->refreshNow();
        return f.sheet->progressText() == QStringLiteral("Verifying Android USB bridge…");
    }));
    EXPECT_TRUE(f.sheet->progressRow()->isVisibleTo(f.sheet.get()));
    EXPECT_FALSE(f.sheet->closeButton()->isEnabled());
    EXPECT_FALSE(f.sheet->installButton()->isEnabled());
    EXPECT_EQ(f.sheet->installButton()->text(), QStringLiteral("Installing…"));
    // The sheet refuses to close while the work runs (the sheet host's Esc asks this way); "Read terms" still
    // works.
    QCloseEvent refused;
    // The event is sent directly. It comes back not accepted, meaning the sheet ignored it while
    // installing.
    QApplication::sendEvent(f.sheet.get(), &refused);
    EXPECT_FALSE(refused.isAccepted());
    f.sheet->readTermsButton()->click();
    ASSERT_EQ(f.opener->opened.size(), 1);
    EXPECT_EQ(f.opener->opened[0].host(), QStringLiteral("developer.android.com"));

    // Opening the gate lets the installation end. The wait is on the model's flag, not on the
    // sheet.
    f.harness.installer->gate->open();
    ASSERT_TRUE(coretest::settle([&] { return !f.model().androidToolsSetup().androidToolsInstalling(); }));
    f.sheet->refreshNow();
    EXPECT_TRUE(f.sheet->successCard()->isVisibleTo(f.sheet.get()));
    EXPECT_FALSE(f.sheet->installButton()->isVisibleTo(f.sheet.get()));
    QCloseEvent allowed;
    QApplication::sendEvent(f.sheet.get(), &allowed);
    EXPECT_TRUE(allowed.isAccepted());
    ASSERT_TRUE(f.sheet->closeButton()->isEnabled());
    // The click runs the fixture's callback, which lowers the model's flag.
    f.sheet->closeButton()->click();
    EXPECT_FALSE(f.model().showAndroidSetupSheet());
}

TEST(AndroidToolsSetupSheet, ClickingTheAgreementOrItsLabelTogglesIt)
{
    SheetFixture f;
    QCheckBox* terms = f.sheet->termsBox();
    // Sized to its hint so that x = 8 lands on the box and width - 10 lands on the label text;
    // both clicks must toggle.
    terms->resize(terms->sizeHint());
    QTest::mouseClick(terms, Qt::LeftButton, Qt::NoModifier, QPoint(8, terms->height() / 2));
    EXPECT_FALSE(terms->isChecked());
    EXPECT_FALSE(f.sheet->installButton()->isEnabled());
    QTest::mouseClick(terms, Qt::LeftButton, Qt::NoModifier, QPoint(terms->width() - 10, terms->height() / 2));
    EXPECT_TRUE(terms->isChecked());
    EXPECT_TRUE(f.sheet->installButton()->isEnabled());
}

TEST(AndroidToolsSetupSheet, FailureShowsTheErrorAndOffersAnotherTry)
{
    SheetFixture f;
    // The description carries markup, and the card must show description() unchanged.
    const AndroidToolsInstallError failure =
        AndroidToolsInstallError::downloadFailed(QStringLiteral("<html>timed out</html>"));
    f.harness.installer->failure = failure;
    f.sheet->installButton()->click();
    // Two waits: first the error appears, then installing ends. The sheet is refreshed only after
    // both.
    ASSERT_TRUE(coretest::settle([&] { return !f.model().androidToolsSetup().androidToolsError().isEmpty(); }));
    ASSERT_TRUE(coretest::settle([&] { return !f.model().androidToolsSetup().androidToolsInstalling(); }));
    f.sheet->refreshNow();
    EXPECT_TRUE(f.sheet->failureCard()->isVisibleTo(f.sheet.get()));
    EXPECT_EQ(f.sheet->failureCard()->detail(), failure.description());
    EXPECT_TRUE(f.sheet->installButton()->isEnabled());
    EXPECT_EQ(f.sheet->installButton()->text(), QStringLiteral("Download and install"));

    // For the retry the failure is cleared and a fresh gate holds the work. This shows the failure
    // card gone while installing; the gate is then opened and the run awaited before the fixture
    // is destroyed.
    f.harness.installer->failure.reset();
    f.harness.installer->gate = std::make_shared<coretest::Gate>();
    f.sheet->installButton()->click();
    f.sheet->refreshNow();
    EXPECT_FALSE(f.sheet->failureCard()->isVisibleTo(f.sheet.get()));
    f.harness.installer->gate->open();
    ASSERT_TRUE(coretest::settle([&] { return !f.model().androidToolsSetup().androidToolsInstalling(); }));
}

// Runs once per colour scheme, with the scheme name as the screenshot suffix.
class AndroidSheetScreens : public ::testing::TestWithParam<ColorScheme> {};

TEST_P(AndroidSheetScreens, IdleInstallingAndFailed)
{
    const ColorScheme scheme = GetParam();
    const QString suffix = scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
    SheetFixture f;
    // Each shot is written whole, at the stage's size, on the scheme's window colour around the sheet.
    const auto shoot = [&](QWidget* stage, const QString& name) {
        const QImage shot = uitest::saveScreenshot(stage, QStringLiteral("library"), name);
        EXPECT_TRUE(uitest::screenshotWritten(shot, QStringLiteral("library"), name)) << name.toStdString();
        EXPECT_EQ(shot.size(), stage->size() * uitest::screenshotRatio) << name.toStdString();
        EXPECT_TRUE(uitest::near(uitest::probe(shot, QPointF(4, 4)), brandColor(BrandColor::windowBg, scheme)))
            << name.toStdString();
    };
    {
        // A fresh sheet is made for each state, so it is built from the model as set, without
        // refreshNow.
        auto* sheet = f.makeSheet();
        auto stage = uitest::stage(sheet, scheme);
        shoot(stage.get(), QStringLiteral("android-setup-idle-") + suffix);
        EXPECT_FALSE(sheet->progressRow()->isVisibleTo(sheet));
        EXPECT_FALSE(sheet->failureCard()->isVisibleTo(sheet));
        EXPECT_TRUE(sheet->installButton()->isVisibleTo(sheet));
    }
    // The probe sets the installing flag and status text on the model directly, with no installer
    // run.
    AppModelProbe::setAndroidToolsInstalling(f.model(), true);
    AppModelProbe::setAndroidToolsStatus(f.model(), QStringLiteral("Downloading official Android Platform-Tools…"));
    {
        auto* sheet = f.makeSheet();
        auto stage = uitest::stage(sheet, scheme);
        shoot(stage.get(), QStringLiteral("android-setup-installing-") + suffix);
        EXPECT_TRUE(sheet->progressRow()->isVisibleTo(sheet));
        EXPECT_EQ(sheet->progressText(), QStringLiteral("Downloading official Android Platform-Tools…"));
        EXPECT_FALSE(sheet->failureCard()->isVisibleTo(sheet));
    }
    AppModelProbe::setAndroidToolsInstalling(f.model(), false);
    // Installing is off and an error is set, which is the table's failed case, so the failure card
    // shows this text as its detail.
    AppModelProbe::setAndroidToolsError(f.model(), QStringLiteral("Could not download Android Platform-Tools: the "
                                                                  "connection timed out."));
    {
        auto* sheet = f.makeSheet();
        auto stage = uitest::stage(sheet, scheme);
        shoot(stage.get(), QStringLiteral("android-setup-failed-") + suffix);
        EXPECT_FALSE(sheet->progressRow()->isVisibleTo(sheet));
        EXPECT_TRUE(sheet->failureCard()->isVisibleTo(sheet));
        EXPECT_EQ(sheet->failureCard()->detail(),
                  QStringLiteral("Could not download Android Platform-Tools: the connection timed out."));
    }
}

INSTANTIATE_TEST_SUITE_P(Schemes, AndroidSheetScreens, ::testing::Values(ColorScheme::light, ColorScheme::dark));

} // namespace
} // namespace quillo
