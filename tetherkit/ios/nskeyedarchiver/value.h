#pragma once
// The values the keyed-archive codec writes and reads: plain values, lists, text-keyed dictionaries and the typed
// records of the phone's developer frameworks.
#include "tetherkit/ios/nskeyedarchiver/plist_node.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tetherkit::nskeyedarchiver {

struct Value;
using List = std::vector<Value>;
// Keys keep their order of arrival; lookups are linear, dictionaries here are small.
using Dict = std::vector<std::pair<std::string, Value>>;

struct Null {
    bool operator==(const Null&) const = default;
};

struct NSError;
struct NSDate;
struct NSUUID;
struct NSURL;
struct NSValue;
struct NSValuePoint;
struct TypedList;
struct NSMutableDictionary;
struct XCTCapabilities;
struct XCTestConfiguration;
struct PartiallyExtractedXcTestConfig;
struct XCTTestIdentifier;
struct XCTTestIdentifierSet;
struct XCActivityRecord;
struct XCTAttachment;
struct XCTIssue;
struct XCTSourceCodeContext;
struct XCTSourceCodeLocation;
struct DTCPUClusterInfo;
struct TapMessage;

// Records sit behind shared pointers so that the variant stays small and may nest.
using ValueVariant =
    std::variant<std::monostate, std::string, std::int32_t, std::int64_t, std::uint64_t, double, bool, Bytes, List,
                 Dict, Null, std::shared_ptr<const NSError>, std::shared_ptr<const NSDate>,
                 std::shared_ptr<const NSUUID>, std::shared_ptr<const NSURL>, std::shared_ptr<const NSValue>,
                 std::shared_ptr<const NSValuePoint>, std::shared_ptr<const TypedList>,
                 std::shared_ptr<const NSMutableDictionary>, std::shared_ptr<const XCTCapabilities>,
                 std::shared_ptr<const XCTestConfiguration>, std::shared_ptr<const PartiallyExtractedXcTestConfig>,
                 std::shared_ptr<const XCTTestIdentifier>, std::shared_ptr<const XCTTestIdentifierSet>,
                 std::shared_ptr<const XCActivityRecord>, std::shared_ptr<const XCTAttachment>,
                 std::shared_ptr<const XCTIssue>, std::shared_ptr<const XCTSourceCodeContext>,
                 std::shared_ptr<const XCTSourceCodeLocation>, std::shared_ptr<const DTCPUClusterInfo>,
                 std::shared_ptr<const TapMessage>>;

// A value; the empty state (std::monostate) is the absent value.
struct Value {
    ValueVariant v;

    Value() = default;
    template <typename T>
    requires(!std::is_same_v<std::decay_t<T>, Value> && std::is_constructible_v<ValueVariant, T&&>) Value(T&& value)
        : v(std::forward<T>(value))
    {}
    Value(const char* text)
        : v(std::string(text))
    {}
    template <typename R>
    static Value record(R r)
    {
        return Value(std::shared_ptr<const R>(std::make_shared<R>(std::move(r))));
    }

    template <typename T>
    const T* get() const
    {
        return std::get_if<T>(&v);
    }
    template <typename R>
    const R* getRecord() const
    {
        const auto* p = std::get_if<std::shared_ptr<const R>>(&v);
        return p ? p->get() : nullptr;
    }
    bool absent() const { return std::holds_alternative<std::monostate>(v); }
    // The value under a key of a dictionary value, or null.
    const Value* find(std::string_view key) const;
};

const Value* lookup(const Dict& dict, std::string_view key);

struct NSError {
    std::uint64_t errorCode = 0;
    std::string domain;
    Dict userInfo;
    // "<description> (Error code: <code>, Domain: <domain>)", the description from "NSLocalizedDescription".
    std::string text() const;
};

struct NSDate {
    std::chrono::system_clock::time_point timestamp;
    std::string text() const;
};

struct NSUUID {
    Bytes uuidbytes;
    std::string text() const;
};

struct NSURL {
    std::string path;
};

struct NSValue {
    std::string rectval;
    std::uint64_t special = 0;
};

struct NSValuePoint {
    double x = 0;
    double y = 0;
};

// The collection classes that are only ever written; archives of them read back as plain lists.
struct TypedList {
    enum class Kind { NSArray, NSMutableArray, NSSet };
    Kind kind = Kind::NSArray;
    List items;
};

struct NSMutableDictionary {
    Dict dict;
};

struct XCTCapabilities {
    Dict dict;
};

struct XCTestConfiguration {
    Dict dict;
};

struct PartiallyExtractedXcTestConfig {
    Dict dict;
};

struct XCTTestIdentifier {
    std::uint64_t options = 0;
    std::vector<std::string> components;
    std::string text() const;
};

struct XCTTestIdentifierSet {
    std::vector<XCTTestIdentifier> identifiers;
};

struct XCTAttachment {
    std::uint64_t lifetime = 0;
    std::string uniformTypeIdentifier;
    std::string fileNameOverride;
    Bytes payload;
    double timestamp = 0;
    std::string name;
    Dict userInfo;
};

struct XCActivityRecord {
    NSDate finish;
    NSDate start;
    std::string title;
    NSUUID uuid;
    std::string activityType;
    std::vector<XCTAttachment> attachments;
};

struct XCTSourceCodeLocation {
    NSURL fileUrl;
    std::uint64_t lineNumber = 0;
};

struct XCTSourceCodeContext {
    XCTSourceCodeLocation location;
};

struct XCTIssue {
    std::uint64_t runtimeIssueSeverity = 0;
    std::string detailedDescription;
    std::string compactDescription;
    XCTSourceCodeContext sourceCodeContext;
};

struct DTCPUClusterInfo {
    std::uint64_t clusterID = 0;
    std::uint64_t clusterFlags = 0;
};

struct TapMessage {
    enum class Kind {
        DTActivityTraceTapMessage,
        DTKTraceTapMessage,
        DTTapHeartbeatMessage,
        DTTapMessage,
        DTTapStatusMessage
    };
    Kind kind = Kind::DTTapMessage;
    Dict plist;
};

// The value in its plain text form (an error object by its own text, an absent value as "<nil>").
std::string formatValue(const Value& value);
// The same with field names for records.
std::string formatValueWithFields(const Value& value);
// The name of the value's kind.
std::string kindName(const Value& value);

} // namespace tetherkit::nskeyedarchiver
