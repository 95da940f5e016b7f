// The first-run guide on a real model: each step follows the scripted phone, the footer and chips move the model,
// and the guide closes through its primary button or "Skip setup".
#include "support/guide_harness.h"

#include "app/gui/kit/focus_chain.h"
#include "app/gui/kit/motion.h"
#include "app/gui/kit/popover.h"
#include "app/gui/kit/style/elevation.h"
#include "app/gui/onboarding/guide_footer.h"
#include "app/gui/onboarding/guide_parts.h"
#include "app/gui/onboarding/guide_stepper.h"
#include "app/gui/onboarding/guide_top_bar.h"
#include "app/gui/onboarding/help_tip.h"
#include "app/gui/onboarding/stage_visuals.h"

#include "app/gui/kit/hoverable_button.h"
#include "app/gui/kit/typography.h"
#include "tests/support/stepped_animation_clock.h"

#include <QApplication>
#include <QBackingStore>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace quillo;

using namespace guidetest;
using coretest::iPhone;

namespace {

// Goes through the step chip named by the step's raw value, the same path a user's click takes,
// and not through the model directly.
void goTo(GuideHarness& g, OnboardingStep step)
{
    g.button(QStringLiteral("stepChip.%1").arg(rawValue(step)))->click();
    g.settle();
}

// Return on the view acts as the primary button, so it does nothing while that button is disabled.
void pressReturn(GuideHarness& g)
{
    QTest::keyClick(g.view, Qt::Key_Return);
    g.settle();
}

TEST(Guide, WelcomeOffersGetStartedWithoutAPhone)
{
    GuideHarness g;
    EXPECT_TRUE(g.view->isVisible());
    // The guide covers the whole window.
    EXPECT_EQ(g.view->geometry(), g.window->rect());
    EXPECT_EQ(g.text("primaryButton"), "Get Started");
    EXPECT_TRUE(g.button("primaryButton")->isEnabled());
    EXPECT_FALSE(g.showing("backButton"));
    EXPECT_FALSE(g.showing("guideInstructions"));
    const auto* pill = g.find<GuideStatusPill>("guideStatusPill");
    EXPECT_EQ(pill->state(), GuidePill::idle);
    EXPECT_EQ(pill->text(), "iPhone (iOS 17+) over USB · Wireless isn't available in v1.0");
    EXPECT_TRUE(g.showing("welcomeVisual"));
    EXPECT_TRUE(g.find<StepChip>("stepChip.0")->isCurrent());
    EXPECT_FALSE(g.find<StepChip>("stepChip.0")->isDone());

    // Return on the welcome step needs no phone: it moves to connect, marks chip 0 done and brings
    // in Back.
    pressReturn(g);
    EXPECT_EQ(g.model->phoneSetup().onboardingStep(), OnboardingStep::connect);
    EXPECT_TRUE(g.find<StepChip>("stepChip.0")->isDone());
    EXPECT_TRUE(g.showing("backButton"));
}

TEST(Guide, ConnectWaitsForTheCableAndFollowsThePhone)
{
    GuideHarness g;
    goTo(g, OnboardingStep::connect);
    EXPECT_EQ(g.text("guideTitle"), "Connect your phone via USB");
    // Without a phone the primary button is disabled, and the Return at 391 leaves the step at
    // connect.
    EXPECT_FALSE(g.button("primaryButton")->isEnabled());
    EXPECT_TRUE(g.showing("androidToolsButton"));
    pressReturn(g);
    EXPECT_EQ(g.model->phoneSetup().onboardingStep(), OnboardingStep::connect);

    // Seen over the network only.
    g.poll({iPhone(QStringLiteral("UDID-1"), network)});
    const auto* pill = g.find<GuideStatusPill>("guideStatusPill");
    // A phone seen without USB puts the pill in its warning state and draws the Wi-Fi-only cable,
    // with the button still disabled.
    EXPECT_EQ(pill->state(), GuidePill::warning);
    EXPECT_EQ(pill->text(), "Ada's iPhone seen on Wi-Fi only — plug in USB cable");
    EXPECT_EQ(g.find<ConnectVisual>("connectVisual")->diagram().cable, ConnectDiagram::Cable::wifiOnly);
    EXPECT_FALSE(g.button("primaryButton")->isEnabled());

    // Plugged in: the step may continue without a click.
    g.poll({iPhone(QStringLiteral("UDID-1"), usb)});
    // The same phone over USB passes the step and enables the button, and the connector after chip
    // 1 turns done.
    EXPECT_EQ(pill->state(), GuidePill::passed);
    EXPECT_EQ(pill->text(), "Ada's iPhone (iPhone 16 Pro) connected via USB");
    EXPECT_EQ(g.find<ConnectVisual>("connectVisual")->diagram().cable, ConnectDiagram::Cable::usb);
    EXPECT_TRUE(g.button("primaryButton")->isEnabled());
    EXPECT_TRUE(g.find<StepConnector>("stepConnector.1")->isDone());
    EXPECT_FALSE(g.find<StepChip>("stepChip.1")->isDone()); // the current chip never shows the check

    // At most 310 wide: the label takes a second line rather than widening the button or running past it.
    auto* tools = g.find<HoverableButton>("androidToolsButton");
    // The button is capped at 310 even though its hint is wider, so the label must wrap inside the
    // cap.
    EXPECT_LE(tools->width(), 310);
    EXPECT_GT(tools->sizeHint().width(), 310);
    EXPECT_TRUE(tools->labelWrapped());
    EXPECT_EQ(tools->text(), "Android (pending verification): set up USB tools");
    // Wrapped at the button's own width, not into two short lines: the first line takes every word that fits.
    const QStringList lines = tools->labelLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.join(QLatin1Char(' ')), tools->text());
    const QFontMetricsF metrics(brandFont(tools->look().label));
    // Room for text is the button width minus padding on both sides, the symbol and its gap.
    const qreal room = tools->width() - 2 * tools->look().padding - tools->symbolSize() - tools->symbolGap();
    EXPECT_LE(metrics.horizontalAdvance(lines[0]), room);
    // The first line fits in that room, but adding the next line's first word would not: the wrap
    // is greedy.
    EXPECT_GT(metrics.horizontalAdvance(lines[0] + QLatin1Char(' ') + lines[1].section(QLatin1Char(' '), 0, 0)), room);
    tools->click();
    // The Android button only raises the model's flag for its setup sheet.
    EXPECT_TRUE(g.model->showAndroidSetupSheet());
}

