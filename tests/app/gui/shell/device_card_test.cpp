// The phone card on a real model: every phase in both forms (with screenshots), the collapsed click and the
// phone switch menu.
#include "app/gui/kit/typography.h"
#include "app/gui/shell/device_card.h"
#include "tests/app/core/appmodel/support/app_model_probe.h"

#include "core_harness.h"
#include "ui_test_support.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace coretest;
using namespace quillo::uitest;

namespace {

// Builds a DeviceCard from the model's device poll, session record and preferences. It can start
// collapsed or expanded, and build() has to create the model first.
struct CardRig : CoreHarness {
    explicit CardRig(bool collapsed = false)
    {
        build();
        card =
            std::make_unique<DeviceCard>(model->devicePoll(), model->sessionRecord(), model->preferences(), collapsed);
    }

    // Runs one pass of pending events so the card has applied a model change before the checks
    // read it.
    void settleView() { QCoreApplication::processEvents(); }

    AnimationsOff still;
    std::unique_ptr<DeviceCard> card;
};

// A ready iOS phone from the harness. Its unchanged name is what the collapsed tooltip test
// expects for a name with no markup.
ConnectedPhone adaPhone()
{
    return coretest::readyPhone(DevicePlatform::ios);
}

} // namespace

TEST(DeviceCard, EveryPhaseInBothFormsAndSchemes)
{
    // The phone flag decides whether setPhone gets this phone or nullopt, so the card's texts are
    // checked both with and without phone details.
    const struct {
        const char* name;
        DevicePhase phase;
        bool phone;
    } phases[] = {
        {"unsupported", DevicePhase::unsupported(QStringLiteral("16.7")), true},
        {"unavailable", DevicePhase::unavailable(QStringLiteral("Broken pipe")), true},
        {"engine-missing", DevicePhase::engineMissing(), false},
        {"scanning", DevicePhase::scanning(), false},
        {"no-device", DevicePhase::noDevice(), false},
        {"usb-required", DevicePhase::usbRequired(), true},
        {"connecting", DevicePhase::connecting(), false},
        {"reconnecting", DevicePhase::reconnecting(), true},
        {"needs-trust", DevicePhase::needsTrust(), false},
        {"needs-unlock", DevicePhase::needsUnlock(), true},
        {"needs-developer-mode", DevicePhase::needsDeveloperMode(), true},
        {"needs-android-companion", DevicePhase::needsAndroidCompanion(), true},
        {"needs-android-mock-permission", DevicePhase::needsAndroidMockPermission(), true},
        {"ready", DevicePhase::ready(), true},
    };
    // Two schemes times two forms times fourteen phases gives 56 screenshots. Each scheme and form
    // pair gets a fresh rig.
    for (const auto& [scheme, schemeName] : {std::pair{ColorScheme::light, "light"}, {ColorScheme::dark, "dark"}}) {
        for (const bool collapsed : {false, true}) {
            CardRig rig(collapsed);
            for (const auto& entry : phases) {
                // The phone is set before the phase, so deviceCardTexts below sees the same phone
                // the card reacts to.
                AppModelProbe::setPhone(*rig.model,
                                        entry.phone ? std::optional<ConnectedPhone>(adaPhone()) : std::nullopt);
                AppModelProbe::setPhase(*rig.model, entry.phase);
                rig.settleView();
                // The expected texts come from the same function with the same inputs. The test
                // therefore checks that the card shows what deviceCardTexts computes, not fixed
                // strings.
                const DeviceCardTexts expected = deviceCardTexts(entry.phase, rig.model->devicePoll().phone());
                EXPECT_EQ(rig.card->texts().title, expected.title);
                EXPECT_EQ(rig.card->collapsedTile()->toolTip(), expected.tooltip);
                // isVisibleTo the card is used because the card itself is never shown on screen
                // here. The tile must be visible only in the collapsed form.
                EXPECT_EQ(rig.card->collapsedTile()->isVisibleTo(rig.card.get()), collapsed);
                auto stage =
                    quillo::uitest::stage(rig.card.get(), scheme, collapsed ? 64 : 218, 0, BrandColor::sidebar);
                saveScreenshot(
                    stage.get(), QStringLiteral("window"),
                    QStringLiteral("card-%1-%2-%3")
                        .arg(QString::fromLatin1(entry.name), collapsed ? "collapsed" : "expanded", schemeName));
                // A new stage is made for each phase and destroyed at the end of the loop body.
                // Detaching the card keeps that destruction from deleting the card the rig owns.
                rig.card->setParent(nullptr);
            }
        }
    }
}

