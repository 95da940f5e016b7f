/*
 * Decodes an NSKeyedArchiver property list into a List of values. unarchive parses the bytes,
 * checks the archive's header keys, gathers the top-level references from $top and asks an
 * Unarchiver to decode them against the $objects table. The Unarchiver follows UIDs into that
 * table and picks a decoder for each dictionary object by the name its $class entry points to;
 * plain values are copied straight into Value. Failures travel as three exception types that
 * unarchive maps to errors: plain and limit failures return their message, while record faults get
 * an "Unarchive: " prefix and the trace of class names being decoded when the fault was thrown.
 */
#include "tetherkit/ios/nskeyedarchiver/archiver.h"

#include "tetherkit/base/format.h"
#include "tetherkit/ios/golog/golog.h"
#include "tetherkit/ios/nskeyedarchiver/plist_reader.h"

#include <cmath>

namespace tetherkit::nskeyedarchiver {
namespace {

// The kind names that failure texts print for raw property-list values.
std::string nodeKind(const PlistNode& node)
{
    // Indexed by the variant's alternative index, so the order must follow PlistNode's variant: a
    // PlistUid, at index 6, prints as plist.UID.
    static const char* const names[] = {"string",    "uint64",         "int64",
                                        "float64",   "bool",           "[]uint8",
                                        "plist.UID", "[]interface {}", "map[string]interface {}"};
    return names[node.value.index()];
}

std::string nodeText(const PlistNode& node, bool fields);

// Renders a node for failure texts by recursing through its children: texts come out raw, arrays
// as [a b] and dictionaries as map[k:v]; fields is passed down unchanged and does not alter the
// output here.
std::string nodeText(const PlistNode& node, bool fields)
{
    return std::visit(
        [&](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return v;
            } else if constexpr (std::is_same_v<T, double>) {
                return base::shortestReal(v);
            } else if constexpr (std::is_same_v<T, bool>) {
                return v ? "true" : "false";
            } else if constexpr (std::is_integral_v<T>) {
                return std::to_string(v);
            } else if constexpr (std::is_same_v<T, PlistUid>) {
                return std::to_string(v.value);
            } else if constexpr (std::is_same_v<T, Bytes>) {
                return base::format("%v", v);
            } else if constexpr (std::is_same_v<T, PlistArray>) {
                std::string out = "[";
                for (std::size_t i = 0; i < v.size(); ++i) {
                    out += (i ? " " : "") + nodeText(v[i], fields);
                }
                return out + "]";
            } else {
                std::string out = "map[";
                for (std::size_t i = 0; i < v.size(); ++i) {
                    out += (i ? " " : "") + v[i].first + ":" + nodeText(v[i].second, fields);
                }
                return out + "]";
            }
        },
        node.value);
}

// A plain error text that ends the decoding as it stands (range and kind checks of the object graph).
struct ArchiveFailure {
    base::Error err;
};
// The depth or size bound of the object graph was passed. Unlike other faults it is never replaced by a record's
// empty fallback: a graph that refers back to itself through a record must fail, not decode to a truncated value.
struct LimitExceeded {
    base::Error err;
};
// A fault inside a record of the decoding table; reported behind "Unarchive: " with a trace.
struct RecordFault {
    std::string description;
};

// Decodes the objects of one $objects table. Each call to object counts toward
// kMaxUnarchiveObjects, and the same UID reached twice is decoded and counted twice. m_trace holds
// the class names of the objects being decoded, outermost first.
class Unarchiver {
public:
    explicit Unarchiver(const PlistArray& objects)
        : m_objects(objects)
    {}

