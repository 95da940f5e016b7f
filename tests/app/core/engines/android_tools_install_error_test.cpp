/*
 * Checks that each install-error factory produces its user-facing message through both
 * description() and what(), and that a listed Android device has the expected defaults, an id
 * built from its serial, and value equality that includes the mock flag.
 */
#include "app/core/engines/android_listed_device.h"
#include "app/core/engines/android_tools_install_error.h"
#include "support/android_printers.h"

#include <gtest/gtest.h>

namespace quillo {
namespace {

TEST(AndroidToolsInstallError, CarriesTheUserTextOfEachCase)
{
    struct Case {
        AndroidToolsInstallError error;
        const char* text;
    };
    // The download and extract factories take a detail that follows a fixed prefix and a colon;
    // the mismatch and verification factories take nothing and carry a fixed sentence.
    const Case cases[] = {
        {AndroidToolsInstallError::downloadFailed(QStringLiteral("Google server returned an unexpected response.")),
         "Could not download Android Platform-Tools from Google: Google server returned an unexpected response."},
        {AndroidToolsInstallError::extractFailed(QStringLiteral("The downloaded archive contained an unsafe path.")),
         "Could not unpack Android Platform-Tools: The downloaded archive contained an unsafe path."},
        {AndroidToolsInstallError::archiveMismatch(),
         "The downloaded Android Platform-Tools archive failed its check: its size or checksum does not match the one "
         "Google lists. Nothing was installed."},
        {AndroidToolsInstallError::verificationFailed(),
         "Android tools finished extracting, but adb could not be verified."},
    };
    // Both accessors are checked for every case, so the QString text and the C string text always
    // agree.
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.description(), QString::fromUtf8(c.text));
        EXPECT_STREQ(c.error.what(), c.text);
    }
}

TEST(ListedAndroidDevice, DefaultsAndIdentifier)
{
    ListedAndroidDevice device;
    device.serial = QStringLiteral("R58M12ABC");
    EXPECT_EQ(device.id(), QStringLiteral("android:R58M12ABC"));
    EXPECT_EQ(device.model, QStringLiteral("Android Phone"));
    EXPECT_TRUE(device.androidVersion.isEmpty());
    EXPECT_FALSE(device.companionInstalled);
    EXPECT_FALSE(device.mockAllowed);
    // A copy compares equal, and changing only mockAllowed makes it unequal, so equality covers
    // that field.
    ListedAndroidDevice other = device;
    EXPECT_EQ(device, other);
    other.mockAllowed = true;
    EXPECT_NE(device, other);
}

} // namespace
} // namespace quillo
