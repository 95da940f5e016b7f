/*
 * Turns keyed-archive values into text for logs and messages, and names their kinds. format visits
 * the Value variant. Plain alternatives print directly, lists and dictionaries recurse through
 * formatList and formatDict, and records behind shared pointers print either through their own
 * text methods or field by field with RecordPrinter. formatValue and formatValueWithFields only
 * choose whether record fields carry their names, and that choice is passed down through every
 * nested level. kindName maps the variant index onto a fixed table of names whose order must
 * follow ValueVariant.
 */
#include "tetherkit/ios/nskeyedarchiver/value.h"

#include "tetherkit/base/format.h"

#include <algorithm>
#include <ctime>

namespace tetherkit::nskeyedarchiver {

// Scans entries in arrival order and returns the first match, so with duplicate keys the earlier
// one wins. The pointer stays valid only while the dictionary is alive and unchanged, and an empty
// dictionary or missing key gives null.
const Value* lookup(const Dict& dict, std::string_view key)
{
    for (const auto& [k, v] : dict) {
        if (k == key) {
            return &v;
        }
    }
    return nullptr;
}

// Any value that is not a Dict, including the absent value, yields null instead of failing.
const Value* Value::find(std::string_view key) const
{
    const auto* dict = get<Dict>();
    return dict ? lookup(*dict, key) : nullptr;
}

std::string NSError::text() const
{
    std::string description = "no description available";
    // The description goes through formatValue, so a non-text entry under this key still prints;
    // an int32 42 gives "42".
    if (const Value* found = lookup(userInfo, "NSLocalizedDescription")) {
        description = formatValue(*found);
    }
    // With errorCode 7, domain "D" and no description this gives "no description available (Error
    // code: 7, Domain: D)".
    return description + " (Error code: " + std::to_string(errorCode) + ", Domain: " + domain + ")";
}

std::string NSDate::text() const
{
    // Whole milliseconds since the epoch are split into seconds and a millisecond fraction;
    // anything finer than a millisecond is dropped.
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(timestamp.time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(millis / 1000);
    long fraction = static_cast<long>(millis % 1000);
    // Division truncates toward zero, so pre-epoch times give a negative remainder; borrowing one
    // second keeps the fraction in 0..999, e.g. -1500 ms becomes seconds -2 and fraction 500.
    if (fraction < 0) {
        fraction += 1000;
        --seconds;
    }
    std::tm local{};
    localtime_r(&seconds, &local);
    char buffer[96];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    std::string text = buffer;
    // Whole-second times print no fractional part at all.
    if (fraction != 0) {
        // Three zero-padded digits, then trailing zeros are trimmed: fraction 120 gives ".120"
        // then ".12", and fraction 5 stays ".005". The loop stops at a nonzero digit because
        // fraction is nonzero here.
        char digits[5] = {'.', char('0' + fraction / 100), char('0' + fraction / 10 % 10), char('0' + fraction % 10),
                          0};
        std::string f = digits;
        while (f.back() == '0') {
            f.pop_back();
        }
        text += f;
    }
    // The buffer is reused for the numeric zone offset and zone abbreviation, appended after any
    // fraction.
    std::strftime(buffer, sizeof buffer, " %z %Z", &local);
    return text + buffer;
}

std::string NSUUID::text() const
{
    // Any length other than 16 bytes yields a descriptive message in place of a UUID, so a
    // malformed value still prints as text.
    if (uuidbytes.size() != 16) {
        return "Failed converting " + base::format("%x", uuidbytes) + " to uuid with invalid UUID (got " +
               std::to_string(uuidbytes.size()) + " bytes)";
    }
    const std::string hex = base::format("%x", uuidbytes);
    // The hex text is cut into groups of 8, 4, 4 and 4 characters with the remainder last, joined
    // by hyphens.
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
           hex.substr(20);
}

std::string XCTTestIdentifier::text() const
{
    std::string list = "[";
    for (std::size_t i = 0; i < components.size(); ++i) {
        list += (i ? " " : "") + components[i];
    }
    // Options 3 with components A and b gives "XCTTestIdentifier{o:3 , c:[A b]}", including the
    // space before the comma.
    return "XCTTestIdentifier{o:" + std::to_string(options) + " , c:" + list + "]}";
}

namespace {

std::string formatDict(const Dict& dict, bool fields);

// Elements are space-separated inside brackets and each goes through the public entry point
// matching fields, so nested records keep the same naming choice; an empty list gives "[]".
std::string formatList(const List& list, bool fields)
{
    std::string out = "[";
    for (std::size_t i = 0; i < list.size(); ++i) {
        out += (i ? " " : "") + (fields ? formatValueWithFields(list[i]) : formatValue(list[i]));
    }
    return out + "]";
}

// Maps print with sorted keys, as a reader of log lines expects a stable order.
std::string formatDict(const Dict& dict, bool fields)
{
    std::vector<const std::pair<std::string, Value>*> sorted;
    for (const auto& entry : dict) {
        sorted.push_back(&entry);
    }
    // Pointers are sorted so no entry is copied; keys compare bytewise, and the stable sort keeps
    // duplicate keys in arrival order, so entries b:1, a:2, a:3 print "map[a:2 a:3 b:1]".
    std::stable_sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });
    std::string out = "map[";
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        out += (i ? " " : "") + sorted[i]->first + ":" +
               (fields ? formatValueWithFields(sorted[i]->second) : formatValue(sorted[i]->second));
    }
    return out + "]";
}

