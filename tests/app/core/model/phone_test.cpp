/*
 * Checks the phone model. iosMajor reads the leading integer of a version string, and
 * ConnectedPhone builds an OS label and compares every field. DevicePhase chooses a user-facing
 * action hint from its kind and an optional phone name. ModelNames maps hardware identifiers to
 * display names by exact match.
 */
#include "app/core/model/model_names.h"
#include "app/core/model/phone.h"
#include "app/core/model/product.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace quillo;

// Empty pieces before the first number are skipped, as in .16.4 or ..18..2. The first piece must
// then parse whole as a signed 64-bit decimal, so a letter, a leading space, a doubled sign, a
// lone sign or overflow gives 0, while the qint64 extremes still read.
TEST(IosMajor, ReadsTheFirstPiece)
{
    const struct {
        const char* text;
        qint64 major;
    } cases[] = {
        {"17.2.1", 17},
        {"18", 18},
        {"", 0},
        {".", 0},
        {".16.4", 16},
        {"17a.1", 0},
        {" 17.1", 0},
        {"+17", 17},
        {"-3.1", -3},
        {"99999999999999999999", 0},
        {"..18..2", 18},
        {"+", 0},
        {"+-1", 0},
        {"9223372036854775807", 9223372036854775807LL},
        {"-9223372036854775808", INT64_MIN},
        {"16.7", 16},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(iosMajor(QString::fromLatin1(c.text)), c.major) << c.text;
    }
    EXPECT_EQ(iosMajor(QStringLiteral("\u0661\u0667.1")), 0); // digits of another script are no decimal digits
}

TEST(ConnectedPhone, OsVersionLabel)
{
    // A default phone labels itself iOS, so the default platform reads as iOS.
    ConnectedPhone phone;
    phone.iosVersion = QStringLiteral("18.2");
    // The label is the platform name, followed by the version only when the version is non-empty.
    EXPECT_EQ(phone.osVersionLabel(), QStringLiteral("iOS 18.2"));
    phone.iosVersion.clear();
    EXPECT_EQ(phone.osVersionLabel(), QStringLiteral("iOS"));
    phone.platform = DevicePlatform::android;
    EXPECT_EQ(phone.osVersionLabel(), QStringLiteral("Android"));
    // Android phones also keep their version in iosVersion.
    phone.iosVersion = QStringLiteral("14");
    EXPECT_EQ(phone.osVersionLabel(), QStringLiteral("Android 14"));
}

TEST(ConnectedPhone, EqualityCoversDeveloperMode)
{
    ConnectedPhone a{QStringLiteral("u1"),
                     QStringLiteral("Ann"),
                     QStringLiteral("iPhone17,1"),
                     QStringLiteral("iPhone 16 Pro"),
                     QStringLiteral("18.2"),
                     {QStringLiteral("USB")},
                     std::nullopt,
                     DevicePlatform::ios};
    // Setting developerMode to false must break equality, so the field is compared, and
    // connections compare as whole lists.
    ConnectedPhone b = a;
    EXPECT_EQ(a, b);
    b.developerMode = false;
    EXPECT_NE(a, b);
    b = a;
    b.connections = {QStringLiteral("USB"), QStringLiteral("Network")};
    EXPECT_NE(a, b);
}

TEST(DevicePlatform, StoredName)
{
    // The platform is stored as its lower-case case name, and other casings are refused.
    EXPECT_EQ(enumToJson(DevicePlatform::android), QJsonValue(QStringLiteral("android")));
    EXPECT_EQ(enumFromJson<DevicePlatform>(QJsonValue(QStringLiteral("ios"))), DevicePlatform::ios);
    EXPECT_FALSE(enumFromJson<DevicePlatform>(QJsonValue(QStringLiteral("iOS"))).has_value());
}

