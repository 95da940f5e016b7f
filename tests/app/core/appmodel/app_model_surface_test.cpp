// The model's surface for the window: the views write only the properties they own; everything else they read
// and change through operations.
#include "app/core/appmodel/app_model.h"

#include <QMetaProperty>
#include <QStringList>

#include <gtest/gtest.h>

using namespace quillo;

TEST(AppModelSurface, ViewsWriteOnlyTheirOwnProperties)
{
    const QMetaObject& meta = quillo::AppModel::staticMetaObject;
    QStringList writable;
    QStringList readOnly;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        EXPECT_TRUE(property.hasNotifySignal()) << property.name();
        (property.isWritable() ? writable : readOnly).append(QString::fromLatin1(property.name()));
    }
    writable.sort();
    EXPECT_EQ(writable,
              (QStringList{"customKmh", "focusSearch", "followLivePin", "joystickOffset", "mapFocus", "mapRegion",
                           "mapStyle", "onboardingStep", "pace", "routeLoopMode", "routeShape", "section",
                           "showAboutSheet", "showAndroidSetupSheet", "showOnboarding", "showTroubleshootingSheet"}));
    for (const char* name : {"phase", "phone", "busy", "session", "now", "engineVersion", "banner", "length",
                             "appearance", "routePathMode", "naturalDrift", "favorites", "history", "savedRoutes"}) {
        EXPECT_TRUE(readOnly.contains(QLatin1String(name))) << name;
    }
}

TEST(AppModelSurface, EveryPublishedValueIsAPropertyThatNotifies)
{
    const QMetaObject& meta = quillo::AppModel::staticMetaObject;
    // The lists are expanded by moc as by the compiler: a value it missed would have no property.
#define QUILLO_EXPECT_PROPERTY(value, Value, Type, initial, access)                                                    \
    {                                                                                                                  \
        const QMetaProperty property = meta.property(meta.indexOfProperty(#value));                                    \
        ASSERT_TRUE(property.isValid()) << #value;                                                                     \
        EXPECT_EQ(property.metaType(), QMetaType::fromType<Type>()) << #value;                                         \
        EXPECT_EQ(QByteArray(property.notifySignal().name()), QByteArray(#value "Changed"));                           \
        EXPECT_EQ(property.isWritable(), QByteArray(#access) != "readOnly") << #value;                                 \
    }
    QUILLO_MODEL_VALUES(QUILLO_EXPECT_PROPERTY)
    QUILLO_PLACE_CHOICE_VALUES(QUILLO_EXPECT_PROPERTY)
    QUILLO_DEVICE_VALUES(QUILLO_EXPECT_PROPERTY)
    QUILLO_SESSION_RECORD_VALUES(QUILLO_EXPECT_PROPERTY)
    QUILLO_MOTION_VALUES(QUILLO_EXPECT_PROPERTY)
    QUILLO_JOYSTICK_VALUES(QUILLO_EXPECT_PROPERTY)
#undef QUILLO_EXPECT_PROPERTY
}
