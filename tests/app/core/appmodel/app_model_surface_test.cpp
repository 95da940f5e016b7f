// The model's surface for the window: the views write only the properties they own; everything else they read
// and change through operations. The parts are found in the model's object tree, so one missing from the table fails.
#include "support/core_harness.h"
#include "support/published_changes.h"

#include "app/core/appmodel/android_tools_setup.h"
#include "app/core/appmodel/app_model.h"
#include "app/core/appmodel/device_poll.h"
#include "app/core/appmodel/phone_setup.h"
#include "app/core/appmodel/road_path_lookup.h"
#include "app/core/appmodel/route_editor.h"

#include <QMetaProperty>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace quillo;

namespace {

// A property of one of the model's parts as the views see it: its type, and whether they write it.
struct PartProperty {
    // The exact Q_PROPERTY name, which also fixes the expected notify signal name.
    const char* name;
    QMetaType type;
    // True only for properties the views are allowed to assign.
    bool writable;
};

// The full property list one part class must publish; an empty list means the part must publish
// none.
struct PartSurface {
    const QMetaObject* meta;
    std::vector<PartProperty> properties;
};

// Each part of the model, those that publish nothing among them.
const std::vector<PartSurface>& partSurfaces()
{
    // Built once and looked up by meta-object pointer, so the order of entries does not matter.
    static const std::vector<PartSurface> parts{
        {&PlaceChoice::staticMetaObject,
         {{"section", QMetaType::fromType<AppSection>(), true},
          {"selected", QMetaType::fromType<std::optional<Place>>(), false},
          {"focusSearch", QMetaType::fromType<bool>(), true},
          {"mapFocus", QMetaType::fromType<qint64>(), true},
          {"mapRegion", QMetaType::fromType<MapRegion>(), true}}},
        {&BannerDisplay::staticMetaObject, {{"banner", QMetaType::fromType<std::optional<Banner>>(), false}}},
        {&Preferences::staticMetaObject,
         {{"length", QMetaType::fromType<SessionLength>(), false},
          {"customHours", QMetaType::fromType<qint64>(), false},
          {"customMinutes", QMetaType::fromType<qint64>(), false},
          {"appearance", QMetaType::fromType<AppearanceMode>(), false},
          {"routePathMode", QMetaType::fromType<RoutePathMode>(), false},
          {"naturalDrift", QMetaType::fromType<bool>(), false},
          {"sidebarCollapsed", QMetaType::fromType<bool>(), false}}},
        {&PlaceLibrary::staticMetaObject,
         {{"favorites", QMetaType::fromType<QList<Place>>(), false},
          {"savedRoutes", QMetaType::fromType<QList<SavedRoute>>(), false},
          {"history", QMetaType::fromType<QList<HistoryEntry>>(), false}}},
        {&RouteEditor::staticMetaObject,
         {{"routeStops", QMetaType::fromType<QList<Place>>(), false},
          {"routeShape", QMetaType::fromType<RouteShape>(), true},
          {"routeLoopMode", QMetaType::fromType<RouteLoopMode>(), true},
          {"pace", QMetaType::fromType<TravelPace>(), true},
          {"customKmh", QMetaType::fromType<double>(), true}}},
        {&RoadPathLookup::staticMetaObject,
         {{"resolvedRoadPath", QMetaType::fromType<QList<Coordinate>>(), false},
          {"resolvingRoadRoute", QMetaType::fromType<bool>(), false}}},
        {&AndroidToolsSetup::staticMetaObject,
         {{"androidToolsReady", QMetaType::fromType<bool>(), false},
          {"adbInUse", QMetaType::fromType<std::optional<AdbInUse>>(), false},
          {"androidToolsInstalling", QMetaType::fromType<bool>(), false},
          {"androidToolsStatus", QMetaType::fromType<QString>(), false},
          {"androidToolsError", QMetaType::fromType<QString>(), false}}},
        {&PhoneSetup::staticMetaObject,
         {{"showOnboarding", QMetaType::fromType<bool>(), true},
          {"onboardingStep", QMetaType::fromType<OnboardingStep>(), true}}},
        {&DevicePoll::staticMetaObject,
         {{"phase", QMetaType::fromType<DevicePhase>(), false},
          {"phone", QMetaType::fromType<std::optional<ConnectedPhone>>(), false},
          {"availableDevices", QMetaType::fromType<QList<ListedDevice>>(), false},
          {"selectedUDID", QMetaType::fromType<std::optional<QString>>(), false},
          {"engineVersion", QMetaType::fromType<QString>(), false}}},
        {&SessionRecord::staticMetaObject, {{"session", QMetaType::fromType<std::optional<LiveSession>>(), false}}},
        {&SessionMotion::staticMetaObject,
         {{"motion", QMetaType::fromType<MotionMode>(), false},
          {"isRoutePaused", QMetaType::fromType<bool>(), false},
          {"traveledMeters", QMetaType::fromType<double>(), false},
          {"liveMoveTick", QMetaType::fromType<qint64>(), false}}},
        {&SessionJoystick::staticMetaObject,
         {{"joystickLocked", QMetaType::fromType<bool>(), false},
          {"joystickBearing", QMetaType::fromType<std::optional<double>>(), false},
          {"joystickFraction", QMetaType::fromType<double>(), false},
          {"joystickOffset", QMetaType::fromType<QSizeF>(), true}}},
        {&SessionGate::staticMetaObject, {}},
        {&SessionRecovery::staticMetaObject, {}},
        {&SessionResume::staticMetaObject, {}},
        {&SessionLifecycle::staticMetaObject, {}},
    };
    return parts;
}

// The class publishes exactly these properties, each of its type and writability, with its `…Changed` signal.
void expectPublishesExactly(const QMetaObject& meta, const std::vector<PartProperty>& expected)
{
    QStringList names;
    // The names actually published, as coretest::publishedProperties reports them for this class.
    for (const QMetaProperty& property : coretest::publishedProperties(meta)) {
        names.append(QString::fromLatin1(property.name()));
    }
    QStringList expectedNames;
    for (const PartProperty& value : expected) {
        expectedNames.append(QString::fromLatin1(value.name));
        // An unknown name gives index −1 and an invalid property. The ASSERT then returns from
        // this helper only, skipping the rest of this class's list while the test goes on.
        const QMetaProperty property = meta.property(meta.indexOfProperty(value.name));
        ASSERT_TRUE(property.isValid()) << meta.className() << "::" << value.name;
        EXPECT_EQ(property.metaType(), value.type) << meta.className() << "::" << value.name;
        // The notify signal must be the name plus "Changed", e.g. "banner" → "bannerChanged".
        EXPECT_EQ(QByteArray(property.notifySignal().name()), QByteArray(value.name) + "Changed")
            << meta.className() << "::" << value.name;
        EXPECT_EQ(property.isWritable(), value.writable) << meta.className() << "::" << value.name;
    }
    // Sorting both lists makes the comparison ignore order, so only a missing or an extra property
    // fails it.
    names.sort();
    expectedNames.sort();
    EXPECT_EQ(names, expectedNames) << meta.className();
}

} // namespace