TEST(Guide, TrustOffersThePromptUntilThePhoneTrusts)
{
    GuideHarness g;
    // A failing name lookup keeps the phone untrusted, so the trust step offers its prompt button.
    g.core.engine->nameError = EngineError::failed(QStringLiteral("Please pair the phone"));
    g.poll({iPhone(QStringLiteral("UDID-1"), usb)});
    goTo(g, OnboardingStep::trust);
    ASSERT_EQ(g.model->devicePoll().phase(), DevicePhase::needsTrust());
    EXPECT_EQ(g.text("guideTitle"), "Trust this computer");
    EXPECT_EQ(g.find<GuideStatusPill>("guideStatusPill")->text(), "Waiting for Trust confirmation on phone…");
    ASSERT_TRUE(g.showing("trustPromptButton"));
    EXPECT_EQ(g.text("trustPromptButton"), "Send Trust Prompt to iPhone");
    EXPECT_TRUE(g.button("trustPromptButton")->isEnabled());
    // The prompt button is 250 wide here, its cap.
    EXPECT_EQ(g.button("trustPromptButton")->width(), 250) << "fills up to its cap";
    EXPECT_FALSE(g.button("primaryButton")->isEnabled());

    // Pairing holds the model busy until its fresh poll is through.
    g.core.engine->nameError.reset();
    g.core.engine->listGate = std::make_shared<coretest::Gate>();
    g.button("trustPromptButton")->click();
    g.settle();
    EXPECT_EQ(g.model->busy(), Busy::pairing);
    EXPECT_EQ(g.text("trustPromptButton"), "Waiting for Trust…");
    EXPECT_FALSE(g.button("trustPromptButton")->isEnabled());
    EXPECT_EQ(g.button("trustPromptButton")->width(), 250) << "a shorter label keeps the width";
    // The guide's own navigation stays usable meanwhile.
    EXPECT_TRUE(g.button("stepChip.0")->isEnabled());
    EXPECT_TRUE(g.button("skipSetupButton")->isEnabled());
    EXPECT_TRUE(g.button("backButton")->isEnabled());

    // Opening the gate lets the poll finish. settle waits until the model is idle again before the
    // view is settled.
    g.core.engine->listGate->open();
    ASSERT_TRUE(coretest::settle([&] { return g.model->busy() == Busy::idle; }));
    g.settle();
    // Exactly one pair call was made, so the repeat click on a disabled button never sent a second
    // one.
    EXPECT_EQ(g.core.engine->calls.filter(QStringLiteral("pair")).size(), 1);
    EXPECT_EQ(g.find<GuideStatusPill>("guideStatusPill")->text(), "This computer is trusted over USB");
    EXPECT_EQ(g.find<GuideStatusPill>("guideStatusPill")->state(), GuidePill::passed);
    EXPECT_FALSE(g.showing("trustPromptButton"));
    EXPECT_TRUE(g.button("primaryButton")->isEnabled());
}

