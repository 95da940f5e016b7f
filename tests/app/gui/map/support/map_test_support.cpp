/*
 * Test helpers that drive a map view by pumping the Qt event loop. waitUntil polls a condition
 * while processing events until it holds or the time limit passes. waitUntilAtRest builds on it by
 * waiting for an idle queue and a complete map, then draining past the refine delay and requiring
 * completeness again. testMapOptions and mapOnServer build a shown view whose three tile templates
 * all point at one test server.
 */
#include "support/map_test_support.h"
#include "tests/support/event_drain.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

namespace quillo::testing {

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        // The condition is checked before the timer, so a condition that already holds returns
        // true even with a zero limit.
        if (timer.elapsed() > limit.count()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The short sleep keeps the loop from spinning flat out between event batches.
        QThread::msleep(1);
    }
    return true;
}

bool waitUntilAtRest(MapView& map, std::chrono::milliseconds limit)
{
    // A frame drawn in motion is followed by a filtered one 60 ms later: let that delay run out, then settle.
    constexpr std::chrono::milliseconds refineDelay{60};
    // The && short-circuits, so the refine delay is only drained after the first wait succeeds,
    // and the map must still be complete once that delay has run.
    return waitUntil([&] { return testsupport::drainUntilIdle() && map.isComplete(); }, limit) &&
           testsupport::drainPast(refineDelay) && map.isComplete();
}

MapViewOptions testMapOptions()
{
    MapViewOptions options;
    options.userAgent = "QuilloTest/1.0 (+https://quillo.app)";
    options.firstRetryDelay = std::chrono::milliseconds(100);
    return options;
}

std::unique_ptr<MapView> mapOnServer(const TileServer& server, QSize size, MapViewOptions options)
{
    TileTemplates templates;
    templates.standard = server.tileTemplate(QStringLiteral("base"));
    templates.imagery = server.tileTemplate(QStringLiteral("imagery"));
    templates.labels = server.tileTemplate(QStringLiteral("labels"));
    auto map = std::make_unique<MapView>(templates, options);
    map->resize(size);
    map->show();
    return map;
}

} // namespace quillo::testing
