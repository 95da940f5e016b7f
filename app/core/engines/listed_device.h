#pragma once
// One iPhone as the device tool lists it.
#include <QString>
#include <QStringList>

namespace quillo {

struct ListedDevice {
    QString udid;
    QString productType;
    QString productVersion;
    QStringList connections; // connection kinds such as "USB" and "Network", in the order first seen

    friend bool operator==(const ListedDevice&, const ListedDevice&) = default;
};

} // namespace quillo