TEST(Guide, DeveloperRowsAndSwitcherPickThePhoneScreen)
{
    GuideHarness g;
    // Developer Mode is reported off, so the reveal button, its caption and a disabled primary
    // button show.
    g.core.engine->developer = false;
    g.poll({iPhone(QStringLiteral("UDID-1"), usb)});
    goTo(g, OnboardingStep::developer);
    EXPECT_EQ(g.find<GuideStatusPill>("guideStatusPill")->text(), "Developer Mode is currently off");
    EXPECT_TRUE(g.showing("revealDeveloperButton"));
    EXPECT_EQ(g.button("revealDeveloperButton")->width(), 260) << "fills up to its cap";
    EXPECT_TRUE(g.showing("revealCaption"));
    EXPECT_FALSE(g.button("primaryButton")->isEnabled());

    auto* stage = g.find<PhoneStage>("developerVisual");
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->screen(), 0);
    // Clicking instruction row 2 sets the view's screen. Stage, switcher and row selection must
    // then all agree on 2.
    g.button("instruction.2")->click();
    EXPECT_EQ(g.view->devGuideScreen(), 2);
    EXPECT_EQ(stage->screen(), 2);
    EXPECT_TRUE(g.find<InstructionRow>("instruction.2")->isSelected());
    EXPECT_FALSE(g.find<InstructionRow>("instruction.0")->isSelected());
    EXPECT_EQ(stage->switcher()->selected(), 2);

    // The switcher drives the same choice from the other side: its capsule selects the matching
    // row.
    stage->switcher()->capsule(3)->click();
    EXPECT_EQ(g.view->devGuideScreen(), 3);
    EXPECT_TRUE(g.find<InstructionRow>("instruction.3")->isSelected());

    // Another long action keeps the reveal button waiting.
    g.core.engine->listGate = std::make_shared<coretest::Gate>();
    g.model->phoneSetup().pair();
    g.settle();
    EXPECT_FALSE(g.button("revealDeveloperButton")->isEnabled());
    g.core.engine->listGate->open();
    ASSERT_TRUE(coretest::settle([&] { return g.model->busy() == Busy::idle; }));
    g.settle();
    EXPECT_TRUE(g.button("revealDeveloperButton")->isEnabled());
    g.button("revealDeveloperButton")->click();
    // One click makes exactly one reveal call.
    EXPECT_EQ(g.core.engine->calls.filter(QStringLiteral("reveal")).size(), 1);
}

TEST(Guide, ChosenScreensSurviveStepChangesButNotAReopen)
{
    GuideHarness g;
    goTo(g, OnboardingStep::trust);
    // The chosen trust screen belongs to the view, so leaving the step with Back and returning
    // keeps screen 1 and its row.
    g.find<PhoneStage>("trustVisual")->switcher()->capsule(1)->click();
    EXPECT_EQ(g.view->trustGuideScreen(), 1);
    g.button("backButton")->click();
    g.settle();
    EXPECT_EQ(g.model->phoneSetup().onboardingStep(), OnboardingStep::connect);
    goTo(g, OnboardingStep::trust);
    EXPECT_EQ(g.find<PhoneStage>("trustVisual")->screen(), 1);
    EXPECT_TRUE(g.find<InstructionRow>("instruction.1")->isSelected());

    // Skip hides the guide. Reopening it through the model restarts both phone screens at 0 and
    // shows welcome.
    g.button("skipSetupButton")->click();
    g.settle();
    EXPECT_FALSE(g.view->isVisible());
    g.model->phoneSetup().setOnboardingStep(OnboardingStep::welcome);
    g.model->phoneSetup().setShowOnboarding(true);
    g.settle();
    EXPECT_TRUE(g.view->isVisible());
    EXPECT_EQ(g.view->trustGuideScreen(), 0);
    EXPECT_EQ(g.view->devGuideScreen(), 0);
    EXPECT_TRUE(g.showing("welcomeVisual"));
}

TEST(Guide, ReadyChipJumpsAndOpenQuilloFinishes)
{
    GuideHarness g;
    // Jumping by chip from welcome to ready marks the skipped-over chip 0 done.
    goTo(g, OnboardingStep::ready);
    EXPECT_EQ(g.model->phoneSetup().onboardingStep(), OnboardingStep::ready);
    EXPECT_TRUE(g.find<StepChip>("stepChip.0")->isDone());
    EXPECT_EQ(g.text("primaryButton"), "Open Quillo");
    // Without a phone the finish button is disabled and the summary card is hidden.
    EXPECT_FALSE(g.button("primaryButton")->isEnabled());
    EXPECT_FALSE(g.showing("readySummary"));
    EXPECT_EQ(g.find<GuideStatusPill>("guideStatusPill")->text(), "Connect your phone via USB to finish");

    g.poll({iPhone(QStringLiteral("UDID-1"), usb)});
    ASSERT_EQ(g.model->devicePoll().phase(), DevicePhase::ready());
    EXPECT_TRUE(g.showing("readySummary"));
    const auto rows = g.find<ReadySummaryCard>("readySummary")->rows();
    // Once the phase is ready the card lists four rows: the first carries the phone's name with
    // its model, the last Developer Mode.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].value, "Ada's iPhone (iPhone 16 Pro)");
    EXPECT_EQ(rows[3].label, "Developer Mode");
    ASSERT_TRUE(g.button("primaryButton")->isEnabled());

    bool finished = false;
    QObject::connect(g.view, &OnboardingView::finished, [&] { finished = true; });
    // Return finishes. It clears showOnboarding, records completion in the store, emits finished
    // and hides the view.
    pressReturn(g);
    EXPECT_FALSE(g.model->phoneSetup().showOnboarding());
    EXPECT_TRUE(g.core.store->onboardingDone);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(g.view->isVisible());
}

