// Preferences chosen in the window: the published value first, then the store, then the state file, and the
// choice is still there after a relaunch.
#include "support/core_harness.h"

#include <QFile>
#include <QMetaProperty>

#include <gtest/gtest.h>

using namespace quillo;

using namespace coretest;

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the store and the state file hold at the moment the model publishes the change.
struct SeenAtPublish {
    bool published = false;
    bool storeAlreadyChanged = false;
    bool fileAlreadyWritten = false;
};

struct PreferenceCase {
    const char* name;
    void (*prepare)(Store&);
    void (*act)(AppModel&);
    void (AppModel::*signal)();
    bool (*storeChanged)(const Store&);
};

const PreferenceCase preferenceCases[] = {
    {"length", [](Store& s) { s.length = SessionLength::oneHour; },
     [](AppModel& m) { m.chooseSessionLength(SessionLength::fifteen); }, &AppModel::lengthChanged,
     [](const Store& s) { return s.length == SessionLength::fifteen; }},
    {"appearance", [](Store& s) { s.appearance = AppearanceMode::light; },
     [](AppModel& m) { m.chooseAppearance(AppearanceMode::dark); }, &AppModel::appearanceChanged,
     [](const Store& s) { return s.appearance == AppearanceMode::dark; }},
    {"pathMode", [](Store& s) { s.routePathMode = RoutePathMode::roads; },
     [](AppModel& m) { m.chooseRoutePathMode(RoutePathMode::direct); }, &AppModel::routePathModeChanged,
     [](const Store& s) { return s.routePathMode == RoutePathMode::direct; }},
    {"drift", [](Store& s) { s.naturalDrift = false; }, [](AppModel& m) { m.setNaturalDrift(true); },
     &AppModel::naturalDriftChanged, [](const Store& s) { return s.naturalDrift; }},
    {"sidebar", [](Store& s) { s.sidebarCollapsed = false; }, [](AppModel& m) { m.toggleSidebar(); },
     &AppModel::sidebarCollapsedChanged, [](const Store& s) { return s.sidebarCollapsed; }},
    {"skipGuide", [](Store& s) { s.onboardingDone = false; }, [](AppModel& m) { m.skipOnboarding(); },
     &AppModel::showOnboardingChanged, [](const Store& s) { return s.onboardingDone; }},
};

TEST(Preferences, PublishedThenStoredThenSavedAndKeptAcrossRelaunch)
{
    for (const PreferenceCase& row : preferenceCases) {
        SCOPED_TRACE(row.name);
        CoreHarness h(row.prepare);
        h.store->save();
        AppModel& m = h.build();
        const QByteArray before = fileBytes(h.statePath());
        SeenAtPublish seen;
        QObject::connect(&m, row.signal, &m, [&] {
            seen.published = true;
            seen.storeAlreadyChanged = row.storeChanged(*h.store);
            seen.fileAlreadyWritten = fileBytes(h.statePath()) != before;
        });
        row.act(m);
        EXPECT_TRUE(seen.published);
        EXPECT_FALSE(seen.storeAlreadyChanged);
        EXPECT_FALSE(seen.fileAlreadyWritten);
        EXPECT_TRUE(row.storeChanged(*h.store));
        EXPECT_TRUE(row.storeChanged(Store(h.folder.path())));
    }
}

// The stored-preference list gives the model its member and the property the views read.
TEST(Preferences, EveryStoredPreferenceIsAPublishedProperty)
{
    const QMetaObject& meta = AppModel::staticMetaObject;
#define CHECK_STORED_PREFERENCE(key, Name, Type, initial, presence)                                                    \
    {                                                                                                                  \
        SCOPED_TRACE(#key);                                                                                            \
        const int index = meta.indexOfProperty(#key);                                                                  \
        ASSERT_GE(index, 0);                                                                                           \
        const QMetaProperty property = meta.property(index);                                                           \
        EXPECT_EQ(property.metaType(), QMetaType::fromType<Type>());                                                   \
        EXPECT_EQ(property.notifySignal().name(), QByteArray(#key "Changed"));                                         \
    }
    QUILLO_STORED_PREFERENCES(CHECK_STORED_PREFERENCE)
#undef CHECK_STORED_PREFERENCE
}

TEST(Preferences, AppearanceIsAppliedAfterItWasSaved)
{
    CoreHarness h;
    std::vector<AppearanceMode> applied;
    std::vector<bool> savedWhenApplied;
    h.applyAppearance = [&](AppearanceMode mode) {
        applied.push_back(mode);
        savedWhenApplied.push_back(Store(h.folder.path()).appearance == mode);
    };
    AppModel& m = h.build();
    m.chooseAppearance(AppearanceMode::dark);
    m.chooseAppearance(AppearanceMode::system);
    EXPECT_EQ(applied, (std::vector<AppearanceMode>{AppearanceMode::dark, AppearanceMode::system}));
    EXPECT_EQ(savedWhenApplied, (std::vector<bool>{true, true}));
    EXPECT_EQ(m.appearance(), AppearanceMode::system);
}

TEST(Preferences, SkippingTheGuideKeepsItsStep)
{
    CoreHarness h([](Store& s) { s.onboardingDone = false; });
    AppModel& m = h.build();
    ASSERT_TRUE(m.showOnboarding());
    m.setOnboardingStep(OnboardingStep::trust);
    m.skipOnboarding();
    EXPECT_FALSE(m.showOnboarding());
    EXPECT_EQ(m.onboardingStep(), OnboardingStep::trust);
}

TEST(Preferences, SidebarToggleFlipsBothWays)
{
    CoreHarness h;
    AppModel& m = h.build();
    m.toggleSidebar();
    EXPECT_TRUE(m.sidebarCollapsed());
    m.toggleSidebar();
    EXPECT_FALSE(m.sidebarCollapsed());
    EXPECT_FALSE(Store(h.folder.path()).sidebarCollapsed);
}

} // namespace
