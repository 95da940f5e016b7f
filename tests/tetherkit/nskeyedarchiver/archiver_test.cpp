// Archives we write are read back by Python's plistlib; archives plistlib writes are read by our decoder.
#include "tests/tetherkit/nskeyedarchiver/python_plist.h"
#include "tetherkit/ios/nskeyedarchiver/archiver.h"
#include "tetherkit/ios/nskeyedarchiver/binary_plist_writer.h"

#include <gtest/gtest.h>

#include <bit>

// GCC 12 reports moves of std::variant temporaries in brace-built trees as uninitialized reads (a known false
// positive at -O2).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

namespace tetherkit::nskeyedarchiver {
namespace {

using testing::plistAsJson;
using testing::pythonBytes;

// Records a failed archive as a test failure but still returns the bytes, so the caller's own
// comparison also fails and shows what came out.
Bytes archive(const Value& value)
{
    auto result = archiveBin(value);
    EXPECT_FALSE(result.err) << result.err.text();
    return result.value;
}

// Builds the JSON that `plistAsJson` gives for a whole keyed archive around `objects`. Entry 0 is
// always "$null", so the root defaults to UID 1.
std::string wrap(const std::string& objects, int root = 1)
{
    return R"({"$archiver": "NSKeyedArchiver", "$objects": )" + objects + R"(, "$top": {"root": {"UID": )" +
           std::to_string(root) + R"(}}, "$version": 100000})";
}

TEST(ArchiveBin, TextBecomesSecondEntry)
{
    // A plain text is stored inline as entry 1, which is the root.
    EXPECT_EQ(plistAsJson(archive("stopLocationSimulation")), wrap(R"(["$null", "stopLocationSimulation"])"));
}

TEST(ArchiveBin, RealStaysEightByteReal)
{
    const Bytes bytes = archive(48.85837);
    EXPECT_EQ(plistAsJson(bytes), wrap(R"(["$null", {"real": "48.85837"}])"));
    // 0x23 is the binary-plist marker for an 8-byte real. The loop appends the double's IEEE bits
    // most significant byte first, so the search finds the value written as a big-endian real.
    Bytes marker{0x23};
    const auto bits = std::bit_cast<std::uint64_t>(48.85837);
    for (int shift = 56; shift >= 0; shift -= 8) {
        marker.push_back(static_cast<std::uint8_t>(bits >> shift));
    }
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end()), bytes.end());
    // A whole number given as a real is still written as a real.
    EXPECT_EQ(plistAsJson(archive(2.0)), wrap(R"(["$null", {"real": "2.0"}])"));
}

TEST(ArchiveBin, ListOfTextsIsArrayObject)
{
    // The array object refers to its class description at UID 2, and to its items as separate
    // entries at UIDs 3 and 4.
    EXPECT_EQ(plistAsJson(archive(List{"a", "b"})),
              wrap(R"(["$null", {"$class": {"UID": 2}, "NS.objects": [{"UID": 3}, {"UID": 4}]}, )"
                   R"({"$classes": ["NSArray", "NSObject"], "$classname": "NSArray"}, "a", "b"])"));
}

TEST(ArchiveBin, DictionaryIsKeysThenObjects)
{
    // Keys and values are separate entries, referenced from "NS.keys" and "NS.objects" in the same
    // order.
    EXPECT_EQ(plistAsJson(archive(Dict{{"k", std::int64_t{-7}}})),
              wrap(R"(["$null", {"$class": {"UID": 2}, "NS.keys": [{"UID": 3}], "NS.objects": [{"UID": 4}]}, )"
                   R"({"$classes": ["NSDictionary", "NSObject"], "$classname": "NSDictionary"}, "k", -7])"));
}

TEST(ArchiveBin, NonAsciiAndLongTextsSurvive)
{
    const std::string text = "caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x98\x80 " + std::string(40, 'x');
    EXPECT_EQ(plistAsJson(archive(text)), wrap("[\"$null\", \"" + text + "\"]"));
}