TEST(Guide, SkipClosesAtAnyStepWithoutMovingIt)
{
    GuideHarness g;
    goTo(g, OnboardingStep::developer);
    // Skipping closes the guide but leaves the step where it was.
    g.button("skipSetupButton")->click();
    g.settle();
    EXPECT_FALSE(g.model->phoneSetup().showOnboarding());
    EXPECT_EQ(g.model->phoneSetup().onboardingStep(), OnboardingStep::developer);
    EXPECT_FALSE(g.view->isVisible());
}

TEST(Guide, HelpPopoverShowsTheStepTipAndClosesOnAClickOutside)
{
    GuideHarness g;
    goTo(g, OnboardingStep::trust);
    // Opening help sets the view's troubleshoot flag; the trust tip mentions the phone's Don't
    // Trust choice.
    g.button("helpButton")->click();
    g.settle();
    EXPECT_TRUE(g.view->showTroubleshoot());
    ASSERT_TRUE(g.showing("helpPopover"));
    EXPECT_TRUE(g.find<HelpTip>("helpTip")->tip().contains(QStringLiteral("Don’t Trust")));
    // The tip follows the step while the popover stays open.
    g.model->phoneSetup().setOnboardingStep(OnboardingStep::ready);
    g.settle();
    EXPECT_TRUE(g.find<HelpTip>("helpTip")->tip().startsWith(QStringLiteral("Clicking Restore Real Location")));
    // A click at (5, 5) in the column's scroll viewport counts as outside the popover and closes
    // it.
    QTest::mouseClick(g.find("guideColumnScroll")->findChild<QWidget*>("qt_scrollarea_viewport"), Qt::LeftButton, {},
                      QPoint(5, 5));
    g.settle();
    EXPECT_FALSE(g.view->showTroubleshoot());
    EXPECT_FALSE(g.showing("helpPopover"));

    // Two clicks on the help button open and then close the popover again.
    g.button("helpButton")->click();
    g.button("helpButton")->click();
    EXPECT_FALSE(g.view->showTroubleshoot());
}

TEST(Guide, FitsTheSmallestWindow)
{
    // Each step gets a fresh harness in the smallest window.
    for (const OnboardingStep step : allOnboardingSteps()) {
        GuideHarness g(QSize(960, 680));
        g.model->phoneSetup().setOnboardingStep(step);
        g.settle();
        // The band between the 56-high top bar and the 72-high footer: 680 − 56 − 72 = 552 high.
        const QRect middle(0, 56, 960, 680 - 56 - 72);
        EXPECT_TRUE(middle.contains(g.view->stagePanelRect())) << rawValue(step);
        // Each named control must lie entirely inside the view, mapped into view coordinates.
        for (const char* name : {"primaryButton", "backButton", "helpButton", "skipSetupButton", "guideStepper"}) {
            const QWidget* w = g.find(QString::fromLatin1(name));
            const QRect inView(w->mapTo(g.view, QPoint()), w->size());
            EXPECT_TRUE(g.view->rect().contains(inView)) << name << " at step " << rawValue(step);
        }
        // The column, with the room its shadows take, stays between the bars and left of the stage.
        const QWidget* column = g.find("guideColumnScroll");
        // The column's geometry, shadow room included, ends left of the stage and inside the band.
        EXPECT_LE(column->geometry().right(), g.view->stagePanelRect().left());
        EXPECT_GE(column->geometry().top(), 56);
        EXPECT_LE(column->geometry().bottom(), 680 - 72);
    }
}