// The instruction is read in full: the detail line keeps one line and shrinks (not below 9.5) before it elides,
// for every instruction the card can show, the longest included.
TEST(DeviceCard, TheDetailLineShrinksToShowTheWholeInstruction)
{
    // This list has the first table's phases without connecting and ready. Here needs-trust has a
    // phone attached.
    const struct {
        DevicePhase phase;
        bool phone;
    } phases[] = {
        {DevicePhase::unsupported(QStringLiteral("16.7")), true},
        {DevicePhase::unavailable(QStringLiteral("Broken pipe")), true},
        {DevicePhase::engineMissing(), false},
        {DevicePhase::scanning(), false},
        {DevicePhase::noDevice(), false},
        {DevicePhase::usbRequired(), true},
        {DevicePhase::reconnecting(), true},
        {DevicePhase::needsTrust(), true},
        {DevicePhase::needsUnlock(), true},
        {DevicePhase::needsDeveloperMode(), true},
        {DevicePhase::needsAndroidCompanion(), true},
        {DevicePhase::needsAndroidMockPermission(), true},
    };
    CardRig rig(false);
    for (const auto& entry : phases) {
        AppModelProbe::setPhone(*rig.model, entry.phone ? std::optional<ConnectedPhone>(adaPhone()) : std::nullopt);
        AppModelProbe::setPhase(*rig.model, entry.phase);
        rig.settleView();
        const QString detail = rig.card->texts().detail;
        SCOPED_TRACE(detail.toStdString());
        // The shown detail equals the full detail only when it was not elided at the expanded
        // width of 218.
        EXPECT_EQ(rig.card->shownDetail(218), detail);
        EXPECT_GE(rig.card->shownDetailSize(218), 9.5);
        EXPECT_LE(rig.card->shownDetailSize(218), 11);
    }
    // The two longest need the smaller sizes; a short one keeps 11.
    AppModelProbe::setPhase(*rig.model, DevicePhase::needsTrust());
    rig.settleView();
    EXPECT_LT(rig.card->shownDetailSize(218), 11);
    AppModelProbe::setPhase(*rig.model, DevicePhase::needsUnlock());
    rig.settleView();
    EXPECT_EQ(rig.card->shownDetailSize(218), 11);
}

TEST(DeviceCard, CollapsedClickExpandsTheSidebarAndSavesIt)
{
    // The card is built collapsed and the preference also says collapsed, so the click must change
    // a stored true to false.
    CardRig rig(true);
    AppModelProbe::setSidebarCollapsed(*rig.model, true);
    AppModelProbe::setPhase(*rig.model, DevicePhase::scanning());
    rig.settleView();
    EXPECT_EQ(rig.card->collapsedTile()->toolTip(), QStringLiteral("Connecting… — Scanning USB"));
    rig.card->collapsedTile()->click();
    EXPECT_FALSE(rig.model->preferences().sidebarCollapsed());
    // A new Store read from the rig's folder shows that the change was written out, not only held
    // by the model.
    EXPECT_FALSE(Store(rig.folder.path()).sidebarCollapsed);
}

TEST(DeviceCard, SwitchMenuWithTwoUsbIPhonesUntilASessionStarts)
{
    // Two USB iPhones give a two-item switch menu that marks the current phone. Picking the other
    // item switches to it. Once a session is live, the menu is empty and the switch button is
    // hidden.
    CardRig rig;
    rig.showReadyPhone();
    AppModelProbe::setAvailableDevices(*rig.model,
                                       {iPhone(QStringLiteral("UDID-1")), iPhone(QStringLiteral("UDID-2"))});
    rig.settleView();
    ASSERT_EQ(rig.card->phoneMenu().size(), 2);
    EXPECT_TRUE(rig.card->switchButton()->isVisibleTo(rig.card.get()));
    // Built with no parent, so the unique_ptr here is the menu's only owner.
    std::unique_ptr<QMenu> menu(rig.card->buildPhoneMenu(nullptr));
    ASSERT_EQ(menu->actions().size(), 2);
    // Only the current phone carries a checkmark, after its title; no item is a check box.
    for (const QAction* action : menu->actions()) {
        EXPECT_FALSE(action->isCheckable());
    }
    // The current phone comes first, with a tab and a check mark after its title. Both phones have
    // the same title, so only the mark tells them apart.
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("iPhone 16 Pro (iOS 18.2)\t\u2713"));
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("iPhone 16 Pro (iOS 18.2)"));
    // Popped up so the menu is on screen for the screenshot; the event pass lets it lay out and
    // paint.
    menu->popup(QPoint(0, 0));
    QCoreApplication::processEvents();
    saveScreenshot(menu.get(), QStringLiteral("window"), QStringLiteral("card-phone-menu-light"));
    menu->hide();
    auto stage = quillo::uitest::stage(rig.card.get(), ColorScheme::light, 218, 0, BrandColor::sidebar);
    saveScreenshot(stage.get(), QStringLiteral("window"), QStringLiteral("card-switch-device-light"));
    rig.card->setParent(nullptr);

    // The engine's device list gets both phones, so the model's next poll can find UDID-2 after
    // the switch.
    rig.engine->devices = {iPhone(QStringLiteral("UDID-1")), iPhone(QStringLiteral("UDID-2"))};
    menu->actions()[1]->trigger();
    EXPECT_TRUE(settle([&] {
        return rig.model->devicePoll().phone() && rig.model->devicePoll().phone()->udid == QStringLiteral("UDID-2");
    }));

    rig.showReadyPhone();
    // Starting a session at a place is what empties the menu and hides the switch button.
    rig.goLive(rig.place(QStringLiteral("Tower"), 48.85, 2.29));
    rig.settleView();
    EXPECT_TRUE(rig.card->phoneMenu().isEmpty());
    EXPECT_FALSE(rig.card->switchButton()->isVisibleTo(rig.card.get()));
}