TEST(ArchiveBin, TypedRecords)
{
    // The point is written as its text form in its own entry, UID 2, ahead of the NSValue class
    // description at UID 3.
    EXPECT_EQ(plistAsJson(archive(Value::record(NSValuePoint{1.5, 1e21}))),
              wrap(R"(["$null", {"$class": {"UID": 3}, "NS.pointval": {"UID": 2}, "NS.special": 1}, "{1.5, 1e+21}", )"
                   R"({"$classes": ["NSValue", "NSObject"], "$classname": "NSValue"}])"));
    // A path becomes a file URL. "NS.base" refers to UID 0, the "$null" entry, so the URL has no
    // base.
    EXPECT_EQ(plistAsJson(archive(Value::record(NSURL{"/tmp/x"}))),
              wrap(R"(["$null", {"$class": {"UID": 2}, "NS.base": {"UID": 0}, "NS.relative": {"UID": 3}}, )"
                   R"({"$classes": ["NSURL", "NSObject"], "$classname": "NSURL"}, "file:///tmp/x"])"));
    // Here the class description and the nested array are written before the record itself, so the
    // root is entry 5, passed to `wrap` as the second argument.
    EXPECT_EQ(plistAsJson(archive(Value::record(XCTTestIdentifier{3, {"A"}}))),
              wrap(R"(["$null", {"$classes": ["XCTTestIdentifier", "NSObject"], "$classname": "XCTTestIdentifier"}, )"
                   R"({"$class": {"UID": 3}, "NS.objects": [{"UID": 4}]}, )"
                   R"({"$classes": ["NSArray", "NSObject"], "$classname": "NSArray"}, "A", )"
                   R"({"$class": {"UID": 1}, "c": {"UID": 2}, "o": 3}])",
                   5));
}

// Reads `width` bytes from `at` as one big-endian number; `bytes.at` throws rather than read past
// the end.
std::uint64_t bigEndian(const Bytes& bytes, std::size_t at, std::size_t width)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        value = value << 8 | bytes.at(at + i);
    }
    return value;
}

TEST(ArchiveBin, BinaryLayoutIsExact)
{
    // The phone's reader wants the objects, the offset table and the 32-byte trailer to fill the data exactly.
    List many;
    for (int i = 0; i < 300; ++i) {
        many.push_back(std::int64_t{i});
    }
    const Value values[] = {Value("stopLocationSimulation"),
                            Value(48.85837),
                            Value(List{"a", "b"}),
                            Value(Dict{{"k", std::int64_t{-7}}}),
                            Value("caf\xc3\xa9 " + std::string(300, 'x')),
                            Value(std::move(many)),
                            Value::record(XCTTestIdentifier{3, {"A"}})};
    for (const auto& value : values) {
        const Bytes bytes = archive(value);
        ASSERT_GE(bytes.size(), 40u);
        // Binary-plist trailer layout: byte 6 is the width of each offset-table entry, bytes 8–15
        // hold the object count, and bytes 24–31 the start of the offset table.
        const std::size_t trailer = bytes.size() - 32;
        const std::uint64_t offsetSize = bytes[trailer + 6];
        const std::uint64_t count = bigEndian(bytes, trailer + 8, 8);
        const std::uint64_t table = bigEndian(bytes, trailer + 24, 8);
        // Objects, then an offset table of count × offsetSize bytes, then the 32-byte trailer must
        // end exactly at the end of the data.
        EXPECT_EQ(bytes.size(), table + count * offsetSize + 32) << formatValue(value);
        EXPECT_EQ(testing::layoutProblem(bytes), "") << formatValue(value);
    }
}

TEST(StrictLayoutCheck, RefusesWhatThePhoneRefuses)
{
    const Bytes good = archive("stopLocationSimulation");
    ASSERT_EQ(testing::layoutProblem(good), "");
    Bytes longTrailer = good; // one more unused byte in the trailer
    longTrailer.insert(longTrailer.end() - 32, 0);
    Bytes trailing = good;
    trailing.push_back(0);
    Bytes gap = good; // a byte between the objects and the offset table
    // The last 8 bytes of the trailer give where the offset table starts.
    const std::size_t table = bigEndian(good, good.size() - 8, 8);
    // Inserting a byte at that spot puts a gap between the objects and the table.
    gap.insert(gap.begin() + static_cast<std::ptrdiff_t>(table), 0);
    // The last byte is the low byte of the table offset; raising it by one keeps the trailer
    // pointing at the table, so only the gap is left wrong.
    gap.back() = static_cast<std::uint8_t>(table + 1);
    Bytes header = good;
    // Byte 7 is the last character of the "bplist00" magic, so the header no longer matches.
    header[7] = '1';
    const Bytes truncated(good.begin(), good.end() - 1);
    for (const Bytes& bad : {longTrailer, trailing, gap, header, truncated}) {
        EXPECT_NE(testing::layoutProblem(bad), "");
    }
}

TEST(ArchiveBin, UnsupportedValuesFail)
{
    // An empty `Value` cannot be archived, and neither can a record type with no archiving rule,
    // even when it is nested inside a list.
    EXPECT_EQ(archiveBin(Value()).err.text(), "NSKeyedArchiver unsupported object: '<nil>' of type: <nil>");
    EXPECT_EQ(archiveBin(List{Value::record(DTCPUClusterInfo{1, 2})}).err.text(),
              "NSKeyedArchiver unsupported object: '{1 2}' of type: nskeyedarchiver.DTCPUClusterInfo");
}

