// The Android tools setup sheet on a model whose installer and Android engine are the real ones: Google's
// repository is a loopback server holding test archives, and the tools land in a throwaway home. Success with
// the tools found and the phone adopted, each failure with its text, a stalled download ending in the time-out,
// and the sheet held open (Esc, clicks on the scrim) while the work runs.
#include "app/core/appmodel/app_model.h"
#include "app/core/engines/android_adb_lookup.h"
#include "app/core/engines/android_engine.h"
#include "app/core/engines/android_tools_installer.h"
#include "app/core/engines/android_tools_paths.h"
#include "app/core/model/store.h"
#include "app/gui/kit/display_components.h"
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/kit/sheet_host.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/library/android_tools_setup_sheet.h"
#include "core_harness.h"
#include "fake_engines.h"
#include "tests/app/core/engines/support/android_loopback_http_server.h"
#include "tests/app/core/engines/support/android_test_archives.h"
#include "tests/support/scoped_env.h"
#include "ui_test_support.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

namespace quillo {
namespace {

using std::chrono::milliseconds;

// The installer fetches this manifest first and then the archive it names under kArchiveFolder.
// When nothing is published, the manifest request itself gets the server's error answer, as in the
// "repository 404" case.
const QString kManifestPath = QStringLiteral("/android/repository/repository2-1.xml");
const QString kArchiveFolder = QStringLiteral("/android/repository/");
// These progress texts are compared verbatim with what the model reports, in the order
// downloading, installing, verifying. A wording change on the model's side must be made here as
// well.
const QString kDownloading = QStringLiteral("Downloading official Android Platform-Tools from Google…");
const QString kInstalling = QStringLiteral("Installing into ~/.local/share/Quillo…");
const QString kVerifying = QStringLiteral("Verifying Android USB bridge…");
// These are prefixes: the model appends the reason after the colon and space, for example
// kDownloadFailed followed by "The request timed out."
const QString kDownloadFailed = QStringLiteral("Could not download Android Platform-Tools from Google: ");
const QString kUnpackFailed = QStringLiteral("Could not unpack Android Platform-Tools: ");
const QString kUnverified = QStringLiteral("Android tools finished extracting, but adb could not be verified.");
const QString kArchiveMismatch =
    QStringLiteral("The downloaded Android Platform-Tools archive failed its check: its size or checksum does not "
                   "match the one Google lists. Nothing was installed.");

// An unreadable file gives an empty array, so a missing test archive is served and listed in the
// manifest with size 0 rather than stopping the test here.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A throwaway home whose data folder receives the tools, Google's repository on a loopback server, and a model
// on the real installer and the real Android engine (which looks for `adb` in the install folder only, so an
// `adb` on this machine plays no part). The iPhone engine is the scripted fake and lists no phone.
class InstallRig {
public:
    // The stall tests pass 600 or 300 ms, so the transfer time-out fires well inside finish's
    // wait; other tests keep 5000 ms.
    explicit InstallRig(milliseconds transferTimeout = milliseconds(5000))
    {
        // If the test archive folder is not configured, the publish calls would serve empty
        // archives; this flags that early.
        EXPECT_FALSE(testing::androidTestArchives().isEmpty());
        // The installer is handed this folder as its temporary directory, and leftNothingBehind
        // later requires it to be empty again, so it must exist from the start.
        QDir().mkpath(temporaryDirectory());
        store = std::make_unique<Store>(m_home.filePath(QStringLiteral("state")));
        // Members are initialised before the body runs, so HOME already points at the throwaway
        // home and XDG_DATA_HOME has been handled by the rig's ScopedEnv. The default install
        // folder therefore lands inside m_home.
        const QString installDirectory = defaultAndroidToolsInstallDirectory();
        AppModelServices services;
        services.engine = std::make_unique<coretest::FakeDeviceEngine>();
        services.androidEngine = std::make_unique<AndroidEngine>(
            [installDirectory] {
                // installDirectory is captured by value because the resolver is called after this
                // constructor's local has gone.
                return resolveAdb({QString(), installDirectory, {}});
            },
            AndroidEngineTiming{});
        AndroidToolsInstallerOptions options;
        // server is declared before store and model, so it already exists here and is destroyed
        // only after the model has gone.
        options.repositoryUrl = server.url(kManifestPath);
        options.temporaryDirectory = temporaryDirectory();
        options.transferTimeout = transferTimeout;
        // Short limits for checking adb and for its kill grace keep the "adb does not answer" case
        // within finish's ten-second wait.
        options.adbVersionTimeout = milliseconds(3000);
        options.killGrace = milliseconds(200);
        services.androidToolsInstaller = std::make_unique<AndroidToolsInstaller>(options);
        services.timing = coretest::fastTiming();
        model = std::make_unique<AppModel>(*store, std::move(services));
        // Raising the flag means the sheet that HostedSheet binds to it starts presented.
        model->setShowAndroidSetupSheet(true);
    }