// A name containing HTML tags must be escaped in the collapsed tooltip, so that rich-text display
// shows the tags literally.
TEST(DeviceCard, ThePhoneNameInTheCollapsedTooltipIsNotMarkup)
{
    CardRig rig(true);
    ConnectedPhone phone = adaPhone();
    phone.name = QStringLiteral("<b>Bold</b>");
    AppModelProbe::setPhone(*rig.model, phone);
    AppModelProbe::setPhase(*rig.model, DevicePhase::needsUnlock());
    rig.settleView();
    const QString tip = rig.card->collapsedTile()->toolTip();
    // Shown as rich text it reads exactly as the name is written.
    QTextDocument shown;
    // If the name were not escaped, parsing the tooltip as HTML would drop the tags and the plain
    // text would read "Bold — Unlock phone".
    shown.setHtml(tip);
    EXPECT_EQ(shown.toPlainText(), QStringLiteral("<b>Bold</b> — Unlock phone"));
    // A name without anything that looks like markup keeps its tooltip as it is.
    AppModelProbe::setPhone(*rig.model, adaPhone());
    rig.settleView();
    // A name with no markup characters is compared as a plain string, so the tooltip must not be
    // escaped in that case.
    EXPECT_EQ(rig.card->collapsedTile()->toolTip(), QStringLiteral("Ada's iPhone — Unlock phone"));
}

// The collapsed card is 56 square: 8 of inset, a 40 square, and 8 more, since 8 + 40 + 8 = 56 on
// each axis.
TEST(DeviceCard, CollapsedSquareSitsEightFromTheCardsEdgesWithTheDotOffItsCorner)
{
    CardRig rig(true);
    rig.showReadyPhone();
    rig.settleView();
    EXPECT_EQ(rig.card->sizeHint(), QSize(56, 56));
    rig.card->resize(rig.card->sizeHint());
    rig.card->show();
    // collapsedTileShape gives the square and dot in the tile's own coordinates. Adding the tile's
    // position puts the square in card coordinates.
    const auto [square, dot] = collapsedTileShape();
    const QRectF placed = square.translated(rig.card->collapsedTile()->pos());
    EXPECT_EQ(placed, QRectF(8, 8, 40, 40));
    // The dot's top-trailing corner is the square's, moved 2 right and 2 up.
    EXPECT_EQ(dot.size(), QSizeF(8, 8));
    // With the square's right edge at x, the 8-wide dot spans x − 6 to x + 2, and its top sits 2
    // above the square's top. It overhangs the corner by 2 on both sides.
    EXPECT_EQ(dot.topRight(), square.topRight() + QPointF(2, -2));
    // The dot is drawn there, in the status colour.
    QImage image(rig.card->collapsedTile()->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    rig.card->collapsedTile()->render(&image);
    EXPECT_EQ(image.pixelColor(dot.center().toPoint()).rgb(),
              statusColorValue(StatusColor::success, rig.card.get()).rgb());
}

TEST(DeviceCard, TheStatusDotIsCentredOnATwoLineTitle)
{
    CardRig rig;
    rig.showReadyPhone();
    ConnectedPhone phone = adaPhone();
    phone.name = QStringLiteral("Ada Lovelace's second iPhone for testing");
    AppModelProbe::setPhone(*rig.model, phone);
    rig.settleView();
    const QRectF title = rig.card->titleRect(218);
    // Taller than 1.5 lines of the 12.5 DemiBold font proves that the long name wrapped onto a
    // second line.
    ASSERT_GT(title.height(), QFontMetricsF(brandFont(12.5, QFont::DemiBold)).height() * 1.5);
    // The dot's vertical centre must be within 0.01 of the wrapped title's centre, so it is
    // centred on both lines and not only the first.
    EXPECT_NEAR(rig.card->statusDotRect(218).center().y(), title.center().y(), 0.01);
    auto stage = quillo::uitest::stage(rig.card.get(), ColorScheme::light, 218, 0, BrandColor::sidebar);
    saveScreenshot(stage.get(), QStringLiteral("window"), QStringLiteral("card-two-line-title-light"));
    rig.card->setParent(nullptr);
}