TEST(Unarchive, RoundTripsPlainValues)
{
    const Value values[] = {Value("text"),      Value(48.85837),       Value(std::uint64_t{42}), Value(true),
                            Value(Bytes{1, 2}), Value(List{"a", 2.5}), Value(Dict{{"x", "y"}})};
    for (const auto& value : values) {
        // `unarchive` returns one value per `$top` entry; these archives have only "root".
        auto back = unarchive(archive(value));
        ASSERT_FALSE(back.err) << back.err.text();
        ASSERT_EQ(back.value.size(), 1u);
        EXPECT_EQ(formatValue(back.value[0]), formatValue(value));
    }
}

TEST(Unarchive, ReadsPythonArchivesInBothForms)
{
    const std::string archiveExpr = R"({"$version": 100000, "$archiver": "NSKeyedArchiver", "$top": {"root": UID(1)},
 "$objects": ["$null", {"$class": UID(5), "NSCode": 5, "NSDomain": UID(2), "NSUserInfo": UID(3)}, "X",
  {"$class": UID(6), "NS.keys": [UID(4)], "NS.objects": [UID(7)]}, "NSLocalizedDescription",
  {"$classname": "NSError", "$classes": ["NSError", "NSObject"]},
  {"$classname": "NSDictionary", "$classes": ["NSDictionary", "NSObject"]}, "Device locked"]})";
    // The XML form has no UID type: references are {"CF$UID": n} dictionaries there.
    const std::string asXml = "dumps(eval(repr(" + archiveExpr +
                              ").replace('UID(', 'dict(CF=')"
                              ".replace('dict(CF=', '(lambda n: {\"CF$UID\": n})(')), fmt=FMT_XML)";
    // The same archive is decoded from plistlib's binary output and from its XML output.
    for (const std::string& expr : {"dumps(" + archiveExpr + ", fmt=FMT_BINARY)", asXml}) {
        auto result = unarchive(pythonBytes(expr));
        ASSERT_FALSE(result.err) << result.err.text();
        ASSERT_EQ(result.value.size(), 1u);
        const auto* error = result.value[0].getRecord<NSError>();
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->text(), "Device locked (Error code: 5, Domain: X)");
        EXPECT_EQ(formatValue(result.value[0]), "Device locked (Error code: 5, Domain: X)");
    }
    // This archive has two top keys instead of "root", and each becomes its own result. "$1"
    // refers to UID 0, which decodes as "$null".
    auto bare = unarchive(pythonBytes(R"(dumps({"$version": 100000, "$archiver": "NSKeyedArchiver",
 "$top": {"$0": UID(1), "$1": UID(0)}, "$objects": ["$null", {"$class": UID(2), "NSCode": 1, "NSDomain": UID(3),
  "NSUserInfo": UID(0)}, {"$classname": "NSError"}, "D"]}, fmt=FMT_BINARY))"));
    ASSERT_FALSE(bare.err) << bare.err.text();
    ASSERT_EQ(bare.value.size(), 2u);
    // With no user info the error text falls back to "no description available".
    EXPECT_EQ(formatValue(bare.value[0]), "no description available (Error code: 1, Domain: D)");
    EXPECT_EQ(formatValue(bare.value[1]), "$null");
}

// The dictionary keeps insertion order: `$version` is entry 0 and `$archiver` entry 1.
// `HeaderFailures` edits those two by index, so reordering them here breaks that test.
PlistNode archiveNode(PlistArray objects, PlistDict top = {{"root", PlistUid{1}}})
{
    return PlistDict{{"$version", std::uint64_t{100000}},
                     {"$archiver", std::string("NSKeyedArchiver")},
                     {"$top", std::move(top)},
                     {"$objects", std::move(objects)}};
}

// Gives an empty string when the archive decodes without error.
std::string failureOf(const PlistNode& node)
{
    auto result = unarchive(writeBinaryPlist(node));
    return result.err.text();
}

PlistNode classDesc(const char* name)
{
    return PlistDict{{"$classname", std::string(name)},
                     {"$classes", PlistArray{std::string(name), std::string("NSObject")}}};
}