    ~InstallRig()
    {
        // An install still running holds the model: let it end before the model goes.
        finish();
    }

    // Serves the archive under its name and a manifest naming it; the other arguments override what the
    // manifest says of it.
    void publish(const QString& archiveName, const QByteArray& checksum = {}, const QByteArray& url = {})
    {
        // By default the manifest lists the served bytes' real size and SHA-1, so it matches the
        // archive. The "bad checksum" case overrides only the hash; the "archive 404" case names a
        // URL that nothing serves.
        const QByteArray archive = readFile(QDir(testing::androidTestArchives()).filePath(archiveName));
        server.serve(kArchiveFolder + archiveName, archive);
        server.serve(
            kManifestPath,
            testing::platformToolsManifest(
                QByteArray::number(archive.size()),
                checksum.isEmpty() ? QCryptographicHash::hash(archive, QCryptographicHash::Sha1).toHex() : checksum,
                url.isEmpty() ? archiveName.toUtf8() : url));
    }

    QString temporaryDirectory() const { return m_home.filePath(QStringLiteral("tmp")); }
    QString installedAdb() const
    {
        // This is where a finished install leaves adb. Tests check that it is executable after
        // success and absent after every failure.
        return m_home.filePath(QStringLiteral(".local/share/Quillo/android-tools/platform-tools/adb"));
    }
    // Puts a plain file where the install folder goes, so the folder cannot be made.
    void blockInstallFolder() const
    {
        // Making the parent first leaves only the last path component blocked. Opening the blocker
        // for writing creates it as an empty plain file.
        QDir().mkpath(m_home.filePath(QStringLiteral(".local/share/Quillo")));
        QFile blocker(m_home.filePath(QStringLiteral(".local/share/Quillo/android-tools")));
        EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    bool leftNothingBehind() const
    {
        // Both leftovers must be gone: the temporary folder's contents and any hidden ".staging-*"
        // entries in the install folder. A path that is not a folder, as in the blocked case,
        // lists no entries.
        return QDir(temporaryDirectory()).isEmpty() &&
               QDir(m_home.filePath(QStringLiteral(".local/share/Quillo/android-tools")))
                   .entryList({QStringLiteral(".staging-*")}, QDir::AllEntries | QDir::Hidden)
                   .isEmpty();
    }
    bool finish(int timeoutMs = 10000)
    {
        // qWaitFor keeps processing events while it waits, which the install needs in order to
        // advance. It returns false if installing is still set after timeoutMs, and callers assert
        // on that.
        return QTest::qWaitFor([this] { return !model->androidToolsSetup().androidToolsInstalling(); }, timeoutMs);
    }

private:
    QTemporaryDir m_home;
    // Declared after m_home so its path exists before HOME is set. XDG_DATA_HOME is given nullopt
    // so that the data folder is derived from HOME.
    testsupport::ScopedEnv m_homeVariable{"HOME", m_home.path().toStdString()};
    testsupport::ScopedEnv m_dataVariable{"XDG_DATA_HOME", std::nullopt};

public:
    // Public so that tests can publish, stall the archive with hang, and compare requestedPaths.
    testing::LoopbackHttpServer server;
    std::unique_ptr<Store> store;
    std::unique_ptr<AppModel> model;
};

// The sheet as the window shows it: in a sheet host over a window-sized backdrop, bound to the model's flag.
struct HostedSheet {
    explicit HostedSheet(AppModel& model, ColorScheme scheme = ColorScheme::light)
    {
        window.resize(760, 760);
        uitest::useScheme(&window, scheme);
        // WA_DontShowOnScreen lets show() lay out and paint the window for screenshots without
        // putting it on screen.
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.show();
        host = new SheetHost(&window);
        // The same factory goes to both bindSheet and present, so any presentation builds an
        // identical sheet. Its close callback lowers the model's flag.
        const auto makeSheet = [&model] {
            return new AndroidToolsSetupSheet(model.androidToolsSetup(),
                                              [&model] { model.setShowAndroidSetupSheet(false); });
        };
        // bindSheet ties the host to the model's flag, which is why closing the sheet later both
        // clears the flag and leaves the host not presented.
        bindSheet(host, &model, &AppModel::showAndroidSetupSheetChanged, &AppModel::showAndroidSetupSheet,
                  &AppModel::setShowAndroidSetupSheet, makeSheet);
        host->present(makeSheet, [&model] { model.setShowAndroidSetupSheet(false); });
    }
    // The static_cast relies on the host's view being this sheet. The view is null once nothing is
    // presented, which shown() checks before refreshing.
    AndroidToolsSetupSheet* sheet() const { return static_cast<AndroidToolsSetupSheet*>(host->view()); }
    // What the user sees now: the sheet brought up to date with the model.
    AndroidToolsSetupSheet* shown() const
    {
        if (sheet()) {
            // refreshNow applies the model's current state to the sheet at once, so checks made
            // straight after a model signal read the new text rather than a pending update.
            sheet()->refreshNow();
        }
        return sheet();
    }

