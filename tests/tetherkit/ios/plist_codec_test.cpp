// Replies from usbmuxd and lockdown are read through the plist library, which aborts or overflows its stack
// on some hostile input: such replies must read as "not a property list", never end the process.
#include "tetherkit/ios/nskeyedarchiver/binary_plist_writer.h"
#include "tetherkit/ios/plist_codec.h"

#include <gtest/gtest.h>

#include <string>

namespace tetherkit::ios {
namespace {

using nskeyedarchiver::PlistDict;
using nskeyedarchiver::PlistNode;

TEST(PlistReply, ReadsAWellFormedBinaryReply)
{
    const auto bytes = nskeyedarchiver::writeBinaryPlist(PlistNode{PlistDict{{"MessageType", std::string("Result")}}});
    const PlistValue reply = PlistValue::parse(bytes);
    ASSERT_TRUE(reply.valid());
    EXPECT_EQ(reply.at("MessageType").text(), "Result");
}

TEST(PlistReply, TextHoldingNulIsNotAPropertyList)
{
    const auto bytes = nskeyedarchiver::writeBinaryPlist(PlistNode{PlistDict{{"DeviceName", std::string("a\0b", 3)}}});
    EXPECT_FALSE(PlistValue::parse(bytes).valid());
}

TEST(PlistReply, DeeplyNestedXmlIsNotAPropertyList)
{
    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    for (int i = 0; i < 100000; ++i) {
        xml += "<dict><key>k</key>";
    }
    EXPECT_FALSE(PlistValue::parse(base::asBytes(xml)).valid());
}

} // namespace
} // namespace tetherkit::ios