TEST(AppModelSurface, ViewsWriteOnlyTheirOwnProperties)
{
    const QMetaObject& meta = quillo::AppModel::staticMetaObject;
    QStringList writable;
    QStringList readOnly;
    // Starting at propertyOffset skips properties inherited from QObject, such as objectName.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        EXPECT_TRUE(property.hasNotifySignal()) << property.name();
        (property.isWritable() ? writable : readOnly).append(QString::fromLatin1(property.name()));
    }
    writable.sort();
    // The writable set must be exactly these five; any other writable property fails here.
    EXPECT_EQ(writable, (QStringList{"followLivePin", "mapStyle", "showAboutSheet", "showAndroidSetupSheet",
                                     "showTroubleshootingSheet"}));
    // busy and now are checked by name because a view writing them would bypass the model's own
    // state changes.
    for (const char* name : {"busy", "now"}) {
        EXPECT_TRUE(readOnly.contains(QLatin1String(name))) << name;
    }
}

TEST(AppModelSurface, EveryPublishedValueIsAPropertyThatNotifies)
{
    // Pins each property's type and writability, and fails on any published property not in this
    // list.
    expectPublishesExactly(quillo::AppModel::staticMetaObject,
                           {
                               {"busy", QMetaType::fromType<Busy>(), false},
                               {"now", QMetaType::fromType<QDateTime>(), false},
                               {"mapStyle", QMetaType::fromType<MapStyleOption>(), true},
                               {"technical", QMetaType::fromType<QString>(), false},
                               {"showAboutSheet", QMetaType::fromType<bool>(), true},
                               {"showTroubleshootingSheet", QMetaType::fromType<bool>(), true},
                               {"showAndroidSetupSheet", QMetaType::fromType<bool>(), true},
                               {"followLivePin", QMetaType::fromType<bool>(), true},
                           });
}

TEST(AppModelSurface, EveryPartPublishesItsValuesAsPropertiesThatNotify)
{
    coretest::CoreHarness harness;
    AppModel& model = harness.build();
    QSet<const QMetaObject*> found;
    // Each part found in the model is checked against its table entry, and its meta-object is
    // noted for the reverse check below.
    for (const QObject* part : coretest::modelParts(model)) {
        const QMetaObject* meta = part->metaObject();
        found.insert(meta);
        const auto surface = std::find_if(partSurfaces().begin(), partSurfaces().end(),
                                          [meta](const PartSurface& entry) { return entry.meta == meta; });
        if (surface == partSurfaces().end()) {
            ADD_FAILURE() << meta->className() << " is a part of the model without a line in the table";
            // An untabled part is reported and skipped, so one missing entry does not stop the
            // other parts being checked.
            continue;
        }
        expectPublishesExactly(*meta, surface->properties);
    }
    // The reverse pass catches table entries whose class the model no longer holds.
    for (const PartSurface& part : partSurfaces()) {
        EXPECT_TRUE(found.contains(part.meta)) << part.meta->className() << " has a line but is no part of the model";
    }
}