// Each element goes through std::to_string, so bytes appear as decimal numbers inside brackets.
std::string formatBytes(const Bytes& bytes)
{
    std::string out = "[";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out += (i ? " " : "") + std::to_string(bytes[i]);
    }
    return out + "]";
}

// Records print as their fields in braces, with "Name:" in front of each when asked.
class RecordPrinter {
public:
    explicit RecordPrinter(bool names)
        : m_names(names)
    {}
    RecordPrinter& field(const char* name, const std::string& text)
    {
        // m_out starts as "{", so a length above one means a field was already written and needs a
        // space first. With names on, field("X","1").field("Y","2").done() gives "{X:1 Y:2}"; with
        // names off it gives "{1 2}".
        m_out += (m_out.size() > 1 ? " " : "") + (m_names ? std::string(name) + ":" : std::string()) + text;
        return *this;
    }
    std::string done() { return m_out + "}"; }

private:
    bool m_names;
    std::string m_out = "{";
};

// The held alternative is chosen at compile time, and fields is carried into every recursive call
// so nested lists, dictionaries and records print in one style.
std::string format(const Value& value, bool fields)
{
    return std::visit(
        [&](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            // Helpers for the branches below: dict prints any Dict with the current fields
            // setting, and str returns its text unchanged.
            const auto dict = [&](const Dict& d) { return formatDict(d, fields); };
            const auto str = [](const std::string& s) { return s; };
            if constexpr (std::is_same_v<T, std::monostate>) {
                return "<nil>";
            } else if constexpr (std::is_same_v<T, std::string>) {
                return v;
            } else if constexpr (std::is_same_v<T, bool>) {
                return v ? "true" : "false";
            } else if constexpr (std::is_same_v<T, double>) {
                return base::shortestReal(v);
            } else if constexpr (std::is_integral_v<T>) {
                return std::to_string(v);
            } else if constexpr (std::is_same_v<T, Bytes>) {
                return formatBytes(v);
            } else if constexpr (std::is_same_v<T, List>) {
                return formatList(v, fields);
            } else if constexpr (std::is_same_v<T, Dict>) {
                return dict(v);
            } else if constexpr (std::is_same_v<T, Null>) {
                return "{}";
            } else {
                using R = std::remove_const_t<typename T::element_type>;
                const R& r = *v;
                RecordPrinter p(fields);
                if constexpr (std::is_same_v<R, NSError>) {
                    return r.text();
                } else if constexpr (std::is_same_v<R, NSDate>) {
                    return r.text();
                } else if constexpr (std::is_same_v<R, NSUUID>) {
                    return r.text();
                } else if constexpr (std::is_same_v<R, XCTTestIdentifier>) {
                    return r.text();
                } else if constexpr (std::is_same_v<R, NSURL>) {
                    return p.field("Path", r.path).done();
                } else if constexpr (std::is_same_v<R, NSValue>) {
                    return p.field("NSRectval", r.rectval).field("NSSpecial", std::to_string(r.special)).done();
                } else if constexpr (std::is_same_v<R, NSValuePoint>) {
                    return p.field("X", base::shortestReal(r.x)).field("Y", base::shortestReal(r.y)).done();
                } else if constexpr (std::is_same_v<R, TypedList>) {
                    return formatList(r.items, fields);
                } else if constexpr (std::is_same_v<R, XCTTestIdentifierSet>) {
                    std::string out = "[";
                    for (std::size_t i = 0; i < r.identifiers.size(); ++i) {
                        out += (i ? " " : "") + r.identifiers[i].text();
                    }
                    return out + "]";
                } else if constexpr (std::is_same_v<R, XCTAttachment>) {
                    return p.field("lifetime", std::to_string(r.lifetime))
                        .field("UniformTypeIdentifier", r.uniformTypeIdentifier)
                        .field("fileNameOverride", r.fileNameOverride)
                        .field("Payload", formatBytes(r.payload))
                        .field("Timestamp", base::shortestReal(r.timestamp))
                        .field("Name", r.name)
                        .field("userInfo", dict(r.userInfo))
                        .done();
                } else if constexpr (std::is_same_v<R, XCActivityRecord>) {
                    // Each attachment is copied into a fresh record Value so it reuses the
                    // XCTAttachment branch, with field names when fields is set.
                    std::string attachments = "[";
                    for (std::size_t i = 0; i < r.attachments.size(); ++i) {
                        attachments += (i ? " " : "") + format(Value::record(r.attachments[i]), fields);
                    }
                    return p.field("Finish", r.finish.text())
                        .field("Start", r.start.text())
                        .field("Title", r.title)
                        .field("UUID", r.uuid.text())
                        .field("ActivityType", r.activityType)
                        .field("Attachments", attachments + "]")
                        .done();
                } else if constexpr (std::is_same_v<R, XCTSourceCodeLocation>) {
                    // The file URL is printed inline as braces around its path, not through the
                    // NSURL branch, so it never gets a Path: label.
                    return p.field("FileUrl", "{" + r.fileUrl.path + "}")
                        .field("LineNumber", std::to_string(r.lineNumber))
                        .done();
                } else if constexpr (std::is_same_v<R, XCTSourceCodeContext>) {
                    return p.field("Location", format(Value::record(r.location), fields)).done();
                } else if constexpr (std::is_same_v<R, XCTIssue>) {
                    return p.field("RuntimeIssueSeverity", std::to_string(r.runtimeIssueSeverity))
                        .field("DetailedDescription", str(r.detailedDescription))
                        .field("CompactDescription", str(r.compactDescription))
                        .field("SourceCodeContext", format(Value::record(r.sourceCodeContext), fields))
                        .done();
                } else if constexpr (std::is_same_v<R, DTCPUClusterInfo>) {
                    return p.field("ClusterID", std::to_string(r.clusterID))
                        .field("ClusterFlags", std::to_string(r.clusterFlags))
                        .done();
                } else if constexpr (std::is_same_v<R, TapMessage>) {
                    // Tap messages print only their property dictionary; the message kind is not
                    // shown.
                    return dict(r.plist);
                } else {
                    // Serves the remaining records, NSMutableDictionary, XCTCapabilities,
                    // XCTestConfiguration and PartiallyExtractedXcTestConfig, each printed as its
                    // dictionary.
                    return dict(r.dict);
                }
            }
        },
        value.v);
}

} // namespace