// The Developer Mode step never hides an instruction's detail: every row is as tall as in a window with room to
// spare. At the default size the whole column is in sight; in the smallest window it scrolls under the slim
// indicator, and each row, detail and all, can be scrolled into view.
TEST(Guide, DeveloperStepShowsEveryDetail)
{
    // The developer step with Developer Mode off and a USB phone, so every instruction row and the
    // reveal controls show.
    const auto developerStep = [](GuideHarness& g) {
        g.core.engine->developer = false;
        g.poll({iPhone(QStringLiteral("UDID-1"), usb)});
        goTo(g, OnboardingStep::developer);
    };
    for (const QSize size : {QSize(1220, 780), QSize(960, 680)}) {
        QList<int> roomyHeights;
        {
            // A 1400-high window at the same width measures each row's natural height, free of any
            // squeeze.
            GuideHarness roomy(QSize(size.width(), 1400));
            developerStep(roomy);
            for (int row = 0; row < 4; ++row) {
                roomyHeights.append(roomy.find(QStringLiteral("instruction.%1").arg(row))->height());
            }
        }
        GuideHarness g(size);
        developerStep(g);
        ASSERT_TRUE(g.showing("revealDeveloperButton"));
        auto* scroll = g.find<QScrollArea>("guideColumnScroll");
        // Only the smallest window needs scrolling; there the scroll bar must also be visible.
        const bool scrolls = size == QSize(960, 680);
        EXPECT_EQ(scroll->verticalScrollBar()->maximum() > 0, scrolls) << size.width();
        EXPECT_EQ(scroll->verticalScrollBar()->isVisible(), scrolls) << size.width();
        const QRect middle(0, 56, size.width(), size.height() - 56 - 72);
        for (const char* name : {"guideTitle", "guideDescription", "instruction.0", "instruction.1", "instruction.2",
                                 "instruction.3", "guideStatusPill", "revealDeveloperButton", "revealCaption"}) {
            QWidget* w = g.find(QString::fromLatin1(name));
            ASSERT_NE(w, nullptr) << name;
            // Each widget is scrolled into view with no margin. It is then checked that it lies
            // whole inside the band and the viewport.
            scroll->ensureWidgetVisible(w, 0, 0);
            g.settle();
            const QRect viewport(scroll->viewport()->mapTo(g.view, QPoint()), scroll->viewport()->size());
            const QRect inView(w->mapTo(g.view, QPoint()), w->size());
            EXPECT_TRUE(middle.contains(inView)) << name << " at " << size.width();
            EXPECT_TRUE(viewport.contains(inView)) << name << " at " << size.width();
        }
        // Rows keep their natural heights; the column scrolls instead of shrinking them.
        for (int row = 0; row < 4; ++row) {
            EXPECT_EQ(g.find(QStringLiteral("instruction.%1").arg(row))->height(), roomyHeights[row])
                << "row " << row << " at " << size.width();
        }
        // Choosing another row changes no row's height: the list stays put.
        const int top = g.find("instruction.3")->y();
        g.button("instruction.2")->click();
        g.settle();
        EXPECT_EQ(g.find("instruction.3")->y(), top);
    }
}

TEST(Guide, PrimaryButtonReadsTextThenSymbol)
{
    GuideHarness g;
    // Every step's primary symbol sits after its text: a checkmark on ready, an arrow everywhere
    // else.
    for (const OnboardingStep step : allOnboardingSteps()) {
        goTo(g, step);
        const auto* primary = g.find<HoverableButton>("primaryButton");
        ASSERT_TRUE(primary->symbol().has_value());
        EXPECT_TRUE(primary->symbolTrailing()) << rawValue(step);
        EXPECT_EQ(primary->symbol()->name(),
                  step == OnboardingStep::ready ? QStringLiteral("checkmark") : QStringLiteral("arrow.right"));
    }
}

TEST(Guide, TopBarAndFooterTextsTakeTheirOwnSizes)
{
    GuideHarness g;
    const auto* skip = g.find<QuietTextButton>("skipSetupButton");
    const auto* help = g.find<QuietTextButton>("helpButton");
    for (const QuietTextButton* button : {skip, help}) {
        // Skip and help use the 12.5 medium brand font for their titles.
        EXPECT_EQ(button->titleFont().pointSizeF(), brandFont(12.5, QFont::Medium).pointSizeF());
        EXPECT_EQ(button->titleFont().weight(), QFont::Medium);
    }
    // "Need help?": the 13 symbol, 6 apart from its text.
    EXPECT_EQ(help->sizeHint().width(),
              int(std::ceil(13 + 6 + QFontMetricsF(brandFont(12.5, QFont::Medium)).horizontalAdvance("Need help?"))));
    // The logo: 16 of inset, the 68 of empty room and the row's 16 of spacing before it.
    EXPECT_EQ(g.find("guideBrand")->mapTo(g.view, QPoint()).x(), 16 + 68 + 16);
    // The mark is laid out in its 26 × 26 box (its shadow takes no room), the name 9 after it, both centred.
    EXPECT_EQ(g.find("guideBrand")->size(), QSize(26, 26));
    // Centred in the 56-high bar: (56 − 26) / 2 = 15.
    EXPECT_EQ(g.find("guideBrand")->mapTo(g.view, QPoint()).y(), (56 - 26) / 2);
    // The name starts at 100 + 26 + 9 = 135.
    EXPECT_EQ(g.find("guideBrandName")->mapTo(g.view, QPoint()).x(), 16 + 68 + 16 + 26 + 9);
    // "Skip setup" ends 8 before the bar's 16 of inset.
    EXPECT_EQ(skip->mapTo(g.view, QPoint(skip->width(), 0)).x(), g.view->width() - 16 - 8);
}