    // Decodes the object at uid: an array or UID in that slot is rejected, any other
    // non-dictionary value comes back as a plain value, and a dictionary is decoded by its class.
    Value object(std::uint64_t uid, int depth)
    {
        if (depth > kMaxUnarchiveDepth) {
            exceedDepth();
        }
        // Counted before the entry is looked up, so even lookups that then fail use up the budget.
        if (++m_decoded > kMaxUnarchiveObjects) {
            throw LimitExceeded{base::errorf("archive expands to more than %d objects", kMaxUnarchiveObjects)};
        }
        const PlistNode& entry = entryAt(uid);
        if (entry.is<PlistArray>() || entry.is<PlistUid>()) {
            fail(base::errorf("object not a dictionary: %+v", nodeText(entry, true)));
        }
        if (!entry.is<PlistDict>()) {
            return plain(entry);
        }
        const std::string className = classNameOf(entry);
        // There is no pop when classObject throws, so the name stays on the trace that unarchive
        // prints with a record fault; dictRefOrEmpty trims it back when it swallows a failure.
        m_trace.push_back(className);
        Value result = classObject(entry, className, depth);
        m_trace.pop_back();
        return result;
    }

    // Decodes each element of refs as an object at the same depth; any element that is not a UID
    // is a record fault.
    List objectList(const PlistArray& refs, int depth)
    {
        if (depth > kMaxUnarchiveDepth) {
            exceedDepth();
        }
        List out;
        out.reserve(refs.size());
        for (const auto& ref : refs) {
            const auto* uid = ref.get<PlistUid>();
            if (!uid) {
                fault("reference expected in object list, got " + nodeKind(ref));
            }
            out.push_back(object(uid->value, depth));
        }
        return out;
    }

    // With an NSArray that is decoding an NSError, the text reads "while decoding > NSArray >
    // NSError".
    std::string traceText() const
    {
        std::string out = "while decoding";
        for (const auto& name : m_trace) {
            out += " > " + name;
        }
        return out;
    }

private:
    // fail and exceedDepth end the whole decoding; fault raises a record fault that unarchive
    // reports with the trace. dictRefOrEmpty turns both fail and fault into an empty dictionary.
    [[noreturn]] static void fail(base::Error err) { throw ArchiveFailure{std::move(err)}; }
    [[noreturn]] static void exceedDepth()
    {
        throw LimitExceeded{base::errorf("max unarchive depth %d exceeded, aborting to avoid stack overflow (possibly "
                                         "a cyclic or maliciously nested archive)",
                                         kMaxUnarchiveDepth)};
    }
    [[noreturn]] static void fault(std::string description) { throw RecordFault{std::move(description)}; }

    // Bounds check of a UID against the $objects table; a UID out of range is a plain failure.
    const PlistNode& entryAt(std::uint64_t uid) const
    {
        if (uid >= m_objects.size()) {
            fail(base::errorf("object UID %d out of range for $objects of length %d", uid, m_objects.size()));
        }
        return m_objects[uid];
    }

    // Copies a node into a Value without following references, so a UID becomes its number; the
    // recursion is bounded by the nesting limit readPlist enforced on the tree.
    static Value plain(const PlistNode& node)
    {
        return std::visit(
            [](const auto& v) -> Value {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::uint64_t> ||
                              std::is_same_v<T, std::int64_t> || std::is_same_v<T, double> || std::is_same_v<T, bool> ||
                              std::is_same_v<T, Bytes>) {
                    return Value(v);
                } else if constexpr (std::is_same_v<T, PlistUid>) {
                    return Value(v.value);
                } else if constexpr (std::is_same_v<T, PlistArray>) {
                    List list;
                    for (const auto& item : v) {
                        list.push_back(plain(item));
                    }
                    return Value(std::move(list));
                } else {
                    Dict dict;
                    for (const auto& [k, item] : v) {
                        dict.emplace_back(k, plain(item));
                    }
                    return Value(std::move(dict));
                }
            },
            node.value);
    }

    // Follows $class to the class entry and reads its $classname text; a missing, non-UID or
    // out-of-range reference, or a name that is not text, is a plain failure.
    std::string classNameOf(const PlistNode& entry) const
    {
        const PlistNode* classRef = entry.find("$class");
        const auto* uid = classRef ? classRef->get<PlistUid>() : nullptr;
        if (uid && uid->value < m_objects.size()) {
            if (const PlistNode* name = m_objects[uid->value].find("$classname")) {
                if (const auto* text = name->get<std::string>()) {
                    return *text;
                }
            }
        }
        fail(base::errorf("Could not find class for %s", nodeText(entry, false)));
    }

    // ---- keys of an object dictionary, each a record fault when missing or of the wrong kind