// Record fields print without names, so an NSURL record prints as its path in braces.
std::string formatValue(const Value& value)
{
    return format(value, false);
}

std::string formatValueWithFields(const Value& value)
{
    return format(value, true);
}

// Entries are indexed by the variant index, so their order must match ValueVariant exactly; the
// static_assert catches a count mismatch but not a reordering.
std::string kindName(const Value& value)
{
    static const char* const names[] = {"<nil>",
                                        "string",
                                        "int32",
                                        "int64",
                                        "uint64",
                                        "float64",
                                        "bool",
                                        "[]uint8",
                                        "[]interface {}",
                                        "map[string]interface {}",
                                        "nskeyedarchiver.NSNull",
                                        "nskeyedarchiver.NSError",
                                        "nskeyedarchiver.NSDate",
                                        "nskeyedarchiver.NSUUID",
                                        "nskeyedarchiver.NSURL",
                                        "nskeyedarchiver.NSValue",
                                        "nskeyedarchiver.NSValuePoint",
                                        "nskeyedarchiver.NSArray",
                                        "nskeyedarchiver.NSMutableDictionary",
                                        "nskeyedarchiver.XCTCapabilities",
                                        "nskeyedarchiver.XCTestConfiguration",
                                        "nskeyedarchiver.PartiallyExtractedXcTestConfig",
                                        "nskeyedarchiver.XCTTestIdentifier",
                                        "nskeyedarchiver.XCTTestIdentifierSet",
                                        "nskeyedarchiver.XCActivityRecord",
                                        "nskeyedarchiver.XCTAttachment",
                                        "nskeyedarchiver.XCTIssue",
                                        "nskeyedarchiver.XCTSourceCodeContext",
                                        "nskeyedarchiver.XCTSourceCodeLocation",
                                        "nskeyedarchiver.DTCPUClusterInfo",
                                        "nskeyedarchiver.DTTapMessage"};
    static_assert(std::size(names) == std::variant_size_v<ValueVariant>);
    // TypedList covers three collection classes in one variant slot, so its name comes from its
    // kind; because this check returns first, the table entry for that slot is never used.
    if (const auto* list = value.getRecord<TypedList>()) {
        return list->kind == TypedList::Kind::NSSet            ? "nskeyedarchiver.NSSet"
               : list->kind == TypedList::Kind::NSMutableArray ? "nskeyedarchiver.NSMutableArray"
                                                               : "nskeyedarchiver.NSArray";
    }
    // The absent value is index 0 and so returns "<nil>".
    return names[value.v.index()];
}

} // namespace tetherkit::nskeyedarchiver
