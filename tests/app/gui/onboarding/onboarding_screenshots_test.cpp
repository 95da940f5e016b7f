// Every step and every drawn phone screen of the guide at the smallest and the default window size, light and
// dark, saved under build/screenshots/onboarding/, each checked for what it shows; a few probed pixels check the
// drawing itself.
#include "support/guide_harness.h"

#include "app/gui/kit/brand_color.h"
#include "app/gui/onboarding/guide_parts.h"
#include "app/gui/onboarding/phone_mockup.h"
#include "app/gui/onboarding/phone_screens.h"
#include "app/gui/onboarding/stage_visuals.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace quillo;

using namespace guidetest;
using coretest::iPhone;

namespace {

// A window size paired with a colour scheme; each screenshot test runs its whole sequence once for
// every entry.
struct Look {
    QSize size;
    ColorScheme scheme;
};

// Four looks, both sizes in both schemes, so every named shot in EveryStepAndScreen is saved and
// checked four times.
const Look looks[] = {
    {QSize(960, 680), ColorScheme::light},
    {QSize(960, 680), ColorScheme::dark},
    {QSize(1220, 780), ColorScheme::light},
    {QSize(1220, 780), ColorScheme::dark},
};

// Sets the step on the model directly rather than through a chip, then settles so the view has
// rebuilt for the step before anything reads it.
void show(GuideHarness& g, OnboardingStep step)
{
    g.model->phoneSetup().setOnboardingStep(step);
    g.settle();
}

// What a screenshot of the guide shows: the step's title, the status pill, the visual on the stage and, for a
// phone stage, its screen; the help popover; the scheme.
struct Shown {
    // Compared with the text of the widget named guideTitle.
    QString title;
    // Compared with the status pill's text, whatever its state.
    QString pill;
    // Object name of the stage widget that must be showing.
    QString visual;
    // Phone screen the stage must show; the default -1 skips the PhoneStage lookup entirely.
    int screen = -1;
    // Whether helpPopover must be showing; false also checks that it is hidden.
    bool help = false;
};

// Checks one screenshot against the view's widgets. The image is in device pixels, so a 1220 × 780
// shot at ratio 2 must measure 2440 × 1560. The fatal ASSERTs here only leave this helper, so the
// calling test goes on to its next shot.
void expectShows(const GuideHarness& g, const QImage& image, QSize size, ColorScheme scheme, const Shown& shown)
{
    EXPECT_EQ(image.size(), size * image.devicePixelRatio());
    EXPECT_EQ(g.text(QStringLiteral("guideTitle")), shown.title);
    const auto* pill = g.find<GuideStatusPill>(QStringLiteral("guideStatusPill"));
    ASSERT_NE(pill, nullptr);
    EXPECT_EQ(pill->text(), shown.pill);
    EXPECT_TRUE(g.showing(shown.visual)) << shown.visual.toStdString();
    if (shown.screen >= 0) {
        const auto* stage = g.find<PhoneStage>(shown.visual);
        ASSERT_NE(stage, nullptr);
        EXPECT_EQ(stage->screen(), shown.screen);
    }
    EXPECT_EQ(g.showing(QStringLiteral("helpPopover")), shown.help);
    // The top corner is the guide's backdrop: light in the light scheme, dark in the dark one.
    const int backdrop = qGray(image.pixel(2, 2));
    EXPECT_EQ(backdrop > 128, scheme == ColorScheme::light) << backdrop;
}

// The expected titles are spelled out in full; the welcome title carries a line break that the
// title widget must keep.
const QString welcomeTitle = QStringLiteral("Simple, reliable location\nfor your phone.");
const QString connectTitle = QStringLiteral("Connect your phone via USB");
const QString trustTitle = QStringLiteral("Trust this computer");
const QString developerTitle = QStringLiteral("Enable Developer Mode");
const QString readyTitle = QStringLiteral("Your phone is ready");
// The pill text all three trust shots share, because a failing name lookup keeps the phase waiting
// for trust.
const QString waitingForTrust = QStringLiteral("Waiting for Trust confirmation on phone…");

TEST(GuideScreens, EveryStepAndScreen)
{
    for (const Look& look : looks) {
        // Traced with the name shotName builds for an empty shot, so a failure names the look it
        // happened in.
        SCOPED_TRACE(shotName(QString(), look.size, look.scheme).toStdString());
        // Each shot is saved under its own name for this look and then checked against what the
        // view shows at that moment.
        auto shot = [&](GuideHarness& g, const QString& what, const Shown& shown) {
            SCOPED_TRACE(what.toStdString());
            expectShows(g, g.screenshot(shotName(what, look.size, look.scheme)), look.size, look.scheme, shown);
        };
        {
            // Each group gets a fresh harness, so the phones polled in one group never reach the
            // next.
            GuideHarness g(look.size, look.scheme);
            shot(g, QStringLiteral("1-welcome"),
                 {welcomeTitle, QStringLiteral("iPhone (iOS 17+) over USB · Wireless isn't available in v1.0"),
                  QStringLiteral("welcomeVisual")});
            show(g, OnboardingStep::connect);
            shot(g, QStringLiteral("2-connect-waiting"),
                 {connectTitle, QStringLiteral("Waiting for your iPhone via USB…"), QStringLiteral("connectVisual")});
            // A phone seen over the network only must give the Wi-Fi-only pill. The USB poll that
            // follows turns it into a connected phone.
            g.poll({iPhone(QStringLiteral("UDID-1"), network)});
            shot(g, QStringLiteral("2-connect-wifi-only"),
                 {connectTitle, QStringLiteral("Ada's iPhone seen on Wi-Fi only — plug in USB cable"),
                  QStringLiteral("connectVisual")});
            g.poll({iPhone(QStringLiteral("UDID-1"), usb)});
            shot(g, QStringLiteral("2-connect-usb"),
                 {connectTitle, QStringLiteral("Ada's iPhone (iPhone 16 Pro) connected via USB"),
                  QStringLiteral("connectVisual")});
        }
        {
            GuideHarness g(look.size, look.scheme);
            // A failing name lookup with the pairing message leaves the phase at needs-trust,
            // which is what the trust pill waits on.
            g.core.engine->nameError = EngineError::failed(QStringLiteral("Please pair the phone"));
            g.poll({iPhone(QStringLiteral("UDID-1"), usb)});
            show(g, OnboardingStep::trust);
            shot(g, QStringLiteral("3-trust-alert"), {trustTitle, waitingForTrust, QStringLiteral("trustVisual"), 0});
            // The trust stage's second phone screen; a settle is needed before the shot so it is
            // drawn.
            g.view->setTrustGuideScreen(1);
            g.settle();
            shot(g, QStringLiteral("3-trust-passcode"),
                 {trustTitle, waitingForTrust, QStringLiteral("trustVisual"), 1});
            // Opening the troubleshooting help adds the popover to the same screen-1 shot.
            g.view->setShowTroubleshoot(true);
            g.settle();
            shot(g, QStringLiteral("3-trust-help"),
                 {trustTitle, waitingForTrust, QStringLiteral("trustVisual"), 1, true});
        }
        {
            GuideHarness g(look.size, look.scheme);
            // With Developer Mode reported off, the developer step shows its "currently off" pill
            // on every screen.
            g.core.engine->developer = false;
            g.poll({iPhone(QStringLiteral("UDID-1"), usb)});
            show(g, OnboardingStep::developer);
            // Screens 0 to 3 are shot in turn; their file names count from 1.
            for (int screen = 0; screen < 4; ++screen) {
                g.view->setDevGuideScreen(screen);
                g.settle();
                shot(g, QStringLiteral("4-developer-screen%1").arg(screen + 1),
                     {developerTitle, QStringLiteral("Developer Mode is currently off"),
                      QStringLiteral("developerVisual"), screen});
            }
        }
        {
            GuideHarness g(look.size, look.scheme);
            // The ready step is shot first without any phone, then after a USB poll, when all
            // checks pass.
            show(g, OnboardingStep::ready);
            shot(g, QStringLiteral("5-ready-no-phone"),
                 {readyTitle, QStringLiteral("Connect your phone via USB to finish"), QStringLiteral("readyVisual")});
            g.poll({iPhone(QStringLiteral("UDID-1"), usb)});
            shot(g, QStringLiteral("5-ready"),
                 {readyTitle, QStringLiteral("All checks passed — ready to launch"), QStringLiteral("readyVisual")});
        }
    }
}

// Device pixels that differ inside a 2 × 2 block: none when an image was drawn at half the density and scaled up.
int detailedBlocks(const QImage& image, QRect logical)
{
    // Logical coordinates are doubled, so this assumes a ratio-2 image. For example, logical (10,
    // 5, 100 × 20) becomes device (20, 10, 200 × 40).
    const QRect device(logical.topLeft() * 2, logical.size() * 2);
    int detailed = 0;
    // Walks in steps of two and stops where a block's second row or column would leave the rect.
    for (int y = device.top(); y + 1 <= device.bottom(); y += 2) {
        for (int x = device.left(); x + 1 <= device.right(); x += 2) {
            const QRgb first = image.pixel(x, y);
            // A block counts as detailed as soon as any of its other three pixels differs from its
            // top-left one.
            if (image.pixel(x + 1, y) != first || image.pixel(x, y + 1) != first ||
                image.pixel(x + 1, y + 1) != first) {
                ++detailed;
            }
        }
    }
    return detailed;
}

TEST(GuideScreens, CrispAtDoubleDensity)
{
    const QSize size(1220, 780);
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        // No phone is polled, so both pills show the plug-in messages rather than trust or
        // Developer Mode states.
        GuideHarness g(size, scheme);
        show(g, OnboardingStep::trust);
        // Rendered at ratio 2. Both images are also checked with expectShows, whose size check
        // then expects doubled dimensions.
        const QImage trust = g.screenshot(shotName(QStringLiteral("3-trust-alert@2x"), size, scheme), 2);
        EXPECT_EQ(trust.devicePixelRatio(), 2);
        expectShows(g, trust, size, scheme,
                    {trustTitle, QStringLiteral("Plug in your phone via USB first"), QStringLiteral("trustVisual"), 0});
        show(g, OnboardingStep::developer);
        g.view->setDevGuideScreen(2);
        g.settle();
        const QImage developer = g.screenshot(shotName(QStringLiteral("4-developer-screen3@2x"), size, scheme), 2);
        expectShows(g, developer, size, scheme,
                    {developerTitle, QStringLiteral("Plug in your phone via USB to check readiness"),
                     QStringLiteral("developerVisual"), 2});
        // The title's glyph edges and the phone's drawing use every device pixel, not pixels doubled.
        const QWidget* title = g.find(QStringLiteral("guideTitle"));
        const QWidget* stage = g.find(QStringLiteral("developerVisual"));
        ASSERT_NE(title, nullptr);
        ASSERT_NE(stage, nullptr);
        const QRect titleRect(uitest::positionIn(title, g.window.get()).toPoint(), title->size());
        const QRect stageRect(uitest::positionIn(stage, g.window.get()).toPoint(), stage->size());
        // An image painted at ratio 1 and scaled up would give zero detailed blocks; more than 100
        // in the title and in the stage shows they were drawn at full density.
        EXPECT_GT(detailedBlocks(developer, titleRect), 100);
        EXPECT_GT(detailedBlocks(developer, stageRect), 100);
    }
}

