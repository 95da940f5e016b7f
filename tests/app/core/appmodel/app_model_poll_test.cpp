// The device poll: choosing phones, adopting Android, counting missed polls and dropping on the third.
#include "support/core_harness.h"

#include "app/core/appmodel/phase_rules.h"

#include <gtest/gtest.h>

using namespace quillo;

using namespace coretest;

namespace {

const QStringList usb{QStringLiteral("USB")};
const QStringList network{QStringLiteral("Network")};

// The harness reports the device tool as unavailable, and a ready phone is shown first. One
// refresh must clear that phone and reach engineMissing without sending the engine any request. An
// empty `calls` log means even the listing was skipped.
TEST(Poll, MissingDeviceToolGivesEngineMissingWithoutAnyProcess)
{
    CoreHarness h;
    h.engine->available = false;
    AppModel& m = h.build();
    // The phone is shown after the model is built. The later `phone()` check therefore proves the
    // refresh cleared an existing record, not that one was never set.
    h.showReadyPhone();
    // `run` drives the refresh to completion, so each assertion reads the model only after the
    // whole poll step has finished.
    run(h.devices().refresh());
    EXPECT_EQ(m.devicePoll().phase(), DevicePhase::engineMissing());
    EXPECT_FALSE(m.devicePoll().phone().has_value());
    EXPECT_TRUE(h.engine->calls.isEmpty());
}

// The network phone is listed before the USB phone, yet the USB one becomes the selection. Both
// stay in `availableDevices`, so the list offered to the user is not filtered by connection.
TEST(Poll, UsbPhoneIsChosenSelectedAndIdentified)
{
    CoreHarness h;
    h.engine->devices = {iPhone(QStringLiteral("WIFI"), network), iPhone(QStringLiteral("CABLE"), usb)};
    AppModel& m = h.build();
    // The version is set only after `build`, so the expected engineVersion of "3.1" shows the
    // value is taken from the engine during the refresh.
    h.engine->loadedVersion = QStringLiteral("3.1");
    run(h.devices().refresh());
    EXPECT_EQ(m.devicePoll().selectedUDID(), std::optional<QString>(QStringLiteral("CABLE")));
    ASSERT_TRUE(m.devicePoll().phone().has_value());
    // These are the fake engine's answers to the name and Developer Mode queries, copied into the
    // phone record once the USB phone is identified.
    EXPECT_EQ(m.devicePoll().phone()->name, QStringLiteral("Ada's iPhone"));
    EXPECT_EQ(m.devicePoll().phone()->marketingName, QStringLiteral("iPhone 16 Pro"));
    EXPECT_EQ(m.devicePoll().phone()->developerMode, std::optional<bool>(true));
    EXPECT_EQ(m.devicePoll().phase(), DevicePhase::ready());
    EXPECT_EQ(m.devicePoll().availableDevices().size(), 2);
    EXPECT_EQ(m.devicePoll().engineVersion(), QStringLiteral("3.1"));
}

// Each row builds a new harness with one USB phone "U". No selection, count or technical detail
// carries over from one row to the next.
TEST(Poll, PhaseOfAFreshlyIdentifiedPhone)
{
    // `developerMode` is the fake's answer, where nullopt means no answer. `nameError` makes the
    // name query fail with that error. `expected` is the phase after a single poll.
    struct Row {
        const char* version;
        std::optional<bool> developerMode;
        std::optional<EngineError> nameError;
        DevicePhase expected;
    };
    // With Developer Mode true, false or unknown, the phase is ready, needsDeveloperMode or
    // connecting. Version "16.7.2" gives unsupported carrying that text. A failing name query
    // picks its phase from the error text: two texts give needsUnlock, "Please pair the phone"
    // gives needsTrust, and unrecognised text becomes unavailable with the raw text.
    const Row rows[] = {
        {"18.2", true, std::nullopt, DevicePhase::ready()},
        {"18.2", false, std::nullopt, DevicePhase::needsDeveloperMode()},
        {"18.2", std::nullopt, std::nullopt, DevicePhase::connecting()},
        {"16.7.2", true, std::nullopt, DevicePhase::unsupported(QStringLiteral("16.7.2"))},
        {"18.2", true, EngineError::failed(QStringLiteral("Device Locked")), DevicePhase::needsUnlock()},
        // The phase comes from the advice sentence, which asks to unlock and to tap Trust.
        {"18.2", true, EngineError::failed(QStringLiteral("UserDeniedPairing")), DevicePhase::needsUnlock()},
        {"18.2", true, EngineError::failed(QStringLiteral("Please pair the phone")), DevicePhase::needsTrust()},
        {"18.2", true, EngineError::failed(QStringLiteral("Weird")), DevicePhase::unavailable(QStringLiteral("Weird"))},
    };
    for (const Row& row : rows) {
        CoreHarness h;
        h.engine->devices = {iPhone(QStringLiteral("U"), usb, QString::fromUtf8(row.version))};
        h.engine->developer = row.developerMode;
        h.engine->nameError = row.nameError;
        AppModel& m = h.build();
        run(h.devices().refresh());
        // The failure message prints the row's version and the actual phase text, so a failing row
        // can be told apart in the loop.
        EXPECT_EQ(m.devicePoll().phase(), row.expected)
            << row.version << " " << m.devicePoll().phase().text.toStdString();
        // When the name query fails, the record falls back to the name "iPhone" and leaves
        // Developer Mode unknown. The technical detail is filled, and "devmode U" is never
        // requested in that poll.
        if (row.nameError) {
            EXPECT_EQ(m.devicePoll().phone()->name, QStringLiteral("iPhone"));
            EXPECT_FALSE(m.devicePoll().phone()->developerMode.has_value());
            EXPECT_FALSE(m.technical().isEmpty());
            EXPECT_FALSE(h.engine->calls.contains(QStringLiteral("devmode U")));
        }
    }
}

// Both phones start on USB and A, listed first, is selected. When A moves to network only, the
// poll keeps A selected and updates its connections instead of switching to B, which is still on
// USB. The phase becomes usbRequired.
TEST(Poll, SelectedPhoneMovingToWiFiKeepsThePhoneAndNeedsUsb)
{
    CoreHarness h;
    h.engine->devices = {iPhone(QStringLiteral("A"), usb), iPhone(QStringLiteral("B"), usb)};
    AppModel& m = h.build();
    run(h.devices().refresh());
    ASSERT_EQ(m.devicePoll().selectedUDID(), std::optional<QString>(QStringLiteral("A")));
    h.engine->devices = {iPhone(QStringLiteral("A"), network), iPhone(QStringLiteral("B"), usb)};
    run(h.devices().refresh());
    EXPECT_EQ(m.devicePoll().selectedUDID(), std::optional<QString>(QStringLiteral("A")));
    EXPECT_EQ(m.devicePoll().phone()->udid, QStringLiteral("A"));
    EXPECT_EQ(m.devicePoll().phone()->connections, network);
    EXPECT_EQ(m.devicePoll().phase(), DevicePhase::usbRequired());
}

// A phone reachable only over the network is still shown, and its timed-out name query falls back
// to "iPhone". Unlike the USB case above, no selection is made.
TEST(Poll, NetworkOnlyPhoneWhoseNameFailsIsShownAsIPhone)
{
    CoreHarness h;
    h.engine->devices = {iPhone(QStringLiteral("W"), network)};
    h.engine->nameError = EngineError::timedOut();
    AppModel& m = h.build();
    run(h.devices().refresh());
    EXPECT_EQ(m.devicePoll().phone()->name, QStringLiteral("iPhone"));
    EXPECT_EQ(m.devicePoll().phase(), DevicePhase::usbRequired());
    EXPECT_FALSE(m.devicePoll().selectedUDID().has_value());
}

// A phone waiting for Developer Mode is asked "devmode U" on the next poll but not asked its name
// again. Once it is ready, the following poll sends only the listing.
TEST(Poll, KnownPhoneWithDeveloperModeIsResolvedOrAskedAgain)
{
    CoreHarness h;
    h.engine->devices = {iPhone(QStringLiteral("U"), usb)};
    h.engine->developer = false;
    AppModel& m = h.build();
    run(h.devices().refresh());
    ASSERT_EQ(m.devicePoll().phase(), DevicePhase::needsDeveloperMode());
    // Waiting for Developer Mode: the phone is asked again on every poll.
    h.engine->developer = true;
    // The log is cleared so that the assertions see only the requests made by the next poll.
    h.engine->calls.clear();
    run(h.devices().refresh());
    EXPECT_EQ(m.devicePoll().phase(), DevicePhase::ready());
    EXPECT_TRUE(h.engine->calls.contains(QStringLiteral("devmode U")));
    EXPECT_FALSE(h.engine->calls.contains(QStringLiteral("name U")));
    // Ready: the next poll resolves without asking.
    h.engine->calls.clear();
    run(h.devices().refresh());
    // Exactly one request, "list", is made: a ready phone already known by its UDID gets no
    // further queries.
    EXPECT_EQ(h.engine->calls, QStringList{QStringLiteral("list")});
    EXPECT_EQ(m.devicePoll().phase(), DevicePhase::ready());
}

// The Developer Mode query fails on every poll. Polls before the threshold stay connecting with an
// empty technical detail. From the threshold on, the phase and detail come from the failure. A
// single true answer then brings the phone to ready.
TEST(Poll, ADeveloperModeThatKeepsFailingBecomesTheFailuresPhaseWithTheToolsText)
{
    // `toolText` is the engine's failure message. `expected` is the phase once the failure is
    // shown. `technical` is the exact detail the model must hold at that point.
    struct Row {
        const char* toolText;
        DevicePhase expected;
        const char* technical;
    };
    // The first text matches no advice, so it is used as both phase text and detail. "Device
    // Locked" maps to needsUnlock, and its detail is the unlock sentence, a newline, then the
    // tool's own text.
    const Row rows[] = {
        {"Developer Mode query failed", DevicePhase::unavailable(QStringLiteral("Developer Mode query failed")),
         "Developer Mode query failed"},
        // Advice for the failure: the tool's own text follows it in the technical detail.
        {"lockdown: Device Locked", DevicePhase::needsUnlock(),
         "Unlock your iPhone and keep the screen on while Quillo connects.\nlockdown: Device Locked"},
    };
    for (const Row& row : rows) {
        CoreHarness h;
        h.engine->devices = {iPhone(QStringLiteral("U"), usb)};
        // No answer plus a `developerFailure` makes each Developer Mode query fail with that
        // error, while the name query still succeeds.
        h.engine->developer = std::nullopt;
        h.engine->developerFailure = EngineError::failed(QString::fromUtf8(row.toolText));
        AppModel& m = h.build();
        // With N = developerModeFailuresShown, this loop runs polls 1 to N−1. Each must keep
        // connecting and an empty detail, so a short run of failures stays hidden.
        for (int poll = 1; poll < developerModeFailuresShown; ++poll) {
            run(h.devices().refresh());
            EXPECT_EQ(m.devicePoll().phase(), DevicePhase::connecting()) << row.toolText << ", poll " << poll;
            EXPECT_EQ(m.technical(), QString());
        }
        // These are polls N and N+1: the failure phase appears at the Nth failure in a row and
        // stays on the next one.
        for (int poll = 0; poll < 2; ++poll) { // shown, and kept while the failure lasts
            run(h.devices().refresh());
            EXPECT_EQ(m.devicePoll().phase(), row.expected)
                << row.toolText << " " << m.devicePoll().phase().text.toStdString();
            EXPECT_EQ(m.technical(), QString::fromUtf8(row.technical));
            ASSERT_TRUE(m.devicePoll().phone().has_value());
            // The name query succeeded, so the record keeps the real name while only Developer
            // Mode stays unknown.
            EXPECT_EQ(m.devicePoll().phone()->name, QStringLiteral("Ada's iPhone"));
            EXPECT_FALSE(m.devicePoll().phone()->developerMode.has_value());
        }
        // One successful answer ends the failure phase on the very next poll.
        h.engine->developer = true;
        run(h.devices().refresh());
        EXPECT_EQ(m.devicePoll().phase(), DevicePhase::ready()) << row.toolText;
    }
}

// The consecutive-failure count belongs to one phone on USB. Both an unplug and any real answer
// start it again from zero.
TEST(Poll, DeveloperModeFailuresCountInARowForOnePhoneOnUsb)
{
    CoreHarness h;
    h.engine->devices = {iPhone(QStringLiteral("U"), usb)};
    h.engine->developer = std::nullopt;
    AppModel& m = h.build();
    // `pollTimes(n)` runs n complete refreshes one after another.
    const auto pollTimes = [&](int polls) {
        for (int poll = 0; poll < polls; ++poll) {
            run(h.devices().refresh());
        }
    };
    // This stops one poll short of the threshold, so one more failure here would show the failure
    // phase.
    pollTimes(developerModeFailuresShown - 1);
    // Unplugged in between: the count starts again.
    h.engine->devices = {};
    pollTimes(1);
    ASSERT_EQ(m.devicePoll().phase(), DevicePhase::noDevice());
    h.engine->devices = {iPhone(QStringLiteral("U"), usb)};
    // Another N−1 failures still leave connecting. Had the earlier N−1 been kept, this run would
    // total 2N−2 failures and cross the threshold.
    pollTimes(developerModeFailuresShown - 1);
    EXPECT_EQ(m.devicePoll().phase(), DevicePhase::connecting());
    // An answer between failures starts it again too (Developer Mode off: the phone is asked at every poll).
    h.engine->developer = false;
    pollTimes(1);
    ASSERT_EQ(m.devicePoll().phase(), DevicePhase::needsDeveloperMode());
    h.engine->developer = std::nullopt;
    pollTimes(developerModeFailuresShown - 1);
    EXPECT_EQ(m.devicePoll().phase(), DevicePhase::connecting());
    // The Nth failure since the reset. With no `developerFailure` set, the assertion expects the
    // text "no answer" shown as unavailable.
    pollTimes(1);
    EXPECT_EQ(m.devicePoll().phase(), DevicePhase::unavailable(QStringLiteral("no answer")));
}

// Helper copies refused by the digest check are reported through the technical detail. A refusal
// text is named once, and named again only when it changes.
TEST(Poll, HelperCopiesRefusedByTheirDigestCheckAreNamedInTheTechnicalDetail)
{
    // The test compares this sentence only verbatim, against what the model publishes.
    const QString toolRefused = QStringLiteral("Skipped /opt/tool as quillo-ios: its SHA-256 digest aa is not the bb "
                                               "this build of Quillo recorded.");
    CoreHarness h;
    h.engine->available = false;
    h.engine->refusals = toolRefused;
    AppModel& m = h.build();
    run(h.devices().refresh());
    EXPECT_EQ(m.devicePoll().phase(), DevicePhase::engineMissing());
    EXPECT_EQ(m.technical(), toolRefused);

    // Named once: a later failure's detail is not covered again by the same refusal.
    h.engine->available = true;
    h.engine->devices = {iPhone(QStringLiteral("U"), usb)};
    h.engine->nameError = EngineError::failed(QStringLiteral("Weird"));
    run(h.devices().refresh());
    EXPECT_EQ(m.technical(), QStringLiteral("Weird"));
    // With the name error cleared the phase is ready. The detail still reads "Weird": the ready
    // poll does not clear it, and the unchanged refusal is not shown again.
    h.engine->nameError.reset();
    run(h.devices().refresh());
    EXPECT_EQ(m.devicePoll().phase(), DevicePhase::ready());
    EXPECT_EQ(m.technical(), QStringLiteral("Weird"));

    // A start that refused the mover adds its sentence: the new refusals are named at the next poll.
    h.engine->refusals = toolRefused + QStringLiteral("\nSkipped /opt/mover as quillo-move: it cannot be read.");
    run(h.devices().refresh());
    EXPECT_EQ(m.technical(), h.engine->refusals);
}

// A failing listing with no phone shown becomes unavailable with a generic sentence and no banner.
// Once a ready phone is shown, the same failure leaves both the phase and the detail untouched.
TEST(Poll, ListingFailureChangesNothingWhileAPhoneIsShown)
{
    CoreHarness h;
    h.engine->listError = EngineError::failed(QStringLiteral("usbmuxd: connection refused"));
    AppModel& m = h.build();
    run(h.devices().refresh());
    // The raw "usbmuxd" text is replaced by the advice sentence. The next assertion expects that
    // sentence as the technical detail too.
    EXPECT_EQ(m.devicePoll().phase(), DevicePhase::unavailable(QStringLiteral(
                                          "Could not open a developer connection. Keep your iPhone unlocked and "
                                          "try again.")));
    EXPECT_EQ(m.technical(), m.devicePoll().phase().text);
    EXPECT_FALSE(m.bannerDisplay().banner().has_value());

    h.showReadyPhone();
    // The detail is emptied, so the later `isEmpty` check shows that the failing listing writes
    // nothing while a phone is shown.
    AppModelProbe::setTechnical(m, QString());
    // `listError` is still set here, so this poll fails to list again but keeps the ready phone.
    run(h.devices().refresh());
    EXPECT_EQ(m.devicePoll().phase(), DevicePhase::ready());
    EXPECT_TRUE(m.technical().isEmpty());
}

// No iPhone is on USB, so the first Android phone, S1, is adopted ahead of S2.
TEST(Poll, AdoptsTheFirstAndroidPhoneWhenNoIPhoneIsOnUsb)
{
    CoreHarness h;
    h.android->available = true;
    // S1 is listed first with state "device". Its other helper arguments lead to
    // needsAndroidMockPermission, as asserted below.
    h.android->phones = {androidPhone(QStringLiteral("S1"), QStringLiteral("device"), true, false),
                         androidPhone(QStringLiteral("S2"))};
    AppModel& m = h.build();
    // The missed-poll count is preset to 2, so the final check shows that adopting a phone resets
    // it to 0.
    SessionProbe::setMissedPolls(h.sessions(), 2);
    run(h.devices().refresh());
    EXPECT_EQ(m.devicePoll().phone()->udid, QStringLiteral("S1"));
    EXPECT_EQ(m.devicePoll().phone()->platform, DevicePlatform::android);
    EXPECT_EQ(m.devicePoll().phase(), DevicePhase::needsAndroidMockPermission());
    // The Android phone is adopted without setting `selectedUDID`.
    EXPECT_FALSE(m.devicePoll().selectedUDID().has_value());
    EXPECT_EQ(h.sessions().recovery().missedPolls(), 0);
}

// When the test provider is missing, the phase is needsAndroidCompanion. The detail is
// `missingTestProviderDetail` of the phone, which ends with the check's output unchanged.
TEST(Poll, AndroidPhoneWithoutTestProviderKeepsTheCheckOutputAsTechnicalDetail)
{
    CoreHarness h;
    h.android->available = true;
    ListedAndroidDevice phone = androidPhone(QStringLiteral("S1"), QStringLiteral("device"), false, false);
    // The output has line breaks, and the `endsWith` check shows they are kept verbatim.
    phone.probeOutput = QStringLiteral("M=Pixel 8\nV=14\nN=0");
    h.android->phones = {phone};
    AppModel& m = h.build();
    run(h.devices().refresh());
    EXPECT_EQ(m.devicePoll().phase(), DevicePhase::needsAndroidCompanion());
    EXPECT_EQ(m.technical(), missingTestProviderDetail(phone));
    EXPECT_TRUE(m.technical().endsWith(QStringLiteral("M=Pixel 8\nV=14\nN=0")));
}

// The Android side is never marked available. It gets no request at all, and the ready phone shown
// before the poll is cleared to noDevice with no selection.
TEST(Poll, NoAndroidToolsMeansNoDevice)
{
    CoreHarness h;
    h.android->phones = {androidPhone(QStringLiteral("S1"))};
    AppModel& m = h.build();
    h.showReadyPhone();
    run(h.devices().refresh());
    EXPECT_EQ(m.devicePoll().phase(), DevicePhase::noDevice());
    EXPECT_FALSE(m.devicePoll().phone().has_value());
    EXPECT_FALSE(m.devicePoll().selectedUDID().has_value());
    EXPECT_TRUE(h.android->calls.isEmpty());
}

// During a live session, each refresh here misses the phone. Polls 1 and 2 show reconnecting and
// count 1 and 2 while keeping the session. Poll 3 drops it.
TEST(Poll, LiveSessionSurvivesTwoMissedPollsAndDropsOnTheThird)
{
    CoreHarness h;
    AppModel& m = h.build();
    h.showReadyPhone();
    h.goLive(h.place(QStringLiteral("Cafe"), 1, 2));
    // A stored session is put in the store, so the test can show that dropping also removes it
    // from disk.
    h.store->setSession(StoredSession{});
    for (int poll = 1; poll <= 2; ++poll) {
        run(h.devices().refresh());
        EXPECT_EQ(m.devicePoll().phase(), DevicePhase::reconnecting());
        EXPECT_EQ(h.sessions().recovery().missedPolls(), poll);
        EXPECT_TRUE(m.sessionRecord().session().has_value());
    }
    run(h.devices().refresh());
    EXPECT_FALSE(m.sessionRecord().session().has_value());
    EXPECT_FALSE(h.store->session().has_value());
    EXPECT_EQ(m.bannerDisplay().banner(), Banner::dropped());
    EXPECT_EQ(h.sessions().recovery().missedPolls(), 0);
    EXPECT_TRUE(h.engine->calls.contains(QStringLiteral("stop")));
    // Besides the engine's "stop", the Android side gets exactly one stop with no serial.
    EXPECT_EQ(h.android->stops, QList<std::optional<QString>>{std::nullopt});
    // The phone record stays, so the phase is left as it was.
    EXPECT_TRUE(m.devicePoll().phone().has_value());
}

// A phone heard only over the network counts as missed just like an absent one. Coming back on USB
// resets the count to 0 and returns to ready with the session kept.
TEST(Poll, PhoneBackOnUsbAfterTwoMissesResetsTheCount)
{
    CoreHarness h;
    AppModel& m = h.build();
    h.showReadyPhone();
    h.goLive(h.place(QStringLiteral("Cafe"), 1, 2));
    run(h.devices().refresh());
    // The same UDID reported over the network only is still a miss, which brings the count to 2.
    h.engine->devices = {iPhone(QStringLiteral("UDID-1"), network)};
    run(h.devices().refresh());
    EXPECT_EQ(h.sessions().recovery().missedPolls(), 2);
    h.engine->devices = {iPhone(QStringLiteral("UDID-1"), usb)};
    run(h.devices().refresh());
    EXPECT_EQ(h.sessions().recovery().missedPolls(), 0);
    EXPECT_EQ(m.devicePoll().phase(), DevicePhase::ready());
    EXPECT_TRUE(m.sessionRecord().session().has_value());
}

// While a stop claim is held, or while the model is busy restoring, the missing phone is cleared
// to noDevice. It is not counted as a miss, and the session stays.
TEST(Poll, MissingPhoneIsNotCountedWhileBusyOrStopping)
{
    for (const bool stopping : {false, true}) {
        CoreHarness h;
        AppModel& m = h.build();
        h.showReadyPhone();
        h.goLive(h.place(QStringLiteral("Cafe"), 1, 2));
        // The claim is held in an optional declared in the loop body, so it lasts through the
        // refresh for the stopping case.
        std::optional<SessionGate::StopClaim> claim;
        if (stopping) {
            claim.emplace(SessionProbe::gate(h.sessions()).claimStop());
        } else {
            AppModelProbe::setBusy(m, Busy::restoring);
        }
        run(h.devices().refresh());
        EXPECT_EQ(m.devicePoll().phase(), DevicePhase::noDevice());
        EXPECT_FALSE(m.devicePoll().phone().has_value());
        EXPECT_FALSE(m.devicePoll().selectedUDID().has_value());
        EXPECT_EQ(h.sessions().recovery().missedPolls(), 0);
        EXPECT_TRUE(m.sessionRecord().session().has_value());
    }
}

// Listing is held by `listGate`. While the first refresh waits on it, a retry and a second refresh
// start no listing of their own.
TEST(Poll, OverlappingCallsRunOneStep)
{
    CoreHarness h;
    h.engine->listGate = std::make_shared<Gate>();
    AppModel& m = h.build();
    auto first = h.devices().refresh();
    m.devicePoll().retryDeviceCheck();
    run(h.devices().refresh());
    // One "list" in all, after three triggers.
    EXPECT_EQ(h.engine->calls.count(QStringLiteral("list")), 1);
    h.engine->listGate->open();
    // Once the gate opens, the first refresh finishes. The poll is then no longer refreshing, and
    // with an empty listing the phase is noDevice.
    run(std::move(first));
    EXPECT_FALSE(h.devices().refreshing());
    EXPECT_EQ(m.devicePoll().phase(), DevicePhase::noDevice());
}

// Selecting the phone already selected sends nothing and keeps the phase. Selecting another phone
// switches at once. During a live session, a selection request is ignored.
TEST(SelectDevice, SwitchesAtOnceUnlessSameOrLive)
{
    CoreHarness h;
    h.engine->devices = {iPhone(QStringLiteral("A"), usb), iPhone(QStringLiteral("B"), network)};
    AppModel& m = h.build();
    run(h.devices().refresh());
    ASSERT_EQ(m.devicePoll().phone()->udid, QStringLiteral("A"));

    h.engine->calls.clear();
    m.devicePoll().selectDevice(QStringLiteral("A"));
    EXPECT_TRUE(h.engine->calls.isEmpty());
    EXPECT_EQ(m.devicePoll().phase(), DevicePhase::ready());

    m.devicePoll().selectDevice(QStringLiteral("B"));
    EXPECT_EQ(m.devicePoll().selectedUDID(), std::optional<QString>(QStringLiteral("B")));
    // `settle` waits for the condition. The selection changes at once, but the phase for
    // network-only B arrives later.
    ASSERT_TRUE(settle([&] { return m.devicePoll().phase() == DevicePhase::usbRequired(); }));
    EXPECT_EQ(m.devicePoll().phone()->udid, QStringLiteral("B"));

    // B stays selected after the request for A made during the live session.
    h.goLive(h.place(QStringLiteral("Cafe"), 1, 2));
    m.devicePoll().selectDevice(QStringLiteral("A"));
    EXPECT_EQ(m.devicePoll().selectedUDID(), std::optional<QString>(QStringLiteral("B")));
}

// Tools become available only after the install's reload. A second `install` while the first is
// gated is ignored. The attached phone is adopted while installing is still true, and then the
// status, adb and phase are published.
TEST(AndroidTools, SuccessfulInstallAdoptsTheAttachedPhoneBeforeItEnds)
{
    CoreHarness h;
    h.android->availableAfterReload = true;
    h.android->phones = {androidPhone(QStringLiteral("S1"))};
    h.installer->gate = std::make_shared<Gate>();
    AppModel& m = h.build();
    EXPECT_EQ(m.androidToolsSetup().adbInUse(), std::nullopt);
    m.androidToolsSetup().install();
    // This call arrives while the first install waits on its gate, and `runs` stays 1.
    m.androidToolsSetup().install();
    EXPECT_TRUE(m.androidToolsSetup().androidToolsInstalling());
    EXPECT_EQ(m.androidToolsSetup().androidToolsStatus(), QStringLiteral("Verifying Android USB bridge…"));
    EXPECT_EQ(h.installer->runs, 1);
    QList<bool> installingWhenAdopted;
    // Each `phoneChanged` records the installing flag, which shows whether adoption came before
    // the install finished.
    QObject::connect(&m.devicePoll(), &DevicePoll::phoneChanged,
                     [&] { installingWhenAdopted << m.androidToolsSetup().androidToolsInstalling(); });
    h.installer->gate->open();
    ASSERT_TRUE(settle([&] { return !m.androidToolsSetup().androidToolsInstalling(); }));
    EXPECT_TRUE(m.androidToolsSetup().androidToolsReady());
    // The adb the engine found after the install is the one the views tell of.
    EXPECT_EQ(m.androidToolsSetup().adbInUse(), std::optional<AdbInUse>(h.android->adb));
    EXPECT_EQ(m.androidToolsSetup().androidToolsStatus(), QStringLiteral("Installed and verified."));
    EXPECT_TRUE(m.androidToolsSetup().androidToolsError().isEmpty());
    EXPECT_EQ(m.devicePoll().phase(), DevicePhase::ready());
    // There is exactly one phone change, and it came while the install was still running.
    EXPECT_EQ(installingWhenAdopted, QList<bool>{true});
}

// A failed install keeps the last progress line as its status and shows the failure description.
// It does not reload the tools or raise a banner. A retry clears the error as soon as it starts.
TEST(AndroidTools, FailedInstallKeepsTheLastProgressAndClearsItsErrorOnRetry)
{
    CoreHarness h;
    h.installer->progress = {QStringLiteral("Downloading official Android Platform-Tools from Google…")};
    h.installer->failure = AndroidToolsInstallError::downloadFailed(QStringLiteral("offline"));
    AppModel& m = h.build();
    m.androidToolsSetup().install();
    ASSERT_TRUE(settle([&] { return !m.androidToolsSetup().androidToolsInstalling(); }));
    EXPECT_EQ(m.androidToolsSetup().androidToolsStatus(),
              QStringLiteral("Downloading official Android Platform-Tools from Google…"));
    EXPECT_EQ(m.androidToolsSetup().androidToolsError(),
              AndroidToolsInstallError::downloadFailed(QStringLiteral("offline")).description());
    EXPECT_FALSE(m.androidToolsSetup().androidToolsReady());
    EXPECT_FALSE(h.android->calls.contains(QStringLiteral("reload")));
    EXPECT_FALSE(m.bannerDisplay().banner().has_value());

    // A new gate holds the retry open, so the cleared error can be read before the retry ends.
    h.installer->gate = std::make_shared<Gate>();
    m.androidToolsSetup().install();
    EXPECT_TRUE(m.androidToolsSetup().androidToolsError().isEmpty());
    h.installer->gate->open();
    ASSERT_TRUE(settle([&] { return !m.androidToolsSetup().androidToolsInstalling(); }));
}

} // namespace
