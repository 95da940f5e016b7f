#pragma once
// Lockdown client (device port 62078 through usbmuxd): pair records, sessions with TLS, values, services.
//
//   auto version = getProductVersion(entry);   // the phone's iOS version via a lockdown session
//   // failures: "USBMuxConnection failed with: %v", "could not retrieve PairRecord with error: %v",
//   //           "Lockdown connection failed with: %v", "StartSession failed: %+v error: %v", ...
//
// Frames are a 32-bit big-endian length and an XML property list (at most 16 MiB).
#include "tetherkit/base/format.h"
#include "tetherkit/ios/device_connection.h"
#include "tetherkit/ios/plist_codec.h"
#include "tetherkit/ios/semver.h"
#include "tetherkit/ios/usbmux.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tetherkit::ios {

inline constexpr std::uint16_t kLockdownPort = 62078;
inline constexpr std::uint32_t kLockdownMaxPayload = 16 * 1024 * 1024;
inline constexpr const char* kLockdownLabel = "tether.kit.control";

struct StartSessionResponse {
    bool EnableSessionSSL = false;
    std::string Request;
    std::string SessionID;
    std::string Error;
    // %v / %+v forms, like {true StartSession 1234 } and {EnableSessionSSL:true Request:StartSession ...}.
    base::FmtValue fmt() const;
};

struct StartServiceResponse {
    std::uint16_t Port = 0;
    std::string Request;
    std::string Service;
    bool EnableServiceSSL = false;
    std::string Error;
};

// The framing: length-prefixed XML property lists.
struct PlistCodec {
    static base::Bytes encode(const PlistRequest& request);
    // "Reader was nil" without a reader; over-long and short frames fail with their own texts.
    static base::Result<base::Bytes> decode(base::Reader* reader);
};

PlistRequest startSessionRequest(const PairRecord& record);
PlistRequest stopSessionRequest(const std::string& sessionId);
PlistRequest getValueRequest(const std::string& key);
PlistRequest startServiceRequest(const std::string& service);

// Services that want the TLS handshake after "StartService" but then speak plain text.
bool serviceNeedsHandshakeOnly(const std::string& service);

class LockDownConnection {
public:
    explicit LockDownConnection(std::unique_ptr<DeviceConnectionInterface> conn);
    ~LockDownConnection();

    base::Error send(const PlistRequest& request);
    base::Result<base::Bytes> readMessage();
    // The reply is returned with the failure too (it is part of the caller's failure text).
    base::Result<StartSessionResponse> startSession(const PairRecord& record);
    void stopSession();
    // An invalid (absent) value when the phone answered with "Error" instead.
    base::Result<PlistValue> getValue(const std::string& key);
    base::Result<std::string> getProductVersion();
    base::Result<StartServiceResponse> startService(const std::string& service);
    void close();

    const std::string& sessionID() const { return m_sessionID; }
    DeviceConnectionInterface& connection() { return *m_deviceConnection; }

private:
    // One request and its reply, which must be a dictionary (else the `unreadable` failure).
    base::Result<PlistValue> exchange(const PlistRequest& request, const char* unreadable);

    std::unique_ptr<DeviceConnectionInterface> m_deviceConnection;
    std::string m_sessionID;
};

base::Result<PairRecord> readPairRecord(const std::string& udid);
base::Result<std::unique_ptr<LockDownConnection>> connectLockdownWithSession(const DeviceEntry& entry);
// On failure the version is the zero version.
base::Result<SemVer> getProductVersion(const DeviceEntry& entry);
base::Result<StartServiceResponse> startService(const std::string& service, const DeviceEntry& entry);
base::Result<std::unique_ptr<DeviceConnectionInterface>> connectToService(const std::string& service,
                                                                          const DeviceEntry& entry);

} // namespace tetherkit::ios