// The phone alone, painted into an image: the island stays black and the screen takes the palette's surface.
TEST(GuideScreens, PhoneFollowsTheAppearanceButTheIslandStaysBlack)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        for (const qreal ratio : {1.0, 2.0}) {
            // The image holds the mockup plus its bleed on every side, in device pixels, so
            // nothing drawn past the phone's edge is clipped.
            QImage image((phoneMockupSize + QSizeF(2 * phoneMockupBleed, 2 * phoneMockupBleed)).toSize() * ratio,
                         QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            QPainter p(&image);
            // The phone is placed one bleed in from the image's corner.
            const QRectF phone(QPointF(phoneMockupBleed, phoneMockupBleed), phoneMockupSize);
            paintPhoneMockup(p, phone, scheme, {});
            p.end();
            // Maps a logical point to its device pixel for the current ratio.
            const auto at = [&](QPointF point) { return image.pixelColor((point * ratio).toPoint()); };
            EXPECT_EQ(at(QPointF(phone.center().x(), phone.top() + 9 + 7)), QColor(Qt::black));
            // Only rgb is compared, so the alpha of the screen pixel does not matter.
            EXPECT_EQ(at(phone.center()).rgb(), brandColor(BrandColor::surface, scheme).rgb());
            // Outside the rounded corner nothing of the screen shows.
            EXPECT_LT(at(phone.topLeft() + QPointF(3, 3)).alpha(), 200);
        }
    }
}