TEST(Unarchive, HeaderFailures)
{
    struct Case {
        PlistNode archive;
        std::string text;
    };
    // Replaces the value at index 0, `$version`, with one past the expected number.
    PlistNode wrongVersion = archiveNode({std::string("$null"), std::string("x")});
    std::get<PlistDict>(wrongVersion.value)[0].second = std::uint64_t{100001};
    PlistNode noArchiver = archiveNode({std::string("$null")});
    // Erases index 1, the `$archiver` entry.
    std::get<PlistDict>(noArchiver.value).erase(std::get<PlistDict>(noArchiver.value).begin() + 1);
    PlistNode otherArchiver = archiveNode({std::string("$null")});
    std::get<PlistDict>(otherArchiver.value)[1].second = std::string("Other");
    const Case cases[] = {
        {wrongVersion, "Invalid value: 100001 for key '$version', expected: '100000'"},
        {noArchiver, "Invalid NSKeyedAchiverObject, missing key '$archiver'"},
        {otherArchiver, "Invalid value: Other for key '$archiver', expected: 'NSKeyedArchiver'"},
        {PlistArray{}, "invalid NSKeyedArchiver plist: root is not a dictionary, got []interface {}"},
        {archiveNode({std::string("$null")}, {{"root", std::uint64_t{1}}}),
         "invalid NSKeyedArchiver plist: 'root' is not a UID, got uint64"},
        {archiveNode({std::string("$null")}, {{"root", PlistUid{5}}}),
         "object UID 5 out of range for $objects of length 1"},
        {archiveNode({std::string("$null"), PlistDict{{"$class", PlistUid{2}}}, classDesc("NSWhatever")}),
         "Unknown class:NSWhatever"},
        {archiveNode({std::string("$null"), PlistDict{{"$class", std::string("no")}}}),
         "Could not find class for map[$class:no]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failureOf(c.archive), c.text);
    }
}

TEST(Unarchive, ReferenceToNullEntryIsDollarNull)
{
    // A root that refers to UID 0 decodes as the "$null" marker, not as a failure.
    auto result = unarchive(writeBinaryPlist(archiveNode({std::string("$null")}, {{"root", PlistUid{0}}})));
    ASSERT_FALSE(result.err);
    EXPECT_EQ(formatValue(result.value.at(0)), "$null");
}

TEST(Unarchive, SelfContainingArrayHitsDepthLimit)
{
    // Entry 1 is an array whose only element is entry 1, so decoding recurses until the depth
    // limit of 1000 stops it.
    const PlistNode archive =
        archiveNode({std::string("$null"), PlistDict{{"$class", PlistUid{2}}, {"NS.objects", PlistArray{PlistUid{1}}}},
                     classDesc("NSArray")});
    EXPECT_EQ(failureOf(archive), "max unarchive depth 1000 exceeded, aborting to avoid stack overflow (possibly a "
                                  "cyclic or maliciously nested archive)");
}

TEST(Unarchive, DictionariesReferringToThemselvesHitDepthLimit)
{
    const std::string depthFailure = "max unarchive depth 1000 exceeded, aborting to avoid stack overflow (possibly a "
                                     "cyclic or maliciously nested archive)";
    // Entry 1 is the object under test; entry 3 is a dictionary object whose one value is entry 1 again.
    const auto cyclic = [](PlistDict object, const char* className) {
        // Layout: 0 "$null", 1 the object under test, 2 its class description, 3 the dictionary, 4
        // the NSDictionary class description, 5 the key text "again", which the error case also
        // uses as its domain.
        return archiveNode({std::string("$null"), std::move(object), classDesc(className),
                            PlistDict{{"$class", PlistUid{4}},
                                      {"NS.keys", PlistArray{PlistUid{5}}},
                                      {"NS.objects", PlistArray{PlistUid{1}}}},
                            classDesc("NSDictionary"), std::string("again")});
    };
    const PlistNode archives[] = {
        // A tap message whose dictionary holds the tap message again.
        cyclic({{"$class", PlistUid{2}}, {"DTTapMessagePlist", PlistUid{3}}}, "DTTapMessage"),
        // An error whose user info holds the error again.
        cyclic({{"$class", PlistUid{2}},
                {"NSCode", std::uint64_t{1}},
                {"NSDomain", PlistUid{5}},
                {"NSUserInfo", PlistUid{3}}},
               "NSError"),
        // A dictionary that holds itself.
        cyclic({{"$class", PlistUid{2}}, {"NS.keys", PlistArray{PlistUid{5}}}, {"NS.objects", PlistArray{PlistUid{1}}}},
               "NSDictionary"),
    };
    for (const auto& archive : archives) {
        EXPECT_EQ(failureOf(archive), depthFailure);
    }
}

TEST(Unarchive, FaultInsideRecordDictionaryStillGivesEmptyDictionary)
{
    // A tap message whose dictionary object lacks its keys: the record stands with an empty dictionary.
    const PlistNode archive =
        archiveNode({std::string("$null"), PlistDict{{"$class", PlistUid{2}}, {"DTTapMessagePlist", PlistUid{3}}},
                     classDesc("DTTapMessage"), PlistDict{{"$class", PlistUid{4}}}, classDesc("NSDictionary")});
    auto result = unarchive(writeBinaryPlist(archive));
    ASSERT_FALSE(result.err) << result.err.text();
    const auto* tap = result.value.at(0).getRecord<TapMessage>();
    ASSERT_NE(tap, nullptr);
    // The failure inside the dictionary is swallowed, and the tap message is still returned with
    // an empty plist.
    EXPECT_TRUE(tap->plist.empty());
}

TEST(Unarchive, SharedReferencesCannotExpandWithoutBound)
{
    // Each array lists the next one twice: 2^40 objects if expanded.
    PlistArray objects{std::string("$null"), classDesc("NSArray")};
    for (std::uint64_t level = 0; level < 40; ++level) {
        // Computed before the push: the array goes in at index size(), so next is the entry after
        // it. The first array, at index 2, points at 3, and the last, at 41, points at 42, the
        // "leaf" text.
        const std::uint64_t next = objects.size() + 1;
        objects.push_back(
            PlistDict{{"$class", PlistUid{1}}, {"NS.objects", PlistArray{PlistUid{next}, PlistUid{next}}}});
    }
    objects.push_back(std::string("leaf"));
    // Expanding from entry 2 doubles the count at each level, so it passes the 1000000-object
    // limit after about 20 of the 40 levels (2^20 is 1048576).
    EXPECT_EQ(failureOf(archiveNode(objects, {{"root", PlistUid{2}}})), "archive expands to more than 1000000 objects");
}

TEST(Unarchive, RecordFaultsArePrefixed)
{
    const PlistNode archive = archiveNode(
        {std::string("$null"), PlistDict{{"$class", PlistUid{2}}, {"NSCode", std::uint64_t{1}}}, classDesc("NSError")});
    const std::string text = failureOf(archive);
    // `rfind` from position 0 checks that the text starts with the prefix; the detail follows on
    // later lines.
    EXPECT_EQ(text.rfind("Unarchive: ", 0), 0u) << text;
    EXPECT_NE(text.find('\n'), std::string::npos);
}

TEST(Unarchive, GarbageFailsCleanly)
{
    // A valid magic followed by bytes that are not a well-formed plist.
    const std::string garbage = "bplist00\xff\xff";
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(garbage.data()), garbage.size());
    EXPECT_TRUE(unarchive(bytes).err);
    // Empty input must fail too.
    EXPECT_TRUE(unarchive({}).err);
}

