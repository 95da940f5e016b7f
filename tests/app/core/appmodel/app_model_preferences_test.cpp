// Preferences chosen in the window: the published value first, then the store, then the state file, and the
// choice is still there after a relaunch.
#include "support/core_harness.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using namespace quillo;

using namespace coretest;

namespace {

// Reading a file that cannot be opened gives an empty array, so a missing state file compares as
// empty.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the store and the state file hold at the moment the model publishes the change.
struct SeenAtPublish {
    // These stay false if the watched signal never fires, which `EXPECT_TRUE(seen.published)`
    // catches.
    bool published = false;
    bool storeAlreadyChanged = false;
    bool fileAlreadyWritten = false;
};

// Calls `seen` whenever the signal that publishes the change is emitted.
using Watch = void (*)(AppModel&, const std::function<void()>& seen);

// The signal is a template argument, so each instantiation is a plain function matching `Watch`.
template <void (Preferences::*signal)()>
void watchPreference(AppModel& m, const std::function<void()>& seen)
{
    // Using the model as context ties the connection to the model's lifetime.
    QObject::connect(&m.preferences(), signal, &m, seen);
}

// Whether the guide shows is the phone setup's.
void watchGuide(AppModel& m, const std::function<void()>& seen)
{
    // The guide's visibility is published by `PhoneSetup`, not by `Preferences`, so it needs its
    // own watcher.
    QObject::connect(&m.phoneSetup(), &PhoneSetup::showOnboardingChanged, &m, seen);
}

// `prepare` sets a starting value in the store, and `act` changes it through the model. `watch`
// hooks the publishing signal, and `storeChanged` tells whether a store holds the new value.
struct PreferenceCase {
    const char* name;
    void (*prepare)(Store&);
    void (*act)(AppModel&);
    Watch watch;
    bool (*storeChanged)(const Store&);
};

// In each case the starting value differs from the one `act` picks. For example, "length" starts
// at oneHour and picks fifteen, so `storeChanged` is false until the change lands.
const PreferenceCase preferenceCases[] = {
    {"length", [](Store& s) { s.length = SessionLength::oneHour; },
     [](AppModel& m) { m.preferences().chooseSessionLength(SessionLength::fifteen); },
     watchPreference<&Preferences::lengthChanged>, [](const Store& s) { return s.length == SessionLength::fifteen; }},
    {"appearance", [](Store& s) { s.appearance = AppearanceMode::light; },
     [](AppModel& m) { m.chooseAppearance(AppearanceMode::dark); }, watchPreference<&Preferences::appearanceChanged>,
     [](const Store& s) { return s.appearance == AppearanceMode::dark; }},
    {"pathMode", [](Store& s) { s.routePathMode = RoutePathMode::roads; },
     [](AppModel& m) { m.chooseRoutePathMode(RoutePathMode::direct); },
     watchPreference<&Preferences::routePathModeChanged>,
     [](const Store& s) { return s.routePathMode == RoutePathMode::direct; }},
    {"drift", [](Store& s) { s.naturalDrift = false; }, [](AppModel& m) { m.preferences().setNaturalDrift(true); },
     watchPreference<&Preferences::naturalDriftChanged>, [](const Store& s) { return s.naturalDrift; }},
    {"sidebar", [](Store& s) { s.sidebarCollapsed = false; }, [](AppModel& m) { m.preferences().toggleSidebar(); },
     watchPreference<&Preferences::sidebarCollapsedChanged>, [](const Store& s) { return s.sidebarCollapsed; }},
    {"skipGuide", [](Store& s) { s.onboardingDone = false; }, [](AppModel& m) { m.phoneSetup().skipOnboarding(); },
     watchGuide, [](const Store& s) { return s.onboardingDone; }},
};

TEST(Preferences, PublishedThenStoredThenSavedAndKeptAcrossRelaunch)
{
    for (const PreferenceCase& row : preferenceCases) {
        SCOPED_TRACE(row.name);
        // `prepare` runs on the harness store, and `save` writes it, so the state file holds the
        // starting value before the model is built.
        CoreHarness h(row.prepare);
        h.store->save();
        AppModel& m = h.build();
        // The file bytes are taken before the act, so any later write shows up as a difference.
        const QByteArray before = fileBytes(h.statePath());
        SeenAtPublish seen;
        // The callback runs inside the emission and records what the store and the file held at
        // that moment.
        row.watch(m, [&] {
            seen.published = true;
            seen.storeAlreadyChanged = row.storeChanged(*h.store);
            seen.fileAlreadyWritten = fileBytes(h.statePath()) != before;
        });
        row.act(m);
        EXPECT_TRUE(seen.published);
        // At publish time neither the store nor the file holds the new value: publishing comes
        // first.
        EXPECT_FALSE(seen.storeAlreadyChanged);
        EXPECT_FALSE(seen.fileAlreadyWritten);
        EXPECT_TRUE(row.storeChanged(*h.store));
        // A new `Store` on the same folder reads the state file, standing in for the next launch.
        EXPECT_TRUE(row.storeChanged(Store(h.folder.path())));
    }
}

TEST(Preferences, AppearanceIsAppliedAfterItWasSaved)
{
    CoreHarness h;
    std::vector<AppearanceMode> applied;
    std::vector<bool> savedWhenApplied;
    // The hook records each applied mode, and whether a `Store` freshly read from disk already
    // held it.
    h.applyAppearance = [&](AppearanceMode mode) {
        applied.push_back(mode);
        savedWhenApplied.push_back(Store(h.folder.path()).appearance == mode);
    };
    AppModel& m = h.build();
    m.chooseAppearance(AppearanceMode::dark);
    m.chooseAppearance(AppearanceMode::system);
    EXPECT_EQ(applied, (std::vector<AppearanceMode>{AppearanceMode::dark, AppearanceMode::system}));
    // Both applies saw the mode already on disk, so saving precedes applying.
    EXPECT_EQ(savedWhenApplied, (std::vector<bool>{true, true}));
    EXPECT_EQ(m.preferences().appearance(), AppearanceMode::system);
}

// Skipping the guide hides it but leaves the chosen step at trust.
TEST(Preferences, SkippingTheGuideKeepsItsStep)
{
    CoreHarness h([](Store& s) { s.onboardingDone = false; });
    AppModel& m = h.build();
    ASSERT_TRUE(m.phoneSetup().showOnboarding());
    m.phoneSetup().setOnboardingStep(OnboardingStep::trust);
    m.phoneSetup().skipOnboarding();
    EXPECT_FALSE(m.phoneSetup().showOnboarding());
    EXPECT_EQ(m.phoneSetup().onboardingStep(), OnboardingStep::trust);
}

TEST(Preferences, SidebarToggleFlipsBothWays)
{
    CoreHarness h;
    AppModel& m = h.build();
    m.preferences().toggleSidebar();
    EXPECT_TRUE(m.preferences().sidebarCollapsed());
    m.preferences().toggleSidebar();
    EXPECT_FALSE(m.preferences().sidebarCollapsed());
    // After two toggles the disk holds false, so the second toggle was saved as well.
    EXPECT_FALSE(Store(h.folder.path()).sidebarCollapsed);
}

} // namespace
