/*
 * Reads the host's pair record from a property list into a PairRecord, copying each known key that
 * holds the expected kind of value.
 */
#include "tetherkit/ios/pair_record.h"

#include "tetherkit/ios/plist_codec.h"

namespace tetherkit::ios {

bool decodePairRecord(base::ByteView bytes, PairRecord& out)
{
    PlistValue root = PlistValue::parse(bytes);
    if (root.kind() != "dict") {
        return false;
    }
    PairRecord record;
    // A key that is missing or holds another type leaves its field empty without failing; only a
    // non-dictionary root makes decoding fail.
    auto text = [&](const char* key, std::string& field) {
        if (auto v = root.at(key).text()) {
            field = *v;
        }
    };
    auto data = [&](const char* key, base::Bytes& field) {
        if (auto v = root.at(key).data()) {
            field = std::move(*v);
        }
    };
    text("HostID", record.HostID);
    text("SystemBUID", record.SystemBUID);
    data("HostCertificate", record.HostCertificate);
    data("HostPrivateKey", record.HostPrivateKey);
    data("DeviceCertificate", record.DeviceCertificate);
    data("EscrowBag", record.EscrowBag);
    text("WiFiMACAddress", record.WiFiMACAddress);
    data("RootCertificate", record.RootCertificate);
    data("RootPrivateKey", record.RootPrivateKey);
    // out is replaced only after decoding succeeds, so on a false return the caller's record is
    // untouched.
    out = std::move(record);
    return true;
}

} // namespace tetherkit::ios
