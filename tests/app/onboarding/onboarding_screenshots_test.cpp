// Every step and every drawn phone screen of the guide at the smallest and the default window size, light and
// dark, saved under build/screenshots/onboarding/; a few probed pixels check the drawing itself.
#include "support/guide_harness.h"

#include "app/onboarding/phone_mockup.h"
#include "app/onboarding/phone_screens.h"
#include "app/onboarding/stage_visuals.h"
#include "app/ui/brand_color.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace quillo;

using namespace guidetest;
using coretest::iPhone;

namespace {

// The window size and colour scheme of one set of screenshots.
struct Look {
    QSize size;
    ColorScheme scheme;
};

// Each of the two window sizes, first in light and then in dark.
const Look looks[] = {
    {QSize(960, 680), ColorScheme::light},
    {QSize(960, 680), ColorScheme::dark},
    {QSize(1220, 780), ColorScheme::light},
    {QSize(1220, 780), ColorScheme::dark},
};

// Settling after the step change lets the view finish its switch before anything is captured.
void show(GuideHarness& g, OnboardingStep step)
{
    g.model->setOnboardingStep(step);
    g.settle();
}

TEST(GuideScreens, EveryStepAndScreen)
{
    for (const Look& look : looks) {
        // The name carries what is shown, the size and the scheme, so shots of different looks do
        // not overwrite each other.
        auto shot = [&](GuideHarness& g, const QString& what) { g.screenshot(shotName(what, look.size, look.scheme)); };
        {
            // Each block starts from a fresh harness, so phones and steps from an earlier block do
            // not carry over.
            GuideHarness g(look.size, look.scheme);
            shot(g, QStringLiteral("1-welcome"));
            show(g, OnboardingStep::connect);
            shot(g, QStringLiteral("2-connect-waiting"));
            // The same phone is seen first over the network alone, then over USB, and each state
            // gets its own shot.
            g.poll({iPhone(QStringLiteral("UDID-1"), network)});
            shot(g, QStringLiteral("2-connect-wifi-only"));
            g.poll({iPhone(QStringLiteral("UDID-1"), usb)});
            shot(g, QStringLiteral("2-connect-usb"));
        }
        {
            GuideHarness g(look.size, look.scheme);
            // With the fake engine failing its name request with a pairing message, the phone on
            // the trust step is one that is not yet paired.
            g.core.engine->nameError = EngineError::failed(QStringLiteral("Please pair the phone"));
            g.poll({iPhone(QStringLiteral("UDID-1"), usb)});
            show(g, OnboardingStep::trust);
            shot(g, QStringLiteral("3-trust-alert"));
            // Screen index 1 is the trust guide's second screen, named "passcode" in the shot.
            g.view->setTrustGuideScreen(1);
            g.settle();
            shot(g, QStringLiteral("3-trust-passcode"));
            g.view->setShowTroubleshoot(true);
            g.settle();
            shot(g, QStringLiteral("3-trust-help"));
        }
        {
            GuideHarness g(look.size, look.scheme);
            // With developer mode reported off, the developer step has its guide to show.
            g.core.engine->developer = false;
            g.poll({iPhone(QStringLiteral("UDID-1"), usb)});
            show(g, OnboardingStep::developer);
            // Screens 0 to 3 are saved as screen1 to screen4.
            for (int screen = 0; screen < 4; ++screen) {
                g.view->setDevGuideScreen(screen);
                g.settle();
                shot(g, QStringLiteral("4-developer-screen%1").arg(screen + 1));
            }
        }
        {
            GuideHarness g(look.size, look.scheme);
            show(g, OnboardingStep::ready);
            // The ready step is captured once before any phone is polled and once with a phone on
            // USB.
            shot(g, QStringLiteral("5-ready-no-phone"));
            g.poll({iPhone(QStringLiteral("UDID-1"), usb)});
            shot(g, QStringLiteral("5-ready"));
        }
    }
}

TEST(GuideScreens, CrispAtDoubleDensity)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        GuideHarness g(QSize(1220, 780), scheme);
        show(g, OnboardingStep::trust);
        // The extra argument 2 renders the shot at double density, marked "@2x" in its name.
        g.screenshot(shotName(QStringLiteral("3-trust-alert@2x"), QSize(1220, 780), scheme), 2);
        show(g, OnboardingStep::developer);
        g.view->setDevGuideScreen(2);
        g.settle();
        g.screenshot(shotName(QStringLiteral("4-developer-screen3@2x"), QSize(1220, 780), scheme), 2);
    }
}

// The phone alone, painted into an image: the island stays black and the screen takes the palette's surface.
TEST(GuideScreens, PhoneFollowsTheAppearanceButTheIslandStaysBlack)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        for (const qreal ratio : {1.0, 2.0}) {
            // The image holds the phone plus its bleed on every side, multiplied by the ratio to
            // get device pixels.
            QImage image((phoneMockupSize + QSizeF(2 * phoneMockupBleed, 2 * phoneMockupBleed)).toSize() * ratio,
                         QImage::Format_ARGB32_Premultiplied);
            // With the ratio set, the painter works in the same points at both ratios while the
            // image has ratio times as many pixels.
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            QPainter p(&image);
            const QRectF phone(QPointF(phoneMockupBleed, phoneMockupBleed), phoneMockupSize);
            paintPhoneMockup(p, phone, scheme, {});
            p.end();
            // Turns a point into a device pixel: at ratio 2, the point (10.5, 20) reads pixel (21,
            // 40).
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
    EXPECT_EQ(trustScreenHint(0), "Tap “Trust” on iPhone");
    // The second trust screen has no hint.
    EXPECT_EQ(trustScreenHint(1), "");
    EXPECT_EQ(developerScreenHint(0), "Tap Privacy & Security");
    EXPECT_EQ(developerScreenHint(1), "Scroll down & tap Developer Mode");
    EXPECT_EQ(developerScreenHint(2), "Toggle ON, then tap Restart");
    // An index past the screens named above still gets a hint, the passcode one.
    EXPECT_EQ(developerScreenHint(9), "Tap Turn On & enter passcode");
    int highlighted = 0;
    // The three row lists are joined and their highlighted rows counted across all of them.
    for (const auto& row : settingsMainRows() + privacyRowsTop() + privacyRowsSecurity()) {
        highlighted += row.highlighted ? 1 : 0;
    }
    EXPECT_EQ(highlighted, 2);
}

TEST(GuideScreens, SwitcherReportsPositionsAndMarksOnlyAValidIndex)
{
    // Two capsules with the same label, so the signal has to report a position and cannot rely on
    // the text.
    ScreenSwitcher twins({QStringLiteral("A"), QStringLiteral("A")});
    int chosen = -1;
    QObject::connect(&twins, &ScreenSwitcher::chosen, [&](int index) { chosen = index; });
    twins.capsule(1)->click();
    EXPECT_EQ(chosen, 1);
    // A click only reports the choice; the selection changes when the owner calls setSelected.
    EXPECT_EQ(twins.selected(), 0); // the owner stores the choice
    // Index 7 is past both capsules; capsule 0 must keep its height of 24.
    twins.setSelected(7);
    EXPECT_EQ(twins.capsule(0)->height(), 24);

    ScreenSwitcher empty({});
    // Without capsules the switcher asks for no width.
    EXPECT_EQ(empty.sizeHint().width(), 0);
}

} // namespace