TEST(DevicePhase, ActionHints)
{
    // With no name, needsUnlock says "your phone", but a present name is put in as given, even an
    // empty one. ready has no hint. unavailable returns its own message unchanged, unsupported
    // quotes its version, and scanning and connecting share one text.
    const QString name = QStringLiteral("Ann's iPhone");
    const struct {
        DevicePhase phase;
        std::optional<QString> phoneName;
        std::optional<QString> hint;
    } cases[] = {
        {DevicePhase::needsUnlock(), std::nullopt, QStringLiteral("Unlock your phone to continue.")},
        {DevicePhase::needsUnlock(), name, QStringLiteral("Unlock Ann's iPhone to continue.")},
        {DevicePhase::needsUnlock(), QString(), QStringLiteral("Unlock  to continue.")},
        {DevicePhase::ready(), name, std::nullopt},
        {DevicePhase::unavailable(QStringLiteral("Boom")), name, QStringLiteral("Boom")},
        {DevicePhase::unavailable(QString()), name, QString()},
        {DevicePhase::scanning(), name, QStringLiteral("Waiting for the USB connection\u2026")},
        {DevicePhase::connecting(), name, QStringLiteral("Waiting for the USB connection\u2026")},
        {DevicePhase::unsupported(QStringLiteral("16.7")), name,
         QStringLiteral("iOS 16.7 is not supported. Quillo requires iOS 17 or later.")},
        {DevicePhase::engineMissing(), name,
         QStringLiteral("Reinstall Quillo from ") + productWebsiteHost() +
             QStringLiteral(" to restore required files.")},
        {DevicePhase::noDevice(), name, QStringLiteral("Connect your iPhone via USB to continue.")},
        {DevicePhase::usbRequired(), std::nullopt, QStringLiteral("Plug in a USB cable to continue with your phone.")},
        {DevicePhase::reconnecting(), name, QStringLiteral("Reconnecting USB\u2026")},
        {DevicePhase::needsTrust(), name, QStringLiteral("Trust this computer on Ann's iPhone to continue.")},
        {DevicePhase::needsDeveloperMode(), name,
         QStringLiteral("Turn on Developer Mode on Ann's iPhone to continue.")},
        {DevicePhase::needsAndroidCompanion(), name,
         QStringLiteral("No test location provider on Ann's iPhone. Check USB debugging in Developer options, then "
                        "retry.")},
        {DevicePhase::needsAndroidMockPermission(), name,
         QStringLiteral("Select Quillo as the mock location app to continue.")},
    };
    for (const auto& c : cases) {
        // The kind is printed as an int to name the failing case.
        EXPECT_EQ(c.phase.actionHint(c.phoneName), c.hint) << static_cast<int>(c.phase.kind);
    }
}

TEST(DevicePhase, Equality)
{
    // Phases compare by kind and payload, and a default-constructed phase equals scanning.
    EXPECT_NE(DevicePhase::unsupported(QStringLiteral("16.7")), DevicePhase::unsupported(QStringLiteral("16.7.1")));
    EXPECT_EQ(DevicePhase::unsupported(QStringLiteral("16.7")), DevicePhase::unsupported(QStringLiteral("16.7")));
    EXPECT_EQ(DevicePhase::scanning(), DevicePhase::scanning());
    EXPECT_NE(DevicePhase::scanning(), DevicePhase::connecting());
    EXPECT_NE(DevicePhase::unavailable(QStringLiteral("x")), DevicePhase::unsupported(QStringLiteral("x")));
    EXPECT_EQ(DevicePhase{}, DevicePhase::scanning());
}

TEST(ModelNames, ExactLookups)
{
    // The table holds 39 entries. Lookups are exact and case-sensitive, and an identifier not
    // listed gives nullopt.
    EXPECT_EQ(ModelNames::map().size(), 39);
    EXPECT_EQ(ModelNames::lookup(QStringLiteral("iPhone17,1")), QStringLiteral("iPhone 16 Pro"));
    EXPECT_EQ(ModelNames::lookup(QStringLiteral("iPad14,10")), QStringLiteral("iPad Air 13\" (M2)"));
    EXPECT_EQ(ModelNames::lookup(QStringLiteral("iPhone14,6")), QStringLiteral("iPhone SE (3rd gen)"));
    EXPECT_FALSE(ModelNames::lookup(QStringLiteral("iphone17,1")).has_value());
    EXPECT_FALSE(ModelNames::lookup(QStringLiteral("iPhone10,3")).has_value());
}