TEST(Unarchive, TextHoldingNulIsRefusedNotFatal)
{
    // The plist library aborts on such texts; they must come back as a failure instead.
    const PlistNode archive = archiveNode({std::string("$null"), std::string("a\0b", 3)});
    EXPECT_EQ(failureOf(archive),
              "invalid binary property list: cyclic or too large object graph, or a text holding NUL");
    PlistNode nulKey = archiveNode({std::string("$null"), std::string("x")});
    // Adds a key holding a NUL to the top-level dictionary; only the failure is checked, not its
    // text.
    std::get<PlistDict>(nulKey.value).emplace_back(std::string("k\0", 2), std::uint64_t{1});
    EXPECT_TRUE(unarchive(writeBinaryPlist(nulKey)).err);
}

TEST(Unarchive, DeeplyNestedXmlIsRefusedBeforeParsing)
{
    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    // 100000 nested arrays, far past the 64-level limit. Per its name, the test expects this to be
    // refused before the XML is parsed.
    for (int i = 0; i < 100000; ++i) {
        xml += "<array>";
    }
    for (int i = 0; i < 100000; ++i) {
        xml += "</array>";
    }
    xml += "</plist>";
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size());
    EXPECT_EQ(unarchive(bytes).err.text(), "property list nested deeper than 64 levels");
}

TEST(NSUUID, Text)
{
    NSUUID id{Bytes{0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf0, 0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef}};
    // Sixteen bytes are printed as lowercase hex in 8-4-4-4-12 groups.
    EXPECT_EQ(id.text(), "12345678-9abc-def0-0123-456789abcdef");
    const NSUUID shortId{Bytes{1, 2}};
    // A value that is not 16 bytes gives a failure text naming its bytes in hex, here 0102.
    EXPECT_EQ(shortId.text().rfind("Failed converting 0102 to uuid with ", 0), 0u);
}

} // namespace
} // namespace tetherkit::nskeyedarchiver