TEST(Guide, ReadyCardWrapsALongPhoneName)
{
    GuideHarness g;
    goTo(g, OnboardingStep::ready);
    g.poll({iPhone(QStringLiteral("UDID-1"), usb)});
    auto* card = g.find<ReadySummaryCard>("readySummary");
    ASSERT_NE(card, nullptr);
    // The card's width stays fixed, so only its height can absorb the longer name.
    const int width = card->width();
    const int shortHeight = card->heightForWidth(width);
    std::optional<ConnectedPhone> phone = g.model->devicePoll().phone();
    ASSERT_TRUE(phone.has_value());
    phone->name = QStringLiteral("Ada Lovelace's analytical engine companion phone");
    // The poll's phone is republished with a long name; the first row joins it with the model.
    AppModelProbe::setPhone(*g.model, phone);
    g.settle();
    ASSERT_EQ(card->rows().at(0).value,
              QStringLiteral("Ada Lovelace's analytical engine companion phone (iPhone 16 Pro)"));
    // The name takes a second line: nothing of it is cut.
    EXPECT_GT(card->heightForWidth(width), shortHeight);
    // The card takes exactly the height it asks for at its width, so the second line is not
    // clipped.
    EXPECT_EQ(card->height(), card->heightForWidth(card->width()));
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        // Screenshots of the long-name card in both schemes are saved for inspection only; nothing
        // here checks them.
        uitest::useScheme(g.window.get(), scheme);
        g.settle();
        g.screenshot(shotName(QStringLiteral("5-ready-long-name"), QSize(1220, 780), scheme));
    }
}

} // namespace

namespace {

TEST(Guide, AnimatesOnlyWhenAnimationsAreOn)
{
    GuideHarness g;
    // The stepped clock drives animations by hand, and the static switch is turned on for this
    // test only.
    testsupport::SteppedAnimationClock clock;
    MotionSwitch::setAnimationsEnabled(true);
    g.button("primaryButton")->click(); // welcome → connect, cross-faded
    // At 0 ms the step has already changed, and a cross-fade widget exists over the guide.
    clock.advanceBy(std::chrono::milliseconds(0));
    EXPECT_EQ(g.model->phoneSetup().onboardingStep(), OnboardingStep::connect);
    EXPECT_NE(g.find("guideCrossFade"), nullptr);
    // 200 ms is enough for the cross-fade to finish and remove itself.
    clock.advanceBy(std::chrono::milliseconds(200));
    g.settle();
    EXPECT_EQ(g.find("guideCrossFade"), nullptr);

    // A change from elsewhere redraws at once.
    g.model->phoneSetup().setOnboardingStep(OnboardingStep::trust);
    clock.advanceBy(std::chrono::milliseconds(0));
    EXPECT_EQ(g.find("guideCrossFade"), nullptr);
    EXPECT_TRUE(g.showing("trustVisual"));
    // The switch is static, so it is turned back off to keep later tests unanimated.
    MotionSwitch::setAnimationsEnabled(false);
}

} // namespace

