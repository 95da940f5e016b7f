// The phone card on a real model: every phase in both forms (with screenshots), the collapsed click and the
// phone switch menu.
#include "app/shell/device_card.h"

#include "core_harness.h"
#include "ui_test_support.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

using namespace coretest;
using namespace quillo::uitest;

namespace {

// Builds the model before making the card, because the card is constructed on *model and needs it
// to exist.
struct CardRig : CoreHarness {
    explicit CardRig(bool collapsed = false)
    {
        build();
        card = std::make_unique<DeviceCard>(*model, collapsed);
    }

    // Runs one pass of pending events, so refreshes queued by a model change reach the card before
    // the test reads it.
    void settleView() { QCoreApplication::processEvents(); }

    // Declared before card, so it is constructed before the card and destroyed after it, since
    // members go in declaration order.
    AnimationsOff still;
    std::unique_ptr<DeviceCard> card;
};

// A fixed USB iOS phone with UDID-1, used for every phase whose entry asks for a connected phone.
ConnectedPhone adaPhone()
{
    return ConnectedPhone{QStringLiteral("UDID-1"),
                          QStringLiteral("Ada's iPhone"),
                          QStringLiteral("iPhone17,1"),
                          QStringLiteral("iPhone 16 Pro"),
                          QStringLiteral("18.2"),
                          {QStringLiteral("USB")},
                          true,
                          DevicePlatform::ios};
}

} // namespace

// Covers 2 schemes × 2 forms × 14 phases, which gives 56 checks and 56 screenshots; the card's
// title and tooltip must match deviceCardTexts for the same phase and phone.
TEST(DeviceCard, EveryPhaseInBothFormsAndSchemes)
{
    const struct {
        const char* name;
        DevicePhase phase;
        // When false, the model's phone is set to nullopt, so the phase is shown with no phone.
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
    for (const auto& [scheme, schemeName] : {std::pair{ColorScheme::light, "light"}, {ColorScheme::dark, "dark"}}) {
        for (const bool collapsed : {false, true}) {
            // One rig serves each scheme and form, and the 14 phases run in order on the same
            // card, so each step also checks the card moves away from the previous phase.
            CardRig rig(collapsed);
            for (const auto& entry : phases) {
                AppModelProbe::setPhone(*rig.model,
                                        entry.phone ? std::optional<ConnectedPhone>(adaPhone()) : std::nullopt);
                AppModelProbe::setPhase(*rig.model, entry.phase);
                rig.settleView();
                // Reads the phone back from the model, so the expected texts use exactly what the
                // card sees.
                const DeviceCardTexts expected = deviceCardTexts(entry.phase, rig.model->phone());
                EXPECT_EQ(rig.card->texts().title, expected.title);
                EXPECT_EQ(rig.card->collapsedTile()->toolTip(), expected.tooltip);
                // The tile counts as visible only in the collapsed form.
                EXPECT_EQ(rig.card->collapsedTile()->isVisibleTo(rig.card.get()), collapsed);
                auto stage =
                    quillo::uitest::stage(rig.card.get(), scheme, collapsed ? 64 : 218, 0, BrandColor::sidebar);
                saveScreenshot(
                    stage.get(), QStringLiteral("window"),
                    QStringLiteral("card-%1-%2-%3")
                        .arg(QString::fromLatin1(entry.name), collapsed ? "collapsed" : "expanded", schemeName));
                // Detaches the card from the stage before the stage goes out of scope, so only the
                // rig's unique_ptr owns it and it can be staged again for the next phase.
                rig.card->setParent(nullptr);
            }
        }
    }
}

TEST(DeviceCard, CollapsedClickExpandsTheSidebarAndSavesIt)
{
    // Both the card's form and the model's sidebar flag start collapsed, so the click has
    // something to undo.
    CardRig rig(true);
    AppModelProbe::setSidebarCollapsed(*rig.model, true);
    AppModelProbe::setPhase(*rig.model, DevicePhase::scanning());
    rig.settleView();
    EXPECT_EQ(rig.card->collapsedTile()->toolTip(), QStringLiteral("Connecting… — Scanning USB"));
    rig.card->collapsedTile()->click();
    EXPECT_FALSE(rig.model->sidebarCollapsed());
    // A new Store on the same folder reads what was persisted, so this checks the saved value and
    // not just the model's.
    EXPECT_FALSE(Store(rig.folder.path()).sidebarCollapsed);
}

TEST(DeviceCard, SwitchMenuWithTwoUsbIPhonesUntilASessionStarts)
{
    CardRig rig;
    rig.showReadyPhone();
    AppModelProbe::setAvailableDevices(*rig.model,
                                       {iPhone(QStringLiteral("UDID-1")), iPhone(QStringLiteral("UDID-2"))});
    rig.settleView();
    // Two listed iPhones give two menu entries, and the switch button shows.
    ASSERT_EQ(rig.card->phoneMenu().size(), 2);
    EXPECT_TRUE(rig.card->switchButton()->isVisibleTo(rig.card.get()));
    std::unique_ptr<QMenu> menu(rig.card->buildPhoneMenu(nullptr));
    ASSERT_EQ(menu->actions().size(), 2);
    // The first entry, UDID-1, is the one expected to be checked.
    EXPECT_TRUE(menu->actions()[0]->isChecked());
    EXPECT_FALSE(menu->actions()[1]->isChecked());
    auto stage = quillo::uitest::stage(rig.card.get(), ColorScheme::light, 218, 0, BrandColor::sidebar);
    saveScreenshot(stage.get(), QStringLiteral("window"), QStringLiteral("card-switch-device-light"));
    rig.card->setParent(nullptr);

    // The engine must list both phones, so that triggering the second entry can connect to UDID-2.
    rig.engine->devices = {iPhone(QStringLiteral("UDID-1")), iPhone(QStringLiteral("UDID-2"))};
    menu->actions()[1]->trigger();
    // The switch completes later, so settle polls until the model's phone is UDID-2.
    EXPECT_TRUE(settle([&] { return rig.model->phone() && rig.model->phone()->udid == QStringLiteral("UDID-2"); }));

    rig.showReadyPhone();
    // Once a session is live, the menu empties and the switch button hides, even though two phones
    // are still listed.
    rig.goLive(rig.place(QStringLiteral("Tower"), 48.85, 2.29));
    rig.settleView();
    EXPECT_TRUE(rig.card->phoneMenu().isEmpty());
    EXPECT_FALSE(rig.card->switchButton()->isVisibleTo(rig.card.get()));
}