    static const PlistNode& key(const PlistNode& entry, const char* name)
    {
        // A missing key is a record fault, so its message is reported together with the trace.
        const PlistNode* found = entry.find(name);
        if (!found) {
            fault(std::string("missing key '") + name + "'");
        }
        return *found;
    }

    static std::uint64_t unsignedKey(const PlistNode& entry, const char* name)
    {
        const PlistNode& v = key(entry, name);
        if (const auto* u = v.get<std::uint64_t>()) {
            return *u;
        }
        fault(std::string("key '") + name + "' is not an unsigned integer, got " + nodeKind(v));
    }

    static const PlistArray& arrayKey(const PlistNode& entry, const char* name)
    {
        const PlistNode& v = key(entry, name);
        if (const auto* a = v.get<PlistArray>()) {
            return *a;
        }
        // Unlike the other key getters, a wrong kind here is a plain failure with no trace, while
        // a missing key is still a record fault.
        fail(base::errorf("%s is not an array, got %T", name, base::FmtValue{"", "", nodeKind(v)}));
    }

    // Resolves a reference key to the raw table entry without decoding it, so it neither counts
    // toward the object limit nor adds depth.
    const PlistNode& refKey(const PlistNode& entry, const char* name) const
    {
        const PlistNode& v = key(entry, name);
        const auto* uid = v.get<PlistUid>();
        if (!uid) {
            fault(std::string("key '") + name + "' is not a reference, got " + nodeKind(v));
        }
        if (uid->value >= m_objects.size()) {
            fault(base::format("key '%s' refers to object %d of %d", name, uid->value, m_objects.size()));
        }
        return m_objects[uid->value];
    }

    std::string textRef(const PlistNode& entry, const char* name) const
    {
        const PlistNode& v = refKey(entry, name);
        if (const auto* text = v.get<std::string>()) {
            return *text;
        }
        fault(std::string("key '") + name + "' does not refer to a text, got " + nodeKind(v));
    }

    // A dictionary object under a reference key; a failure inside gives an empty dictionary, except a passed
    // depth or size bound, which ends the whole decoding.
    Dict dictRefOrEmpty(const PlistNode& entry, const char* name, int depth)
    {
        const PlistNode& v = key(entry, name);
        const auto* uid = v.get<PlistUid>();
        if (!uid) {
            fault(std::string("key '") + name + "' is not a reference, got " + nodeKind(v));
        }
        // A swallowed failure can leave behind class names pushed by nested object calls, so the
        // trace is cut back to this length.
        const std::size_t traceDepth = m_trace.size();
        try {
            const PlistNode& target = entryAt(uid->value);
            // A reference to a plain value, such as a text, yields an empty dictionary instead of
            // a fault.
            if (!target.is<PlistDict>()) {
                return {};
            }
            return dictionary(target, depth);
        } catch (const ArchiveFailure&) {
            m_trace.resize(traceDepth);
            return {};
        } catch (const RecordFault&) {
            m_trace.resize(traceDepth);
            return {};
        }
    }