namespace {

// Choosing another instruction row moves the selected row's shadow: what the repaints of its fade leave on
// screen is what a full repaint draws, the shadow around the rows' block included.
// The column paints its cards' shadows inside itself: the room around its content must hold them on every step and
// at the smallest window, or a shadow would end in a hard edge.
TEST(Guide, CardShadowsStayInsideTheColumn)
{
    // Each window size is combined with each step that shows cards.
    for (const QSize size : {QSize(1220, 780), QSize(960, 680)}) {
        for (const OnboardingStep step : {OnboardingStep::trust, OnboardingStep::developer, OnboardingStep::ready}) {
            GuideHarness g(size);
            // Developer Mode off keeps the developer step's rows. For ready, it is switched on and
            // polled again so the phase reaches ready and the summary card shows.
            g.core.engine->developer = false;
            g.poll({iPhone(QStringLiteral("UDID-1"), usb)});
            goTo(g, step);
            if (step == OnboardingStep::ready) {
                g.core.engine->developer = true;
                g.poll({iPhone(QStringLiteral("UDID-1"), usb)});
            }
            QWidget* column = g.find(QStringLiteral("guideColumn"));
            ASSERT_NE(column, nullptr);
            // A card's rect in column coordinates, grown by its elevation's reach, must fit inside
            // the column's rect.
            const auto expectInside = [&](const QWidget* card, const style::ElevationSpec& elevation) {
                const QRect onColumn(card->mapTo(column, QPoint()), card->size());
                EXPECT_TRUE(column->rect().contains(onColumn.marginsAdded(elevation.reach())))
                    << card->objectName().toStdString() << " at " << size.width() << " on step " << rawValue(step);
            };
            int cards = 0;
            // Every instruction row is measured with the selected row's elevation.
            for (const InstructionRow* row : column->findChildren<InstructionRow*>()) {
                expectInside(row, style::Elevation::guideRowSelected);
                ++cards;
            }
            // Summary cards count only while visible; hidden ones draw no shadow.
            for (const ReadySummaryCard* card : column->findChildren<ReadySummaryCard*>()) {
                if (card->isVisible()) {
                    expectInside(card, style::Elevation::card);
                    ++cards;
                }
            }
            // Each step must have had at least one card checked.
            EXPECT_GT(cards, 0) << "step " << rawValue(step);
        }
    }
}

TEST(Guide, RowSelectionLeavesNoShadowBehind)
{
    for (const auto& [step, size] :
         {std::pair{OnboardingStep::trust, QSize(1220, 780)}, std::pair{OnboardingStep::developer, QSize(960, 680)}}) {
        GuideHarness g(size);
        // Setting both engine faults before the poll gives the trust step its untrusted phone and
        // the developer step its Developer Mode off.
        g.core.engine->nameError = EngineError::failed(QStringLiteral("Please pair the phone"));
        g.core.engine->developer = false;
        g.poll({iPhone(QStringLiteral("UDID-1"), usb)});
        goTo(g, step);
        // Pending work is drained first, so only the selection's own repaints follow.
        ASSERT_TRUE(testsupport::drainUntilIdle());
        testsupport::SteppedAnimationClock clock;
        MotionSwitch::setAnimationsEnabled(true);
        g.button(QStringLiteral("instruction.1"))->click();
        // 20 frames of 20 ms, 400 ms in all, carry the selection's fade to its end.
        for (int frame = 0; frame < 20; ++frame) {
            clock.advanceBy(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(testsupport::drainUntilIdle());
        MotionSwitch::setAnimationsEnabled(false);
        ASSERT_TRUE(testsupport::drainUntilIdle());
        ASSERT_TRUE(g.find<InstructionRow>(QStringLiteral("instruction.1"))->isSelected());
        // The backing store must be an image so that what the incremental repaints left can be
        // read back.
        QPaintDevice* store = g.window->backingStore()->paintDevice();
        ASSERT_EQ(store->devType(), QInternal::Image);
        const QImage onScreen = static_cast<QImage*>(store)->convertToFormat(QImage::Format_RGB32);
        // grab paints the whole window afresh; a pixel that differs between the two images is a
        // repaint the fade missed.
        const QImage full = g.window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(onScreen.size(), full.size());
        // The left column, where the rows and their shadows are (the phone stage beside it changes screen).
        QWidget* column = g.find(QStringLiteral("guideColumn"));
        ASSERT_NE(column, nullptr);
        // Only the column is compared, clipped to the window, because the stage beside it changes
        // screen.
        const QRect area = QRect(column->mapTo(g.window.get(), QPoint()), column->size()).intersected(g.window->rect());
        int different = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                different += onScreen.pixel(x, y) == full.pixel(x, y) ? 0 : 1;
            }
        }
        EXPECT_EQ(different, 0) << "step " << rawValue(step);
    }
}

// A chip click, Back or the primary button restyles the chips and connectors along the step's ease-out (0.16 s
// for a chip, 0.18 s for Back and forward); a change from elsewhere restyles them at once.
TEST(Guide, ChipsRestyleAlongTheStepChangeTheUserStarts)
{
    GuideHarness g;
    testsupport::SteppedAnimationClock clock;
    MotionSwitch::setAnimationsEnabled(true);
    auto* welcome = g.find<StepChip>("stepChip.0");
    auto* connect = g.find<StepChip>("stepChip.1");
    auto* connector = g.find<StepConnector>("stepConnector.0");
    // The connect chip's width while it is not current, before it takes its title.
    const int restingWidth = connect->width();

    g.button("primaryButton")->click(); // welcome → connect
    // At 0 ms the done and current flags switch at once; only the amounts animate.
    clock.advanceBy(std::chrono::milliseconds(0));
    EXPECT_TRUE(welcome->isDone());
    EXPECT_TRUE(connect->isCurrent());
    // 90 ms into the change every amount lies strictly between 0 and 1.
    clock.advanceBy(std::chrono::milliseconds(90));
    for (const qreal amount :
         {welcome->doneAmount(), 1 - welcome->currentAmount(), connect->currentAmount(), connector->doneAmount()}) {
        EXPECT_GT(amount, 0);
        EXPECT_LT(amount, 1);
    }
    EXPECT_GT(connect->width(), restingWidth); // the title comes in as the chip widens
    // After a further 200 ms the curves have ended and the connect chip sits at its hint width.
    clock.advanceBy(std::chrono::milliseconds(200));
    EXPECT_EQ(welcome->doneAmount(), 1);
    EXPECT_EQ(welcome->currentAmount(), 0);
    EXPECT_EQ(connect->currentAmount(), 1);
    EXPECT_EQ(connector->doneAmount(), 1);
    EXPECT_EQ(connect->width(), connect->sizeHint().width());

    // A chip click: the same, along its own curve.
    g.button("stepChip.3")->click();
    clock.advanceBy(std::chrono::milliseconds(80));
    auto* developer = g.find<StepChip>("stepChip.3");
    EXPECT_GT(developer->currentAmount(), 0);
    EXPECT_LT(developer->currentAmount(), 1);
    clock.advanceBy(std::chrono::milliseconds(200));
    EXPECT_EQ(developer->currentAmount(), 1);

    // Back, too.
    g.button("backButton")->click();
    clock.advanceBy(std::chrono::milliseconds(90));
    auto* trust = g.find<StepChip>("stepChip.2");
    EXPECT_GT(trust->currentAmount(), 0);
    EXPECT_LT(trust->currentAmount(), 1);
    clock.advanceBy(std::chrono::milliseconds(200));

    // The model's own change shows at once.
    g.model->phoneSetup().setOnboardingStep(OnboardingStep::welcome);
    clock.advanceBy(std::chrono::milliseconds(0));
    EXPECT_EQ(welcome->currentAmount(), 1);
    EXPECT_EQ(welcome->doneAmount(), 0);
    EXPECT_EQ(trust->currentAmount(), 0);
    EXPECT_EQ(connector->doneAmount(), 0);
    MotionSwitch::setAnimationsEnabled(false);
}

// Tab reads the guide as it is laid out: the top bar, then the step's own content (its column and its stage, built
// anew for each step), then the footer.
TEST(Guide, TabReadsTheTopBarThenTheStepThenTheFooter)
{
    GuideHarness g;
    // The window must be active for keyboard focus and Tab to work.
    g.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(g.window.get()));
    // Moving through connect to trust rebuilds the step content, so the order is checked on
    // freshly built widgets.
    goTo(g, OnboardingStep::connect);
    goTo(g, OnboardingStep::trust);
    const auto* topBar = g.view->findChild<GuideTopBar*>();
    const auto* footer = g.view->findChild<GuideFooter*>();
    ASSERT_TRUE(topBar && footer);
    // Tags each stop: 0 for the top bar, 2 for the footer and 1 for anything else, the step's
    // content.
    const auto partOf = [&](const QWidget* stop) {
        return topBar->isAncestorOf(stop) ? 0 : footer->isAncestorOf(stop) ? 2 : 1;
    };