TEST(GuideScreens, HintsPerScreen)
{
    // Trust screen 1 has no hint at all. Developer index 9 still gets the Turn On hint.
    EXPECT_EQ(trustScreenHint(0), "Tap “Trust” on iPhone");
    EXPECT_EQ(trustScreenHint(1), "");
    EXPECT_EQ(developerScreenHint(0), "Tap Privacy & Security");
    EXPECT_EQ(developerScreenHint(1), "Scroll down & tap Developer Mode");
    EXPECT_EQ(developerScreenHint(2), "Toggle ON, then tap Restart");
    EXPECT_EQ(developerScreenHint(9), "Tap Turn On & enter passcode");
    int highlighted = 0;
    // Exactly two rows across the settings and privacy lists are marked highlighted.
    for (const auto& row : settingsMainRows() + privacyRowsTop() + privacyRowsSecurity()) {
        highlighted += row.highlighted ? 1 : 0;
    }
    EXPECT_EQ(highlighted, 2);
}

TEST(GuideScreens, SwitcherReportsPositionsAndMarksOnlyAValidIndex)
{
    // Two capsules share one label, so the index reported by the click can only come from the
    // capsule's position.
    ScreenSwitcher twins({QStringLiteral("A"), QStringLiteral("A")});
    int chosen = -1;
    QObject::connect(&twins, &ScreenSwitcher::chosen, [&](int index) { chosen = index; });
    twins.capsule(1)->click();
    EXPECT_EQ(chosen, 1);
    // A click only emits chosen; the switcher's selection stays 0 until its owner sets it.
    EXPECT_EQ(twins.selected(), 0); // the owner stores the choice
    // An out-of-range index must leave the capsules as they are, still 24 high.
    twins.setSelected(7);
    EXPECT_EQ(twins.capsule(0)->height(), 24);

    // With no labels, the switcher asks for no width.
    ScreenSwitcher empty({});
    EXPECT_EQ(empty.sizeHint().width(), 0);
}

} // namespace
