/*
 * Turns a Value tree into an NSKeyedArchiver archive. Archiver walks the value through archiveOne
 * and appends every object, class description and scalar to one flat table whose slot 0 is the
 * "$null" string, and containers refer to entries by PlistUid index. Most objects reserve their
 * own slot with an empty dictionary before their class description and children are appended, and
 * fill that slot once the children's indexes are known. archiveBin wraps the table and the root's
 * index in the $version/$archiver/$top/$objects dictionary and hands it to writeBinaryPlist. The
 * first failing child stops the walk, and its error is returned with empty bytes.
 */
#include "tetherkit/ios/nskeyedarchiver/archiver.h"

#include "tetherkit/base/format.h"
#include "tetherkit/ios/nskeyedarchiver/binary_plist_writer.h"

#include <algorithm>

namespace tetherkit::nskeyedarchiver {
namespace {

using ClassList = std::vector<std::string>;

// The class chain runs from the most specific name to NSObject, and $classname is its first entry,
// so the list must not be empty.
PlistNode classDescription(const ClassList& classes)
{
    PlistArray names(classes.begin(), classes.end());
    return PlistDict{{"$classes", std::move(names)}, {"$classname", classes.front()}};
}

// Builds the flat object table; every method returns the table index of the value's own entry.
class Archiver {
public:
    // Index 0 holds "$null", so PlistUid{0} is the archive's null reference, used for absent
    // configuration values and for NSURL's NS.base.
    std::vector<PlistNode> objects{PlistNode(std::string("$null"))};

    // Sets index to the table position of the value's own entry; on error the table may keep
    // placeholder entries already appended.
    base::Error archive(const Value& value, std::uint64_t& index)
    {
        return std::visit([&](const auto& v) { return archiveOne(v, value, index); }, value.v);
    }

private:
    // Constructs the entry in place from the raw value (no temporary node to move).
    template <typename T>
    std::uint64_t append(T&& value)
    {
        objects.emplace_back(std::forward<T>(value));
        // The new entry is always the last one, so its index is size - 1.
        return objects.size() - 1;
    }

    // An absent value is printed through the %v and %T forms of nullptr; any other value through
    // formatValue and kindName.
    base::Error unsupported(const Value& value)
    {
        if (value.absent()) {
            return base::errorf("NSKeyedArchiver unsupported object: '%v' of type: %T", nullptr, nullptr);
        }
        return base::errorf("NSKeyedArchiver unsupported object: '%s' of type: %s", formatValue(value),
                            kindName(value));
    }

    // Archives the items in order and collects one PlistUid per item; the first failing item stops
    // the loop with refs only partly filled.
    base::Error refsOf(const List& items, PlistArray& refs)
    {
        refs.reserve(items.size());
        for (const auto& item : items) {
            std::uint64_t ref = 0;
            if (auto err = archive(item, ref)) {
                return err;
            }
            refs.push_back(PlistUid{ref});
        }
        return {};
    }

    base::Error arrayObject(const List& items, const ClassList& classes, std::uint64_t& index)
    {
        // The slot is reserved before the class and the children so the array precedes them in the
        // table; it is later written through objects[index] rather than a held reference, because
        // the appends below can reallocate the vector.
        index = append(PlistDict{});
        const std::uint64_t classIndex = append(classDescription(classes));
        PlistArray refs;
        if (auto err = refsOf(items, refs)) {
            return err;
        }
        objects[index] = PlistDict{{"$class", PlistUid{classIndex}}, {"NS.objects", std::move(refs)}};
        return {};
    }

    // Layout is the object slot, the class description, every key as a plain string entry, then
    // each value's entries; NS.keys and NS.objects pair up by position in the dictionary's
    // iteration order. For {"a": 1, "b": 2} reserved at index 5: class 6, keys 7 and 8, values 9
    // and 10.
    base::Error dictObject(const Dict& dict, const ClassList& classes, std::uint64_t& index)
    {
        index = append(PlistDict{});
        const std::uint64_t classIndex = append(classDescription(classes));
        PlistArray keys;
        keys.reserve(dict.size());
        for (const auto& [key, _] : dict) {
            // Keys are appended as raw strings and are not matched against equal strings already
            // in the table.
            keys.push_back(PlistUid{append(key)});
        }
        PlistArray values;
        values.reserve(dict.size());
        for (const auto& [_, value] : dict) {
            std::uint64_t ref = 0;
            if (auto err = archive(value, ref)) {
                return err;
            }
            values.push_back(PlistUid{ref});
        }
        objects[index] = PlistDict{
            {"$class", PlistUid{classIndex}}, {"NS.keys", std::move(keys)}, {"NS.objects", std::move(values)}};
        return {};
    }