    // Decodes an NS.keys/NS.objects pair into a Dict by first decoding both lists as objects, so
    // every key and every value counts toward the object limit.
    Dict dictionary(const PlistNode& entry, int depth)
    {
        if (depth > kMaxUnarchiveDepth) {
            exceedDepth();
        }
        const PlistNode* keysNode = entry.find("NS.keys");
        if (!keysNode || !keysNode->is<PlistArray>()) {
            fail(base::errorf("NS.keys is not an array, got %T", kindOf(keysNode)));
        }
        const PlistNode* objectsNode = entry.find("NS.objects");
        if (!objectsNode || !objectsNode->is<PlistArray>()) {
            fail(base::errorf("NS.objects is not an array, got %T", kindOf(objectsNode)));
        }
        List keys = objectList(*keysNode->get<PlistArray>(), depth + 1);
        List values = objectList(*objectsNode->get<PlistArray>(), depth + 1);
        if (keys.size() != values.size()) {
            fault(base::format("NS.keys holds %d entries but NS.objects %d", keys.size(), values.size()));
        }
        Dict out;
        out.reserve(keys.size());
        // The first key decides the mode. If it is a text, all keys must be texts; otherwise all
        // must be unsigned integers, stored as texts such as uint64{7} for key 7. An empty key
        // list counts as text keys.
        const bool textKeys = keys.empty() || keys.front().get<std::string>();
        if (!textKeys) {
            golog::warn("non string key dict found, lazy decoding by converting keys to strings :-), fix later",
                        "module", "tetherkit/nskeyedarchiver");
        }
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (textKeys) {
                const auto* text = keys[i].get<std::string>();
                if (!text) {
                    fault("dictionary key " + std::to_string(i) + " is not a text, got " + kindName(keys[i]));
                }
                out.emplace_back(*text, std::move(values[i]));
            } else {
                const auto* number = keys[i].get<std::uint64_t>();
                if (!number) {
                    fault("dictionary key " + std::to_string(i) + " is not an unsigned integer, got " +
                          kindName(keys[i]));
                }
                out.emplace_back("uint64{" + std::to_string(*number) + "}", std::move(values[i]));
            }
        }
        return out;
    }

    // Gives the kind name for %T in failure texts, with <nil> when the key is absent.
    static base::FmtValue kindOf(const PlistNode* node) { return {"", "", node ? nodeKind(*node) : "<nil>"}; }

    NSDate date(const PlistNode& entry) const
    {
        const PlistNode& time = key(entry, "NS.time");
        const auto* seconds = time.get<double>();
        if (!seconds) {
            fault("key 'NS.time' is not a real, got " + nodeKind(time));
        }
        // Seconds become milliseconds plus a fixed offset: an NS.time of 1.5 gives 1500 +
        // 978307200000 = 978307201500 ms on system_clock.
        const double millis = *seconds * 1000 + 978'307'200'000.0;
        // Rejects NaN, infinities and magnitudes beyond 9e15 before the cast, which keeps the
        // conversion to int64 well within range.
        if (!std::isfinite(millis) || std::fabs(millis) > 9.0e15) {
            fault("NS.time out of range");
        }
        NSDate out;
        out.timestamp =
            std::chrono::system_clock::time_point(std::chrono::milliseconds(static_cast<std::int64_t>(millis)));
        return out;
    }

    NSDate dateRef(const PlistNode& entry, const char* name) const
    {
        const PlistNode& target = refKey(entry, name);
        // A reference to anything but a dictionary gives a default NSDate instead of a fault.
        return target.is<PlistDict>() ? date(target) : NSDate{};
    }

    // file-url refers to an object whose NS.relative refers to the text kept as the URL.
    NSURL fileUrl(const PlistNode& entry) const
    {
        const PlistNode& url = refKey(entry, "file-url");
        return NSURL{textRef(url, "NS.relative")};
    }

    XCTSourceCodeLocation location(const PlistNode& entry) const
    {
        return XCTSourceCodeLocation{fileUrl(entry), unsignedKey(entry, "line-number")};
    }

    XCTSourceCodeContext context(const PlistNode& entry) const
    {
        return XCTSourceCodeContext{location(refKey(entry, "location"))};
    }

    // Reads the attachment keys in order and stops at the first missing or mistyped one with a
    // record fault; only userInfo can fail softly, to an empty dictionary.
    XCTAttachment attachment(const PlistNode& entry, int depth)
    {
        XCTAttachment out;
        out.lifetime = unsignedKey(entry, "lifetime");
        out.uniformTypeIdentifier = textRef(entry, "uniformTypeIdentifier");
        out.fileNameOverride = textRef(entry, "fileNameOverride");
        out.name = textRef(entry, "name");
        const PlistNode& timestamp = refKey(entry, "timestamp");
        const auto* real = timestamp.get<double>();
        if (!real) {
            fault("key 'timestamp' does not refer to a real, got " + nodeKind(timestamp));
        }
        out.timestamp = *real;
        out.userInfo = dictRefOrEmpty(entry, "userInfo", depth + 1);
        const PlistNode& payload = refKey(entry, "payload");
        // The payload is either raw bytes or an NSData/NSMutableData object holding them under
        // NS.data; any other shape leaves payload as default-constructed. The class lookup here
        // fails quietly rather than through classNameOf.
        if (const auto* bytes = payload.get<Bytes>()) {
            out.payload = *bytes;
        } else if (payload.is<PlistDict>()) {
            const PlistNode* classRef = payload.find("$class");
            const auto* uid = classRef ? classRef->get<PlistUid>() : nullptr;
            const PlistNode* name =
                uid && uid->value < m_objects.size() ? m_objects[uid->value].find("$classname") : nullptr;
            const auto* className = name ? name->get<std::string>() : nullptr;
            if (className && (*className == "NSMutableData" || *className == "NSData")) {
                const PlistNode* data = payload.find("NS.data");
                if (const auto* bytes = data ? data->get<Bytes>() : nullptr) {
                    out.payload = *bytes;
                }
            }
        }
        return out;
    }

    // Picks the decoder by class name; collections and records nest one level deeper, and a name
    // not listed here is a plain failure.
    Value classObject(const PlistNode& entry, const std::string& name, int depth)
    {
        if (name == "NSArray" || name == "NSMutableArray" || name == "NSSet" || name == "NSMutableSet") {
            return objectList(arrayKey(entry, "NS.objects"), depth + 1);
        }
        if (name == "NSDictionary" || name == "NSMutableDictionary") {
            return dictionary(entry, depth + 1);
        }
        if (name == "NSMutableData") {
            const PlistNode* data = entry.find("NS.data");
            // An NS.data that is not a container is returned as its plain value, whatever kind it
            // is; a missing value or a container gives empty bytes.
            return data && !data->is<PlistDict>() && !data->is<PlistArray>() ? plain(*data) : Value(Bytes{});
        }
        if (name == "NSMutableString") {
            const PlistNode* text = entry.find("NS.string");
            // A missing NS.string gives a default Value.
            return text ? plain(*text) : Value();
        }
        // Rows of the decoding table; nested decoding continues one level deeper so that records that refer back
        // to themselves still meet the depth limit.
        static const std::pair<const char*, TapMessage::Kind> taps[] = {
            {"DTActivityTraceTapMessage", TapMessage::Kind::DTActivityTraceTapMessage},
            {"DTSysmonTapMessage", TapMessage::Kind::DTActivityTraceTapMessage},
            {"DTKTraceTapMessage", TapMessage::Kind::DTKTraceTapMessage},
            {"DTTapHeartbeatMessage", TapMessage::Kind::DTTapHeartbeatMessage},
            {"DTTapMessage", TapMessage::Kind::DTTapMessage},
            {"DTTapStatusMessage", TapMessage::Kind::DTTapStatusMessage}};
        for (const auto& [tapName, kind] : taps) {
            if (name == tapName) {
                // DTTapMessagePlist is decoded softly, so a failure inside it gives a TapMessage
                // with an empty dictionary.
                return Value::record(TapMessage{kind, dictRefOrEmpty(entry, "DTTapMessagePlist", depth + 1)});
            }
        }
        if (name == "NSError") {
            NSError error;
            error.errorCode = unsignedKey(entry, "NSCode");
            error.userInfo = dictRefOrEmpty(entry, "NSUserInfo", depth + 1);
            error.domain = textRef(entry, "NSDomain");
            return Value::record(std::move(error));
        }
        if (name == "NSNull") {
            return Null{};
        }
        if (name == "NSDate") {
            return Value::record(date(entry));
        }
        if (name == "XCTestConfiguration") {
            PartiallyExtractedXcTestConfig config;
            // Copies every key of the object dictionary, $class included; a UID value is swapped
            // for the raw entry it refers to, one level only, and nothing is decoded as an object.
            for (const auto& [k, v] : *entry.get<PlistDict>()) {
                const auto* uid = v.get<PlistUid>();
                if (uid && uid->value >= m_objects.size()) {
                    fault(base::format("key '%s' refers to object %d of %d", k, uid->value, m_objects.size()));
                }
                config.dict.emplace_back(k, plain(uid ? m_objects[uid->value] : v));
            }
            return Value::record(std::move(config));
        }
        if (name == "XCTCapabilities") {
            return Value::record(XCTCapabilities{dictRefOrEmpty(entry, "capabilities-dictionary", depth + 1)});
        }
        if (name == "NSUUID") {
            const PlistNode& bytes = key(entry, "NS.uuidbytes");
            if (!bytes.is<Bytes>()) {
                fault("key 'NS.uuidbytes' is not a byte string, got " + nodeKind(bytes));
            }
            return Value::record(NSUUID{*bytes.get<Bytes>()});
        }
        if (name == "XCActivityRecord") {
            XCActivityRecord record;
            // finish and start go through dateRef, so a target that is not a dictionary leaves a
            // default date; the uuid bytes are read straight from the referenced entry without
            // decoding it as an NSUUID object.
            record.finish = dateRef(entry, "finish");
            record.start = dateRef(entry, "start");
            const PlistNode& uuid = refKey(entry, "uuid");
            const PlistNode& uuidBytes = key(uuid, "NS.uuidbytes");
            if (!uuidBytes.is<Bytes>()) {
                fault("key 'NS.uuidbytes' is not a byte string, got " + nodeKind(uuidBytes));
            }
            record.uuid = NSUUID{*uuidBytes.get<Bytes>()};
            record.title = textRef(entry, "title");
            const PlistNode& attachments = refKey(entry, "attachments");
            // Each attachment is decoded as a full object and must come out as an XCTAttachment
            // record.
            for (const auto& item : objectList(arrayKey(attachments, "NS.objects"), depth + 1)) {
                const auto* a = item.getRecord<XCTAttachment>();
                if (!a) {
                    fault("attachment is not an XCTAttachment, got " + kindName(item));
                }
                record.attachments.push_back(*a);
            }
            record.activityType = textRef(entry, "activityType");
            return Value::record(std::move(record));
        }
        if (name == "XCTAttachment") {
            return Value::record(attachment(entry, depth));
        }
        if (name == "NSValue") {
            const PlistNode& rect = refKey(entry, "NS.rectval");
            const auto* text = rect.get<std::string>();
            // A non-text NS.rectval gives an empty string, but NS.special must still be an
            // unsigned integer.
            return Value::record(NSValue{text ? *text : std::string(), unsignedKey(entry, "NS.special")});
        }
        if (name == "XCTTestIdentifier") {
            XCTTestIdentifier id;
            const PlistNode& components = refKey(entry, "c");
            // Components are decoded as objects, and each one must come out as a text.
            for (const auto& item : objectList(arrayKey(components, "NS.objects"), depth + 1)) {
                const auto* text = item.get<std::string>();
                if (!text) {
                    fault("test identifier component is not a text, got " + kindName(item));
                }
                id.components.push_back(*text);
            }
            id.options = unsignedKey(entry, "o");
            return Value::record(std::move(id));
        }
        if (name == "DTCPUClusterInfo") {
            return Value::record(
                DTCPUClusterInfo{unsignedKey(entry, "_clusterID"), unsignedKey(entry, "_clusterFlags")});
        }
        if (name == "XCTIssue" || name == "XCTMutableIssue") {
            XCTIssue issue;
            issue.runtimeIssueSeverity = unsignedKey(entry, "runtimeIssueSeverity");
            issue.detailedDescription = textRef(entry, "detailed-description");
            issue.compactDescription = textRef(entry, "compact-description");
            // The context is reached through raw references only (source-code-context, then
            // location, then file-url), none of them decoded as objects.
            issue.sourceCodeContext = context(refKey(entry, "source-code-context"));
            return Value::record(std::move(issue));
        }
        if (name == "XCTSourceCodeContext") {
            return Value::record(context(entry));
        }
        if (name == "XCTSourceCodeLocation") {
            return Value::record(location(entry));
        }
        fail(base::errorf("Unknown class:%s", name));
    }

    // Borrowed $objects table; it must outlive the Unarchiver.
    const PlistArray& m_objects;
    // Objects started so far across the whole decoding, compared against kMaxUnarchiveObjects.
    std::size_t m_decoded = 0;
    std::vector<std::string> m_trace;
};