    QWidget window;
    SheetHost* host = nullptr;
};

TEST(AndroidToolsInstallSheet, InstallsFindsTheToolsAndAdoptsThePhone)
{
    uitest::AnimationsOff still;
    InstallRig rig;
    rig.publish(QStringLiteral("with-phone.zip"));
    AppModel& model = *rig.model;
    HostedSheet hosted(model);
    ASSERT_FALSE(model.androidToolsSetup().androidToolsReady());

    QStringList shownLines;
    bool closeLockedThroughout = true;
    // Runs on every status change. It records the sheet's progress text and checks that close and
    // install stay disabled, with the "Installing…" label, at each step; hosted.host as context
    // ends the connection with the host.
    QObject::connect(&model.androidToolsSetup(), &AndroidToolsSetup::androidToolsStatusChanged, hosted.host, [&] {
        AndroidToolsSetupSheet* sheet = hosted.shown();
        EXPECT_TRUE(sheet->progressRow()->isVisibleTo(sheet));
        shownLines.append(sheet->progressText());
        closeLockedThroughout = closeLockedThroughout && !sheet->closeButton()->isEnabled() &&
                                !sheet->installButton()->isEnabled() &&
                                sheet->installButton()->text() == QStringLiteral("Installing…");
    });
    std::optional<QString> phoneWhenDone;
    QObject::connect(&model.androidToolsSetup(), &AndroidToolsSetup::androidToolsInstallingChanged, hosted.host, [&] {
        // The phone name is taken when installing turns false. This shows the phone was adopted by
        // the time the install ended, not by a later poll.
        if (!model.androidToolsSetup().androidToolsInstalling() && model.devicePoll().phone()) {
            phoneWhenDone = model.devicePoll().phone()->name;
        }
    });

    hosted.shown()->installButton()->click();
    ASSERT_TRUE(rig.finish());

    // A starting line, the three step texts and a closing line, each exactly once and in this
    // order.
    EXPECT_EQ(shownLines, (QStringList{QStringLiteral("Starting download from Google…"), kDownloading, kInstalling,
                                       kVerifying, QStringLiteral("Installed and verified.")}));
    // The progress and the sheet's sentence name the same folder.
    const QString progressFolder = QString(kInstalling).remove(QStringLiteral("Installing into ")).remove(u'…');
    auto* sentence = hosted.shown()->findChild<ParagraphLabel*>(QStringLiteral("setupExplanation"));
    ASSERT_NE(sentence, nullptr);
    // U+2060 characters are removed from the label before searching, so the folder matches as
    // plain text inside parentheses.
    EXPECT_TRUE(sentence->text().remove(QChar(0x2060)).contains(QLatin1Char('(') + progressFolder + QLatin1Char(')')))
        << sentence->text().toStdString();
    EXPECT_TRUE(closeLockedThroughout);
    // Exactly two requests, the manifest and then the archive. A retried or extra fetch would fail
    // this check.
    EXPECT_EQ(rig.server.requestedPaths(), (QStringList{kManifestPath, kArchiveFolder + "with-phone.zip"}));
    // The tools are where the engine looks, executable, and found: the attached phone was adopted by the poll
    // that ends the install.
    EXPECT_TRUE(QFileInfo(rig.installedAdb()).isExecutable());
    EXPECT_TRUE(model.androidToolsSetup().androidToolsReady());
    EXPECT_TRUE(model.androidToolsSetup().androidToolsError().isEmpty());
    EXPECT_EQ(phoneWhenDone, QStringLiteral("SM-A525F"));
    ASSERT_TRUE(model.devicePoll().phone().has_value());
    EXPECT_EQ(model.devicePoll().phone()->platform, DevicePlatform::android);
    EXPECT_EQ(model.devicePoll().phone()->udid, QStringLiteral("R58M12ABC"));
    EXPECT_TRUE(rig.leftNothingBehind());

    AndroidToolsSetupSheet* sheet = hosted.shown();
    EXPECT_FALSE(sheet->progressRow()->isVisibleTo(sheet));
    EXPECT_TRUE(sheet->successCard()->isVisibleTo(sheet));
    EXPECT_FALSE(sheet->failureCard()->isVisibleTo(sheet));
    EXPECT_FALSE(sheet->installButton()->isVisibleTo(sheet));
    // Once the install is done, the close button is enabled again. Clicking it lowers the flag,
    // and the binding then dismisses the host.
    ASSERT_TRUE(sheet->closeButton()->isEnabled());
    sheet->closeButton()->click();
    EXPECT_FALSE(model.showAndroidSetupSheet());
    EXPECT_FALSE(hosted.host->isPresented());
}

// arrange prepares the server or the home before the sheet exists. An empty error means the
// message comes from the system and is checked only loosely.
struct FailureCase {
    const char* name;
    std::function<void(InstallRig&)> arrange;
    QString error;
    // The last progress text, which the model keeps after the failure.
    QString status;
};

// Built once as a static so the screenshot test can look cases up by name with find_if.
const std::vector<FailureCase>& failureCases()
{
    static const std::vector<FailureCase> cases = {
        {"repository 404", [](InstallRig&) {},
         kDownloadFailed + QStringLiteral("Google server returned an unexpected response."), kDownloading},
        {"archive 404",
         [](InstallRig& rig) { rig.publish(QStringLiteral("good-first.zip"), {}, QByteArrayLiteral("gone.zip")); },
         kDownloadFailed + QStringLiteral("Google server returned an unexpected response."), kDownloading},
        {"bad checksum",
         [](InstallRig& rig) {
             // Forty hex digits, the length of a SHA-1 in hex, so only the value differs from the
             // real checksum and the size still matches.
             rig.publish(QStringLiteral("good-first.zip"),
                         QByteArrayLiteral("1111111111111111111111111111111111111111"));
         },
         kArchiveMismatch, kDownloading},
        {"broken archive", [](InstallRig& rig) { rig.publish(QStringLiteral("corrupt.zip")); },
         kUnpackFailed + QStringLiteral("Could not read the downloaded archive."), kDownloading},
        {"unsafe path", [](InstallRig& rig) { rig.publish(QStringLiteral("dotdot.zip")); },
         kUnpackFailed + QStringLiteral("The downloaded archive contained an unsafe path."), kDownloading},
        {"no adb in archive", [](InstallRig& rig) { rig.publish(QStringLiteral("no-adb.zip")); }, kUnverified,
         kInstalling},
        {"adb does not answer", [](InstallRig& rig) { rig.publish(QStringLiteral("failing-version.zip")); },
         kUnverified, kVerifying},
        // The system's own words, whatever they are here.
        {"install folder blocked",
         [](InstallRig& rig) {
             // The archive is published normally, so download and checksum succeed; only the step
             // that writes into the install folder meets the blocking file.
             rig.publish(QStringLiteral("good-first.zip"));
             rig.blockInstallFolder();
         },
         QString(), kInstalling},
    };
    return cases;
}

TEST(AndroidToolsInstallSheet, EachFailureShowsItsTextAndOffersAnotherTry)
{
    uitest::AnimationsOff still;
    // Each case gets its own rig, home and sheet, so no files or model state carry over from one
    // case to the next.
    for (const FailureCase& c : failureCases()) {
        SCOPED_TRACE(c.name);
        InstallRig rig;
        c.arrange(rig);
        AppModel& model = *rig.model;
        HostedSheet hosted(model);
        hosted.shown()->installButton()->click();
        ASSERT_TRUE(rig.finish());

        AndroidToolsSetupSheet* sheet = hosted.shown();
        // The system's message varies by machine, so the test only requires it to be present and
        // not one of the installer's own texts starting with "Could not".
        if (c.error.isEmpty()) {
            EXPECT_FALSE(model.androidToolsSetup().androidToolsError().isEmpty());
            EXPECT_FALSE(model.androidToolsSetup().androidToolsError().startsWith(QStringLiteral("Could not")));
        } else {
            EXPECT_EQ(model.androidToolsSetup().androidToolsError(), c.error);
        }
        // The status keeps the last step reached: download-stage failures stay at kDownloading, a
        // missing adb at kInstalling, and a silent adb at kVerifying.
        EXPECT_EQ(model.androidToolsSetup().androidToolsStatus(), c.status);
        EXPECT_FALSE(model.androidToolsSetup().androidToolsReady());
        EXPECT_FALSE(QFileInfo::exists(rig.installedAdb()));
        EXPECT_TRUE(rig.leftNothingBehind());
        EXPECT_FALSE(sheet->progressRow()->isVisibleTo(sheet));
        EXPECT_FALSE(sheet->successCard()->isVisibleTo(sheet));
        ASSERT_TRUE(sheet->failureCard()->isVisibleTo(sheet));
        EXPECT_EQ(sheet->failureCard()->detail(), model.androidToolsSetup().androidToolsError());
        EXPECT_TRUE(sheet->closeButton()->isEnabled());
        EXPECT_TRUE(sheet->installButton()->isVisibleTo(sheet));
        EXPECT_TRUE(sheet->installButton()->isEnabled());
        // After a failure, the install button is back to its idle label and can be clicked for
        // another try.
        EXPECT_EQ(sheet->installButton()->text(), QStringLiteral("Download and install"));
    }
}

TEST(AndroidToolsInstallSheet, StalledDownloadEndsInTheTimeOutWhileTheSheetStaysOpen)
{
    uitest::AnimationsOff still;
    // A 600 ms transfer time-out makes the stalled download fail long before finish(5000) gives
    // up.
    InstallRig rig(milliseconds(600));
    rig.publish(QStringLiteral("good-first.zip"));
    // The archive's first bytes come, then nothing more.
    rig.server.hang(kArchiveFolder + QStringLiteral("good-first.zip"), QByteArray(2048, 'P'));
    AppModel& model = *rig.model;
    HostedSheet hosted(model);
    hosted.shown()->installButton()->click();
    // Both paths requested while still installing means the archive transfer has started and is
    // now stalled, so the sheet's locked state can be probed.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return rig.server.requestedPaths().size() == 2 && model.androidToolsSetup().androidToolsInstalling(); }));

    AndroidToolsSetupSheet* sheet = hosted.shown();
    EXPECT_EQ(sheet->progressText(), kDownloading);
    EXPECT_FALSE(sheet->closeButton()->isEnabled());
    // Neither Esc (on the host or from inside the sheet) nor a click on the scrim closes it meanwhile.
    for (QWidget* target : {static_cast<QWidget*>(hosted.host), static_cast<QWidget*>(sheet->termsBox())}) {
        QTest::keyClick(target, Qt::Key_Escape);
    }
    // The point (6, 6) lies on the scrim, well outside the centred sheet in the 760-pixel window.
    QTest::mouseClick(hosted.host, Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
    EXPECT_TRUE(hosted.host->isPresented());
    EXPECT_EQ(hosted.sheet(), sheet);
    EXPECT_TRUE(model.showAndroidSetupSheet());

    ASSERT_TRUE(rig.finish(5000));
    sheet = hosted.shown();
    const QString timedOut = kDownloadFailed + QStringLiteral("The request timed out.");
    EXPECT_EQ(model.androidToolsSetup().androidToolsError(), timedOut);
    ASSERT_TRUE(sheet->failureCard()->isVisibleTo(sheet));
    EXPECT_EQ(sheet->failureCard()->detail(), timedOut);
    EXPECT_TRUE(rig.leftNothingBehind());

    // Another try, with the server answering again, empties the error and ends installed.
    rig.publish(QStringLiteral("good-first.zip"));
    sheet->installButton()->click();
    // These checks run without spinning the event loop, so the failure card must hide and the
    // error must be cleared within the click itself.
    EXPECT_FALSE(hosted.shown()->failureCard()->isVisibleTo(sheet));
    EXPECT_TRUE(model.androidToolsSetup().androidToolsError().isEmpty());
    ASSERT_TRUE(rig.finish());
    EXPECT_TRUE(model.androidToolsSetup().androidToolsReady());
    EXPECT_TRUE(hosted.shown()->successCard()->isVisibleTo(sheet));

    // Done, Esc closes the sheet as usual and lowers the flag.
    QTest::keyClick(hosted.host, Qt::Key_Escape);
    // With the install finished, Esc is accepted again. It both dismisses the host and lowers the
    // model's flag through the binding.
    EXPECT_FALSE(hosted.host->isPresented());
    EXPECT_FALSE(model.showAndroidSetupSheet());
}

// Each state of the sheet as a real install passes through it, light and dark.
class AndroidInstallScreens : public ::testing::TestWithParam<ColorScheme> {
protected:
    // Gives the screenshot names their scheme suffix, for example "android-done-dark".
    QString suffix() const
    {
        return GetParam() == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
    }
    void shoot(HostedSheet& hosted, const QString& state)
    {
        // Refreshes the sheet first so the shot shows the model's current state, not a pending
        // update.
        hosted.shown();
        uitest::saveScreenshot(&hosted.window, QStringLiteral("library"),
                               QStringLiteral("android-%1-%2").arg(state, suffix()));
    }
};

TEST_P(AndroidInstallScreens, EveryStateOfARealInstall)
{
    uitest::AnimationsOff still;
    {
        InstallRig rig;
        rig.publish(QStringLiteral("with-phone.zip"));
        HostedSheet hosted(*rig.model, GetParam());
        shoot(hosted, QStringLiteral("idle"));
        // The terms box is unticked for one shot and ticked again before the install button is
        // clicked.
        hosted.sheet()->termsBox()->setChecked(false);
        shoot(hosted, QStringLiteral("idle-terms-unticked"));
        hosted.sheet()->termsBox()->setChecked(true);
        // Taking each shot inside the status slot captures every step while it is current; any
        // status other than the three step texts is not shot.
        QObject::connect(&rig.model->androidToolsSetup(), &AndroidToolsSetup::androidToolsStatusChanged, hosted.host,
                         [&] {
                             const QString status = rig.model->androidToolsSetup().androidToolsStatus();
                             if (status == kDownloading) {
                                 shoot(hosted, QStringLiteral("downloading"));
                             } else if (status == kInstalling) {
                                 shoot(hosted, QStringLiteral("installing"));
                             } else if (status == kVerifying) {
                                 shoot(hosted, QStringLiteral("verifying"));
                             }
                         });
        hosted.shown()->installButton()->click();
        ASSERT_TRUE(rig.finish());
        shoot(hosted, QStringLiteral("done"));
    }
    // Pairs a failure case's name with its screenshot name. "archive 404" is left out, since it
    // shows the same text as "repository 404".
    const std::pair<const char*, const char*> failures[] = {
        {"repository 404", "failed-404"},
        {"bad checksum", "failed-checksum"},
        {"broken archive", "failed-broken-archive"},
        {"unsafe path", "failed-unsafe-path"},
        {"no adb in archive", "failed-no-adb"},
        {"adb does not answer", "failed-adb-silent"},
        {"install folder blocked", "failed-folder-blocked"},
    };
    for (const auto& [caseName, shot] : failures) {
        // The ASSERT_NE catches a case whose name has changed, which would otherwise make the
        // dereference invalid.
        const auto c = std::find_if(failureCases().begin(), failureCases().end(),
                                    [&](const FailureCase& f) { return std::string(f.name) == caseName; });
        ASSERT_NE(c, failureCases().end());
        InstallRig rig;
        c->arrange(rig);
        HostedSheet hosted(*rig.model, GetParam());
        hosted.shown()->installButton()->click();
        ASSERT_TRUE(rig.finish());
        shoot(hosted, QString::fromLatin1(shot));
    }
    {
        // A 300 ms time-out makes the stalled download fail quickly, just to capture the timed-out
        // failure screen.
        InstallRig rig(milliseconds(300));
        rig.publish(QStringLiteral("good-first.zip"));
        rig.server.hang(kArchiveFolder + QStringLiteral("good-first.zip"), QByteArray(2048, 'P'));
        HostedSheet hosted(*rig.model, GetParam());
        hosted.shown()->installButton()->click();
        ASSERT_TRUE(rig.finish());
        shoot(hosted, QStringLiteral("failed-timed-out"));
    }
}

// Every screenshot test runs once in the light scheme and once in the dark one.
INSTANTIATE_TEST_SUITE_P(Schemes, AndroidInstallScreens, ::testing::Values(ColorScheme::light, ColorScheme::dark));

} // namespace
} // namespace quillo