    // Object dictionary first, then its class description.
    std::uint64_t plainObject(PlistDict fields, const ClassList& classes)
    {
        const std::uint64_t index = append(PlistDict{});
        const std::uint64_t classIndex = append(classDescription(classes));
        // The caller's fields keep their order, and $class comes last.
        fields.emplace_back("$class", PlistUid{classIndex});
        objects[index] = std::move(fields);
        return index;
    }

    // Unlike most records, the class description comes first and the identifier's own dictionary
    // is appended last, after the components array and its items, so its index is higher than its
    // children's; "c" refers to that array and "o" holds the options inline.
    base::Error testIdentifier(const XCTTestIdentifier& id, std::uint64_t& index)
    {
        const std::uint64_t classIndex = append(classDescription({"XCTTestIdentifier", "NSObject"}));
        // Components are copied into a List so they take the ordinary NSArray path.
        List components(id.components.begin(), id.components.end());
        std::uint64_t arrayIndex = 0;
        if (auto err = arrayObject(components, {"NSArray", "NSObject"}, arrayIndex)) {
            return err;
        }
        index = append(PlistDict{{"c", PlistUid{arrayIndex}}, {"o", id.options}, {"$class", PlistUid{classIndex}}});
        return {};
    }

    // Values that stay in an XCTestConfiguration's dictionary as they are.
    static bool plainNode(const Value& value, PlistNode& out)
    {
        return std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // int32 is widened to int64 as in archiveOne; strings, the other numbers, bools
                // and bytes are kept as they are, and containers and records return false.
                if constexpr (std::is_same_v<T, std::int32_t>) {
                    out = static_cast<std::int64_t>(v);
                    return true;
                } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::int64_t> ||
                                     std::is_same_v<T, std::uint64_t> || std::is_same_v<T, double> ||
                                     std::is_same_v<T, bool> || std::is_same_v<T, Bytes>) {
                    out = v;
                    return true;
                } else {
                    return false;
                }
            },
            value.v);
    }

    // The configuration dictionary keeps config.dict's keys and order, then $class. Absent values
    // become UID 0, keys outside archivedKeys must hold plain scalars and are inlined, and keys in
    // archivedKeys are archived as their own entries and referenced by UID.
    base::Error testConfiguration(const XCTestConfiguration& config, std::uint64_t& index)
    {
        static const char* const archivedKeys[] = {"aggregateStatisticsBeforeCrash",
                                                   "automationFrameworkPath",
                                                   "productModuleName",
                                                   "sessionIdentifier",
                                                   "targetApplicationBundleID",
                                                   "targetApplicationPath",
                                                   "testBundleURL",
                                                   "testsToRun",
                                                   "testsToSkip",
                                                   "testIdentifiersToRun",
                                                   "testIdentifiersToSkip",
                                                   "IDECapabilities"};
        const auto archivedKey = [&](const std::string& key) {
            return std::find(std::begin(archivedKeys), std::end(archivedKeys), key) != std::end(archivedKeys);
        };
        index = append(PlistDict{});
        const std::uint64_t classIndex = append(classDescription({"XCTestConfiguration", "NSObject"}));
        PlistDict fields;
        // Keys that are not archived stay as they are; an absent value stands for the null entry.
        for (const auto& [key, value] : config.dict) {
            PlistNode node;
            if (value.absent()) {
                node = PlistUid{0};
            } else if (!archivedKey(key) && !plainNode(value, node)) {
                return unsupported(value);
            }
            fields.emplace_back(key, std::move(node));
        }
        // Listed keys are archived in the fixed order of archivedKeys, not the dictionary's, so
        // their entries appear in the table in that order; keys missing from config.dict or absent
        // are skipped.
        for (const char* key : archivedKeys) {
            const Value* value = lookup(config.dict, key);
            if (!value || value->absent()) {
                continue;
            }
            std::uint64_t ref = 0;
            if (auto err = archive(*value, ref)) {
                return err;
            }
            // Every field whose key matches receives the reference.
            for (auto& [k, node] : fields) {
                if (k == key) {
                    node = PlistUid{ref};
                }
            }
        }
        fields.emplace_back("$class", PlistUid{classIndex});
        objects[index] = std::move(fields);
        return {};
    }

    template <typename T>
    base::Error archiveOne(const T& v, const Value& whole, std::uint64_t& index)
    {
        // Scalars become one table entry each, with int32 widened to int64; containers and records
        // build objects with class descriptions.
        if constexpr (std::is_same_v<T, std::int32_t>) {
            index = append(static_cast<std::int64_t>(v));
        } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::int64_t> ||
                             std::is_same_v<T, std::uint64_t> || std::is_same_v<T, double> || std::is_same_v<T, bool> ||
                             std::is_same_v<T, Bytes>) {
            index = append(v);
        } else if constexpr (std::is_same_v<T, List>) {
            return arrayObject(v, {"NSArray", "NSObject"}, index);
        } else if constexpr (std::is_same_v<T, Dict>) {
            return dictObject(v, {"NSDictionary", "NSObject"}, index);
        } else if constexpr (std::is_same_v<T, Null>) {
            // NSNull is an object that holds only $class.
            index = plainObject({}, {"NSNull", "NSObject"});
        } else if constexpr (std::is_same_v<T, std::monostate>) {
            return unsupported(whole);
        } else {
            using R = std::remove_const_t<typename T::element_type>;
            const R& r = *v;
            if constexpr (std::is_same_v<R, NSUUID>) {
                index = plainObject({{"NS.uuidbytes", r.uuidbytes}}, {"NSUUID", "NSObject"});
            } else if constexpr (std::is_same_v<R, NSURL>) {
                index = append(PlistDict{});
                const std::uint64_t classIndex = append(classDescription({"NSURL", "NSObject"}));
                const std::uint64_t pathIndex = append("file://" + r.path);
                objects[index] = PlistDict{
                    {"NS.base", PlistUid{0}}, {"NS.relative", PlistUid{pathIndex}}, {"$class", PlistUid{classIndex}}};
            } else if constexpr (std::is_same_v<R, NSMutableDictionary>) {
                return dictObject(r.dict, {"NSMutableDictionary", "NSDictionary", "NSObject"}, index);
            } else if constexpr (std::is_same_v<R, XCTCapabilities>) {
                // The dictionary is archived first as a plain NSDictionary, so the wrapper object
                // and its class follow it in the table.
                std::uint64_t dictIndex = 0;
                if (auto err = dictObject(r.dict, {"NSDictionary", "NSObject"}, dictIndex)) {
                    return err;
                }
                index =
                    plainObject({{"capabilities-dictionary", PlistUid{dictIndex}}}, {"XCTCapabilities", "NSObject"});
            } else if constexpr (std::is_same_v<R, TypedList>) {
                switch (r.kind) {
                case TypedList::Kind::NSArray:
                    return arrayObject(r.items, {"NSArray", "NSObject"}, index);
                case TypedList::Kind::NSMutableArray:
                    return arrayObject(r.items, {"NSMutableArray", "NSArray", "NSObject"}, index);
                case TypedList::Kind::NSSet:
                    return arrayObject(r.items, {"NSSet", "NSObject"}, index);
                }
            } else if constexpr (std::is_same_v<R, XCTTestIdentifier>) {
                return testIdentifier(r, index);
            } else if constexpr (std::is_same_v<R, XCTTestIdentifierSet>) {
                // Each identifier is wrapped back into a Value so it goes through archiveOne and
                // testIdentifier inside the NSMutableArray.
                List identifiers;
                for (const auto& id : r.identifiers) {
                    identifiers.push_back(Value::record(id));
                }
                std::uint64_t arrayIndex = 0;
                if (auto err = arrayObject(identifiers, {"NSMutableArray", "NSArray", "NSObject"}, arrayIndex)) {
                    return err;
                }
                // The array comes first, then the object, then its class; $class is added to the
                // dictionary already stored at index.
                index = append(PlistDict{{"identifiers", PlistUid{arrayIndex}}});
                const std::uint64_t classIndex = append(classDescription({"XCTTestIdentifierSet", "NSObject"}));
                std::get<PlistDict>(objects[index].value).emplace_back("$class", PlistUid{classIndex});
            } else if constexpr (std::is_same_v<R, NSValuePoint>) {
                index = append(PlistDict{});
                // The point is stored as text, the two coordinates formatted by base::shortestReal
                // inside braces and separated by a comma and a space, in its own entry after the
                // object slot and before the class; NS.special is the integer 1.
                const std::uint64_t textIndex =
                    append("{" + base::shortestReal(r.x) + ", " + base::shortestReal(r.y) + "}");
                const std::uint64_t classIndex = append(classDescription({"NSValue", "NSObject"}));
                objects[index] = PlistDict{{"$class", PlistUid{classIndex}},
                                           {"NS.pointval", PlistUid{textIndex}},
                                           {"NS.special", std::uint64_t{1}}};
            } else if constexpr (std::is_same_v<R, XCTestConfiguration>) {
                return testConfiguration(r, index);
            } else {
                // Records that are only ever read.
                return unsupported(whole);
            }
        }
        return {};
    }
};

} // namespace

base::Result<Bytes> archiveBin(const Value& value)
{
    Archiver archiver;
    std::uint64_t root = 0;
    if (auto err = archiver.archive(value, root)) {
        return {{}, err};
    }
    // The Archiver's table is moved into $objects, so root is an index into that array; $version
    // and $archiver are fixed values.
    PlistNode archive = PlistDict{{"$version", std::uint64_t{100000}},
                                  {"$archiver", std::string("NSKeyedArchiver")},
                                  {"$top", PlistDict{{"root", PlistUid{root}}}},
                                  {"$objects", PlistArray(std::move(archiver.objects))}};
    return {writeBinaryPlist(archive), {}};
}

} // namespace tetherkit::nskeyedarchiver