    ASSERT_TRUE(focusFirstStop(g.view, Qt::TabFocusReason));
    QWidget* first = QApplication::focusWidget();
    ASSERT_NE(first, nullptr);
    QList<int> parts;
    QStringList names;
    // Tabs through at most 40 stops and stops early when focus wraps back to the first.
    for (QWidget* stop = first; names.size() < 40;) {
        parts.append(partOf(stop));
        names.append(stop->objectName());
        QTest::keyClick(stop, Qt::Key_Tab);
        stop = QApplication::focusWidget();
        ASSERT_NE(stop, nullptr);
        if (stop == first) {
            break;
        }
    }
    const std::string order = names.join(QStringLiteral(", ")).toStdString();
    // A sorted tag list means every top-bar stop comes before all step content, and all of it
    // before the footer.
    EXPECT_TRUE(std::is_sorted(parts.cbegin(), parts.cend())) << order;
    EXPECT_TRUE(parts.contains(0) && parts.contains(2)) << order;
    // Trust's first two instruction rows must be among the stops.
    for (const QString& content : {QStringLiteral("instruction.0"), QStringLiteral("instruction.1")}) {
        EXPECT_TRUE(names.contains(content)) << order;
    }
}

// The guide shows whole at once, at start-up and when opened again; only its finish fades.
TEST(Guide, AppearsAtOnce)
{
    GuideHarness g;
    testsupport::SteppedAnimationClock clock;
    MotionSwitch::setAnimationsEnabled(true);
    QWidget window;
    window.resize(1220, 780);
    // A second guide over the same model, in its own window, created while animations are on.
    auto* guide = new OnboardingView(*g.model, &window);
    window.show();
    clock.advanceBy(std::chrono::milliseconds(0));
    EXPECT_TRUE(guide->isVisible());
    // No graphics effect on the guide means it was not faded in.
    EXPECT_EQ(guide->graphicsEffect(), nullptr);

    // Skip hides it. Setting showOnboarding on the model shows it again, also without a graphics
    // effect.
    guide->findChild<QAbstractButton*>(QStringLiteral("skipSetupButton"))->click();
    clock.advanceBy(std::chrono::milliseconds(0));
    ASSERT_FALSE(guide->isVisible());
    g.model->phoneSetup().setShowOnboarding(true);
    clock.advanceBy(std::chrono::milliseconds(0));
    EXPECT_TRUE(guide->isVisible());
    EXPECT_EQ(guide->graphicsEffect(), nullptr);
    MotionSwitch::setAnimationsEnabled(false);
}

} // namespace