// Checks the four header keys in order and returns the first problem; only $archiver and $version
// have their values checked, while the others just need to exist.
base::Error checkArchiverKeys(const PlistNode& root)
{
    for (const char* name : {"$archiver", "$top", "$objects", "$version"}) {
        const PlistNode* value = root.find(name);
        if (!value) {
            return base::errorf("Invalid NSKeyedAchiverObject, missing key '%s'", name);
        }
        if (std::string_view(name) == "$archiver") {
            const auto* text = value->get<std::string>();
            if (!text) {
                return base::errorf("Invalid value for key '%s': expected a string, got %T", name,
                                    base::FmtValue{"", "", nodeKind(*value)});
            }
            if (*text != "NSKeyedArchiver") {
                return base::errorf("Invalid value: %s for key '%s', expected: '%s'", *text, name, "NSKeyedArchiver");
            }
        }
        if (std::string_view(name) == "$version") {
            const auto* number = value->get<std::uint64_t>();
            if (!number) {
                return base::errorf("Invalid value for key '%s': expected a uint64, got %T", name,
                                    base::FmtValue{"", "", nodeKind(*value)});
            }
            if (*number != 100000) {
                return base::errorf("Invalid value: %d for key '%s', expected: '%d'", *number, name, 100000);
            }
        }
    }
    return {};
}

} // namespace

