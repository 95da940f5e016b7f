#pragma once
// What the tests of the core share whether or not they build a model: readable phases and banners in failure
// messages, short intervals, the ready phone and places of the tests, and running a task to its end.
#include "app/core/appmodel/app_model_timing.h"
#include "app/core/model/modes.h"
#include "app/core/model/phone.h"
#include "app/core/model/place.h"

#include <QCoroTask>
#include <QUuid>

#include <chrono>
#include <ostream>

namespace quillo {

// Readable phases in failure messages.
inline void PrintTo(const DevicePhase& phase, std::ostream* out)
{
    *out << "phase " << static_cast<int>(phase.kind) << " \"" << phase.text.toStdString() << "\"";
}

// Readable banners in failure messages.
inline void PrintTo(const Banner& banner, std::ostream* out)
{
    *out << "banner " << static_cast<int>(banner.kind) << " \"" << banner.text.toStdString() << "\"";
}

} // namespace quillo

namespace coretest {

// Short intervals: loops that a test starts run within milliseconds.
inline quillo::AppModelTiming fastTiming()
{
    quillo::AppModelTiming timing;
    timing.clockInterval = std::chrono::milliseconds(10);
    timing.pollInterval = std::chrono::milliseconds(10);
    timing.motionInterval = std::chrono::milliseconds(10);
    timing.bannerDismiss = std::chrono::milliseconds(40);
    return timing;
}

// A phone on USB with Developer Mode on: Ada's iPhone, or a Pixel.
inline quillo::ConnectedPhone readyPhone(quillo::DevicePlatform platform)
{
    if (platform == quillo::DevicePlatform::android) {
        return quillo::ConnectedPhone{QStringLiteral("SERIAL-1"),
                                      QStringLiteral("Pixel 8"),
                                      QStringLiteral("Android"),
                                      QStringLiteral("Pixel 8"),
                                      QStringLiteral("14"),
                                      {QStringLiteral("USB")},
                                      true,
                                      platform};
    }
    return quillo::ConnectedPhone{QStringLiteral("UDID-1"),
                                  QStringLiteral("Ada's iPhone"),
                                  QStringLiteral("iPhone17,1"),
                                  QStringLiteral("iPhone 16 Pro"),
                                  QStringLiteral("18.2"),
                                  {QStringLiteral("USB")},
                                  true,
                                  platform};
}

inline quillo::Place testPlace(const QString& title, double latitude, double longitude)
{
    return quillo::Place{QUuid::createUuid(), title, QStringLiteral("somewhere"), latitude, longitude};
}

// Runs a task to its end.
template <typename T>
T run(QCoro::Task<T>&& task)
{
    return QCoro::waitFor(std::move(task));
}

} // namespace coretest
