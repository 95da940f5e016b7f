#pragma once
// The pair record the Mac keeps for a paired phone: the host identity used to start lockdown sessions and the
// certificates of the session TLS. It holds the host's private key: never log it or put its bytes in a failure.
#include "tetherkit/base/bytes.h"

#include <string>

namespace tetherkit::ios {

struct PairRecord {
    std::string HostID;
    std::string SystemBUID;
    base::Bytes HostCertificate;   // PEM, the TLS client certificate
    base::Bytes HostPrivateKey;    // PEM, its key
    base::Bytes DeviceCertificate; // PEM, the only certificate accepted from the phone
    base::Bytes EscrowBag;
    std::string WiFiMACAddress;
    base::Bytes RootCertificate;
    base::Bytes RootPrivateKey;
};

// Reads a pair record from its property list (XML or binary); false when the bytes are not a dictionary.
bool decodePairRecord(base::ByteView bytes, PairRecord& out);

} // namespace tetherkit::ios