base::Result<List> unarchive(std::span<const std::uint8_t> bytes)
{
    auto parsed = readPlist(bytes);
    if (parsed.err) {
        return {{}, parsed.err};
    }
    const PlistNode& root = parsed.value;
    if (!root.is<PlistDict>()) {
        return {{},
                base::errorf("invalid NSKeyedArchiver plist: root is not a dictionary, got %T",
                             base::FmtValue{"", "", nodeKind(root)})};
    }
    if (auto err = checkArchiverKeys(root)) {
        return {{}, err};
    }
    // Both lookups succeed, because checkArchiverKeys required these keys.
    const PlistNode& top = *root.find("$top");
    const PlistNode& objects = *root.find("$objects");
    if (!top.is<PlistDict>()) {
        return {{},
                base::errorf("invalid NSKeyedArchiver plist: '%s' is not a dictionary, got %T", "$top",
                             base::FmtValue{"", "", nodeKind(top)})};
    }
    if (!objects.is<PlistArray>()) {
        return {{},
                base::errorf("invalid NSKeyedArchiver plist: '%s' is not an array, got %T", "$objects",
                             base::FmtValue{"", "", nodeKind(objects)})};
    }
    PlistArray refs;
    // A root key gives a single top object. Without it, the $top dictionary must hold the keys $0
    // up to $(n-1) for its n entries, each a UID: {$0, $1} gives two objects, while {$0, x} fails
    // looking for $1.
    if (const PlistNode* rootRef = top.find("root")) {
        if (!rootRef->is<PlistUid>()) {
            return {{},
                    base::errorf("invalid NSKeyedArchiver plist: 'root' is not a UID, got %T",
                                 base::FmtValue{"", "", nodeKind(*rootRef)})};
        }
        refs.push_back(*rootRef);
    } else {
        const std::size_t count = top.get<PlistDict>()->size();
        for (std::size_t n = 0; n < count; ++n) {
            const PlistNode* ref = top.find("$" + std::to_string(n));
            if (!ref || !ref->is<PlistUid>()) {
                return {{},
                        base::errorf("invalid NSKeyedArchiver plist: '$top' entry $%d is not a UID, got %T", n,
                                     base::FmtValue{"", "", ref ? nodeKind(*ref) : "<nil>"})};
            }
            refs.push_back(*ref);
        }
    }
    // unarchiver lives outside the try, so the handlers can still read its trace.
    Unarchiver unarchiver(*objects.get<PlistArray>());
    try {
        // Top objects start at depth 0.
        return {unarchiver.objectList(refs, 0), {}};
    } catch (const ArchiveFailure& failure) {
        return {{}, failure.err};
    } catch (const LimitExceeded& limit) {
        return {{}, limit.err};
    } catch (const RecordFault& fault) {
        return {{}, base::Error::make("Unarchive: " + fault.description + "\n" + unarchiver.traceText())};
    } catch (const std::bad_alloc&) {
        return {{}, base::Error::make("Unarchive: out of memory\n" + unarchiver.traceText())};
    }
}

} // namespace tetherkit::nskeyedarchiver
