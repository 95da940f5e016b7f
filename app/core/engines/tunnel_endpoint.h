#pragma once
// One developer tunnel as "tunnel ls" describes it.
#include <QString>

namespace quillo {

struct TunnelEndpoint {
    int infoPort = 0;      // the information port the endpoint was read from
    QString address;       // the phone's address inside the tunnel
    int rsdPort = 0;       // the phone's service-discovery port
    int userspacePort = 0; // the tunnel's local TCP listener, 0 when not reported

    friend bool operator==(const TunnelEndpoint&, const TunnelEndpoint&) = default;
};

} // namespace quillo
