// The About and troubleshooting sheets on a real model.
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/kit/scroll_indicator.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/library/about_sheet.h"
#include "app/gui/library/notices_text.h"
#include "app/gui/library/sheet_parts.h"
#include "app/gui/library/troubleshooting_sheet.h"
#include "core_harness.h"
#include "screenshot_check.h"
#include "ui_test_support.h"

#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace quillo {
namespace {

using coretest::CoreHarness;

QString writeFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// readNotices falls back to one shared text for an unreadable notices file, so each case compares
// against noticesFallback() rather than against a fixed string.
TEST(Notices, FallbackForMissingEmptyOrBrokenFiles)
{
    QTemporaryDir dir;
    // absent.txt is never written, so this path names a file that does not exist.
    EXPECT_EQ(readNotices(dir.filePath(QStringLiteral("absent.txt"))), noticesFallback());
    // A zero-byte file also gets the fallback, so the sheet never shows an empty notices box.
    EXPECT_EQ(readNotices(writeFile(dir, "empty.txt", QByteArray())), noticesFallback());
    // The lone high byte is not a valid UTF-8 sequence, and the whole file is rejected instead of
    // being shown in part.
    EXPECT_EQ(readNotices(writeFile(dir, "latin1.txt", QByteArray("Caf\xe9 licence"))), noticesFallback());
    // The same words saved as UTF-8 come back exactly, trailing newline included, so a readable
    // file is passed through unchanged.
    EXPECT_EQ(readNotices(writeFile(dir, "good.txt", QByteArray("Café licence\n"))), QStringLiteral("Café licence\n"));
}

TEST(Notices, TheBuiltInFileNamesEveryPart)
{
    // With no argument readNotices reads the built-in file. The ASSERT stops the test if that read
    // fell back, because then every contains check below would fail with a less telling message.
    const QString notices = readNotices();
    ASSERT_NE(notices, noticesFallback());
    for (const char* name : {"Qt 6", "QCoro", "OpenSSL", "libplist", "liblz4", "Inter", "DejaVu", "Material Icons",
                             "OpenStreetMap", "Sentinel-2 cloudless"}) {
        // Streaming name into the failure names the part whose notice is absent.
        EXPECT_TRUE(notices.contains(QString::fromLatin1(name))) << name;
    }
}

// The window's slim indicator in place of the arrowed stock bar, shown while there is more text to see.
void expectSlimIndicator(QPlainTextEdit* edit, bool scrolls)
{
    // The stock bar is turned off by policy and is also not visible, so any scrolling the user
    // sees comes from the ScrollIndicator child.
    EXPECT_EQ(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(edit->verticalScrollBar()->isVisible());
    auto* indicator = edit->findChild<ScrollIndicator*>();
    // An ASSERT inside a void helper returns only from the helper. The caller's test keeps running
    // with this failure recorded.
    ASSERT_TRUE(indicator);
    // scrolls is whether the caller expects the text to overflow, and the indicator must be
    // visible exactly in that case.
    EXPECT_EQ(indicator->isVisible(), scrolls);
}

TEST(AboutSheet, ShowsVersionAndNoticesAndClosesOnReturn)
{
    uitest::AnimationsOff still;
    CoreHarness harness;
    harness.build();
    // The flag is raised before the sheet is built, so the loop below can show that it stays up
    // until a plain Return arrives.
    harness.model->setShowAboutSheet(true);
    // The sheet gets a close callback and not the model. This lambda clears the flag, so
    // showAboutSheet() tells whether the sheet ran it.
    AboutSheet sheet([&harness] { harness.model->setShowAboutSheet(false); });
    EXPECT_EQ(sheet.findChild<ElidedLabel*>(QStringLiteral("aboutVersion"))->text(), QStringLiteral("Version 1.0.0"));
    // The box shows exactly what readNotices returns, with no trimming or markup.
    EXPECT_EQ(sheet.noticesBox()->text(), readNotices());
    EXPECT_TRUE(sheet.noticesBox()->edit()->isReadOnly());
    // The edit is read-only but selectable by mouse, so the notices can be copied but not changed.
    EXPECT_TRUE(sheet.noticesBox()->edit()->textInteractionFlags() & Qt::TextSelectableByMouse);
    // A box 150 high whose padding scrolls with the long notices, under the slim indicator (in a sheet given all
    // the height it asks for).
    sheet.resize(sheet.sizeHint());
    sheet.show();
    // Processing events lets layout run, so the heights checked below are real sizes and not
    // defaults.
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet.noticesBox()->height(), 150);
    // With the box's padding of 12 (the figure given in the later test), the document margin here
    // must be 11. The padding sits inside the document, unlike the diagnostic box later on.
    EXPECT_EQ(sheet.noticesBox()->edit()->document()->documentMargin() + 1, TextBox::padding);
    // The notices overflow the 150-high box, so the indicator must show.
    expectSlimIndicator(sheet.noticesBox()->edit(), true);
    // Return with a modifier held is no default action.
    for (const Qt::KeyboardModifier held : {Qt::ControlModifier, Qt::AltModifier, Qt::ShiftModifier}) {
        QKeyEvent modified(QEvent::KeyPress, Qt::Key_Return, held);
        // Return is sent to the done button's parent, where the sheet's key handling takes it.
        // Each modifier is tried on its own.
        QApplication::sendEvent(sheet.doneButton()->parentWidget(), &modified);
        EXPECT_TRUE(harness.model->showAboutSheet());
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Only the plain Return runs the close callback and clears the flag.
    QApplication::sendEvent(sheet.doneButton()->parentWidget(), &enter);
    EXPECT_FALSE(harness.model->showAboutSheet());
}

// One case of the phase table: a label used only in failure output, the phase, an optional phone,
// and the expected sentence as UTF-8.
struct PhaseRow {
    const char* what;
    DevicePhase phase;
    std::optional<ConnectedPhone> phone;
    const char* text;
};

TEST(TroubleshootingSheet, PhoneSentenceForEveryPhase)
{
    // The version goes in iosVersion even for an Android phone. The expected "Android 14" shows
    // the ready sentence takes the version from that field and the name from platform.
    ConnectedPhone android;
    android.platform = DevicePlatform::android;
    android.iosVersion = QStringLiteral("14");
    // A default-constructed phone is expected to read as iOS with no version in the parentheses.
    ConnectedPhone bareIphone;
    // The table shows that an unsupported phase embeds its version, an unavailable phase passes
    // its message through verbatim (markup and empty text included), scanning and connecting share
    // one sentence, and ready without a phone falls back to "(USB)".
    const PhaseRow rows[] = {
        {"unsupported", DevicePhase::unsupported(QStringLiteral("16.4")), std::nullopt, "iOS 16.4 is not supported"},
        {"unavailable", DevicePhase::unavailable(QStringLiteral("<b>usbmux</b> gone")), std::nullopt,
         "<b>usbmux</b> gone"},
        {"unavailable, empty", DevicePhase::unavailable(QString()), std::nullopt, ""},
        {"engine missing", DevicePhase::engineMissing(), std::nullopt, "Required app files are missing"},
        {"scanning", DevicePhase::scanning(), std::nullopt, "Scanning USB…"},
        {"connecting", DevicePhase::connecting(), std::nullopt, "Scanning USB…"},
        {"no device", DevicePhase::noDevice(), std::nullopt, "No phone detected over USB"},
        {"usb required", DevicePhase::usbRequired(), std::nullopt, "iPhone is on Wi-Fi only. Plug in a USB cable."},
        {"reconnecting", DevicePhase::reconnecting(), std::nullopt, "Reconnecting USB…"},
        {"trust", DevicePhase::needsTrust(), std::nullopt, "Waiting for Trust approval on the phone"},
        {"unlock", DevicePhase::needsUnlock(), std::nullopt, "Phone is locked"},
        {"developer", DevicePhase::needsDeveloperMode(), std::nullopt, "Developer Mode is off"},
        {"companion", DevicePhase::needsAndroidCompanion(), std::nullopt, "No test location provider on the phone"},
        {"mock", DevicePhase::needsAndroidMockPermission(), std::nullopt, "Mock location app not selected"},
        {"ready, no phone", DevicePhase::ready(), std::nullopt, "Connected and ready (USB)"},
        {"ready, android", DevicePhase::ready(), android, "Connected and ready (Android 14)"},
        {"ready, no version", DevicePhase::ready(), bareIphone, "Connected and ready (iOS)"},
    };
    for (const PhaseRow& row : rows) {
        // fromUtf8 is needed because several expected texts hold a non-ASCII ellipsis.
        EXPECT_EQ(deviceStatusLabel(row.phase, row.phone), QString::fromUtf8(row.text)) << row.what;
    }
}

TEST(TroubleshootingSheet, FollowsTheModelAndItsActions)
{
    uitest::AnimationsOff still;
    CoreHarness harness;
    // Set before build(). The expected third row, "Not installed (optional)", matches this choice.
    harness.android->available = false;
    harness.build();
    AppModel& model = *harness.model;
    AppModelProbe::setPhase(model, DevicePhase::noDevice());
    AppModelProbe::setTechnical(model, QString());
    model.setShowTroubleshootingSheet(true);
    TroubleshootingSheet sheet(model);
    EXPECT_EQ(sheet.rowValues(),
              (QStringList{QStringLiteral("No phone detected over USB"), QStringLiteral("Installed and verified"),
                           QStringLiteral("Not installed (optional)")}));
    // isVisibleTo checks visibility relative to the sheet, so it works before the sheet is ever
    // shown.
    EXPECT_FALSE(sheet.diagnosticSection()->isVisibleTo(&sheet));

    // Twenty copies of the line make the text overflow the capped view.
    const QString detail = QStringLiteral("lockdown: <InvalidHostID> returned by the phone\n").repeated(20);
    AppModelProbe::setTechnical(model, detail);
    // The sheet re-reads the model here, after the probe change, and the checks depend on that.
    sheet.refreshNow();
    EXPECT_TRUE(sheet.diagnosticSection()->isVisibleTo(&sheet));
    EXPECT_EQ(sheet.diagnosticBox()->text(), detail);
    sheet.resize(sheet.sizeHint());
    sheet.show();
    QCoreApplication::processEvents();
    // The text scrolls in a view at most 110 high; the box's 12 of padding stays put around it.
    TextBox* box = sheet.diagnosticBox();
    QPlainTextEdit* edit = box->edit();
    // The viewport is capped at 110, so the long detail scrolls inside the edit rather than
    // growing the sheet.
    EXPECT_LE(edit->viewport()->height(), 110);
    // A zero document margin, unlike the notices box: here the padding is outside the edit, so it
    // does not scroll with the text.
    EXPECT_EQ(edit->document()->documentMargin(), 0);
    EXPECT_GE(edit->geometry().top(), TextBox::padding);
    EXPECT_GE(edit->geometry().left(), TextBox::padding);
    // QRect::bottom() is top + height - 1, so the last edit row must sit at or above box height -
    // 1 - 12.
    EXPECT_LE(edit->geometry().bottom(), box->height() - 1 - TextBox::padding);
    // The box wraps the edit with padding on both sides. An edit 110 high gives a box 110 + 2 * 12
    // = 134 high.
    EXPECT_EQ(box->height(), edit->height() + 2 * TextBox::padding);
    expectSlimIndicator(edit, true);

    // Starting from a later step with onboarding hidden shows the guide button both opens
    // onboarding and rewinds it to welcome.
    model.phoneSetup().setOnboardingStep(OnboardingStep::developer);
    model.phoneSetup().setShowOnboarding(false);
    sheet.guideButton()->click();
    EXPECT_FALSE(model.showTroubleshootingSheet());
    EXPECT_TRUE(model.phoneSetup().showOnboarding());
    EXPECT_EQ(model.phoneSetup().onboardingStep(), OnboardingStep::welcome);

    // The sheet is reopened, so the done button can be seen to close it.
    model.setShowTroubleshootingSheet(true);
    sheet.doneButton()->click();
    EXPECT_FALSE(model.showTroubleshootingSheet());
}

class SheetScreens : public ::testing::TestWithParam<ColorScheme> {};

TEST_P(SheetScreens, AboutAndTroubleshooting)
{
    const ColorScheme scheme = GetParam();
    // The suffix keeps the light and dark shots in separate files.
    const QString suffix = scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
    uitest::AnimationsOff still;
    CoreHarness harness;
    harness.android->available = false;
    harness.build();
    AppModel& model = *harness.model;
    // Each shot is written whole, at the stage's size, on the scheme's window colour around the sheet.
    const auto shoot = [&](QWidget* stage, const QString& name) {
        const QImage shot = uitest::saveScreenshot(stage, QStringLiteral("library"), name);
        EXPECT_TRUE(uitest::screenshotWritten(shot, QStringLiteral("library"), name)) << name.toStdString();
        // The image is the stage's size scaled by screenshotRatio. With a ratio of 2, a 400×300
        // stage gives an 800×600 image.
        EXPECT_EQ(shot.size(), stage->size() * uitest::screenshotRatio) << name.toStdString();
        // Pixel (4, 4) must show the window background, so the sheet does not reach the stage's
        // corner.
        EXPECT_TRUE(uitest::near(uitest::probe(shot, QPointF(4, 4)), brandColor(BrandColor::windowBg, scheme)))
            << name.toStdString();
    };
    {
        auto* sheet = new AboutSheet([&model] { model.setShowAboutSheet(false); });
        auto stage = uitest::stage(sheet, scheme);
        shoot(stage.get(), QStringLiteral("about-") + suffix);
        // The whole sheet lies within the stage, so nothing is clipped from the shot.
        EXPECT_TRUE(stage->rect().contains(sheet->geometry()));
    }
    // needsTrust with no technical text gives the plain variant, with the diagnostic section
    // hidden.
    AppModelProbe::setPhase(model, DevicePhase::needsTrust());
    AppModelProbe::setTechnical(model, QString());
    {
        auto* sheet = new TroubleshootingSheet(model);
        auto stage = uitest::stage(sheet, scheme);
        shoot(stage.get(), QStringLiteral("troubleshooting-plain-") + suffix);
        EXPECT_FALSE(sheet->diagnosticSection()->isVisibleTo(sheet));
        // The two actions share their row, 10 apart, filling the status card's width.
        auto* retry = sheet->findChild<QWidget*>(QStringLiteral("retryConnectionButton"));
        auto* guide = sheet->guideButton();
        auto* card = sheet->findChild<QWidget*>(QStringLiteral("statusCard"));
        // Mapping each widget's origin into sheet coordinates puts the three rects in one space
        // for comparison.
        const QRect retryBox(retry->mapTo(sheet, QPoint()), retry->size());
        const QRect guideBox(guide->mapTo(sheet, QPoint()), guide->size());
        const QRect cardBox(card->mapTo(sheet, QPoint()), card->size());
        EXPECT_EQ(retryBox.left(), cardBox.left());
        EXPECT_EQ(guideBox.right(), cardBox.right());
        // right() is inclusive, so the gap is left - right - 1. A retry button spanning 0..99 and
        // a guide starting at 110 give 10.
        EXPECT_EQ(guideBox.left() - retryBox.right() - 1, 10);
        // Widths may differ by one pixel, which allows for an odd leftover when the row's width is
        // split in two.
        EXPECT_LE(std::abs(retryBox.width() - guideBox.width()), 1);
    }
    // Twelve repeated lines fill the detail box for the detail shot.
    AppModelProbe::setTechnical(
        model, QStringLiteral("StartService com.apple.mobile.lockdown failed: <PasswordProtected> (the phone is "
                              "locked)\n")
                   .repeated(12));
    {
        auto* sheet = new TroubleshootingSheet(model);
        auto stage = uitest::stage(sheet, scheme);
        shoot(stage.get(), QStringLiteral("troubleshooting-detail-") + suffix);
        EXPECT_TRUE(sheet->diagnosticSection()->isVisibleTo(sheet));
    }
}

INSTANTIATE_TEST_SUITE_P(Schemes, SheetScreens, ::testing::Values(ColorScheme::light, ColorScheme::dark));

} // namespace
} // namespace quillo
