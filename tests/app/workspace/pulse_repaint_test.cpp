// While a session is live and nothing else moves, the live marker's pulse repaints the marker's own rectangle (and
// the status dot of the live card its own): not the rest of the map, its labels or the controls floating over it.
// The one-second clock repaints only the texts it changed.
#include "app/ui/motion.h"
#include "app/ui/style/motion_values.h"
#include "app/ui/text_labels.h"
#include "app/workspace/inspectors/change_location_inspector.h"
#include "app/workspace/inspectors/inspector_parts.h"
#include "app/workspace/map_workspace.h"
#include "core_harness.h"
#include "support/map_test_support.h"
#include "support/pane_services.h"
#include "support/tile_server.h"
#include "tests/app/appmodel/support/app_model_probe.h"
#include "tests/support/event_drain.h"

#include <QHBoxLayout>
#include <QPaintEvent>
#include <QRegion>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace quillo {
namespace {

// Every widget of the window that repaints, with the area it repaints in the window's coordinates.
class PaintRecord final : public QObject {
public:
    explicit PaintRecord(QWidget& window)
        : m_window(window)
    {
        qApp->installEventFilter(this);
    }
    ~PaintRecord() override { qApp->removeEventFilter(this); }

    QRegion painted() const { return m_painted; }
    QList<const QWidget*> widgets() const { return m_widgets; }
    int paintsOf(const QWidget* widget) const { return int(m_widgets.count(widget)); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->window() == &m_window) {
                m_painted +=
                    static_cast<QPaintEvent*>(event)->region().translated(widget->mapTo(&m_window, QPoint(0, 0)));
                m_widgets.append(widget);
            }
        }
        return false;
    }

private:
    QWidget& m_window;
    QRegion m_painted;
    QList<const QWidget*> m_widgets;
};

// The map pane and the place inspector side by side, as the window shows them, on a phone that is ready.
struct LiveWindow {
    LiveWindow()
    {
        harness.model->setMapRegion({48.8584, 2.2945, 0.05, 0.05});
        auto* row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        pane = new MapWorkspace(*harness.model, &window, testing::paneServicesOn(server));
        inspector = new ChangeLocationInspector(*harness.model, &window);
        row->addWidget(pane, 1);
        row->addWidget(inspector);
        window.resize(1220, 780);
        window.show();
    }

    testing::TileServer server;
    coretest::ReadyHarness harness;
    QWidget window;
    MapWorkspace* pane = nullptr;
    ChangeLocationInspector* inspector = nullptr;
};

TEST(LivePulse, RepaintsTheMarkerAndTheStatusDotAndNothingElse)
{
    ASSERT_TRUE(MotionSwitch::animationsEnabled());
    LiveWindow live;
    auto& harness = live.harness;
    QWidget& window = live.window;
    MapWorkspace* pane = live.pane;
    ChangeLocationInspector* inspector = live.inspector;
    // A selection elsewhere on the map: its pin and its label stay as they are.
    harness.model->select(harness.place(QStringLiteral("Pin"), 48.861, 2.30), false);
    harness.goLive(harness.place(QStringLiteral("Tower"), 48.8584, 2.2945), harness.now.addSecs(3600));
    ASSERT_TRUE(testing::waitUntilAtRest(*pane->map()));
    const std::chrono::milliseconds frame{int(std::ceil(1000 / style::Motion::pulseFrameRate))};
    ASSERT_TRUE(testsupport::drainPast(2 * frame));

    PaintRecord record(window);
    ASSERT_TRUE(testsupport::drainPast(6 * frame));

    const QRect marker =
        pane->map()->annotationRepaintRect(QStringLiteral("live")).translated(pane->map()->mapTo(&window, QPoint()));
    auto* dot = inspector->findChild<PulseDot*>();
    ASSERT_NE(dot, nullptr);
    const QRect dotRect(dot->mapTo(&window, QPoint()), dot->size());
    EXPECT_FALSE(marker.isEmpty());
    // The marker's box, not the map around it: a small share of the map.
    EXPECT_LT(marker.width() * marker.height(), pane->map()->width() * pane->map()->height() / 50);
    EXPECT_GE(record.paintsOf(pane->map()), 3) << "the halo pulses";
    EXPECT_TRUE(record.painted().subtracted(QRegion(marker) + QRegion(dotRect)).isEmpty());
    const QWidget* controls[] = {pane->searchColumn(), pane->styleSwitch(), pane->zoomColumn(), pane->liveSessionPill(),
                                 pane->statusBanner(), pane->routeHint(),   pane->joystickPad()};
    for (const QWidget* control : controls) {
        for (const QWidget* painted : record.widgets()) {
            EXPECT_FALSE(painted == control || control->isAncestorOf(painted)) << control->objectName().toStdString();
        }
    }
}

TEST(LiveClock, RepaintsOnlyTheTextsThatChanged)
{
    // Without pulses the clock is the only thing that repaints.
    MotionSwitch::setAnimationsEnabled(false);
    const auto restoreMotion = qScopeGuard([] { MotionSwitch::setAnimationsEnabled(true); });
    LiveWindow live;
    auto& harness = live.harness;
    QWidget& window = live.window;
    MapWorkspace* pane = live.pane;
    ChangeLocationInspector* inspector = live.inspector;
    harness.goLive(harness.place(QStringLiteral("Tower"), 48.8584, 2.2945), harness.now.addSecs(3600));
    ASSERT_TRUE(testing::waitUntilAtRest(*pane->map()));
    ASSERT_TRUE(testsupport::drainUntilIdle());
    auto* remaining = inspector->findChild<ElidedLabel*>(QStringLiteral("remainingLabel"));
    ASSERT_NE(remaining, nullptr);
    const auto tick = [&harness](int msecs) {
        harness.now = harness.now.addMSecs(msecs);
        AppModelProbe::tick(*harness.model);
        return testsupport::drainUntilIdle();
    };
    ASSERT_TRUE(tick(300)); // from "1:00:00" to "59:59"

    // The clock moves on within the same second: every text stays as it is, and nothing repaints.
    {
        PaintRecord record(window);
        const QString before = harness.model->remainingLabel();
        ASSERT_TRUE(tick(300));
        EXPECT_EQ(harness.model->remainingLabel(), before);
        EXPECT_TRUE(record.painted().isEmpty()) << record.widgets().size() << " widgets repainted";
    }
    // The next second: the live card's time and the pill's repaint, within their own widgets.
    {
        PaintRecord record(window);
        const QString before = harness.model->remainingLabel();
        ASSERT_TRUE(tick(1000));
        EXPECT_NE(harness.model->remainingLabel(), before);
        EXPECT_EQ(remaining->text(), harness.model->remainingLabel());
        const QWidget* pill = pane->liveSessionPill();
        const QRegion texts = QRegion(QRect(remaining->mapTo(&window, QPoint()), remaining->size())) +
                              QRegion(QRect(pill->mapTo(&window, QPoint()), pill->size()));
        EXPECT_FALSE(record.painted().isEmpty());
        EXPECT_GE(record.paintsOf(remaining), 1);
        EXPECT_GE(record.paintsOf(pill), 1);
        EXPECT_TRUE(record.painted().subtracted(texts).isEmpty());
    }
}

} // namespace
} // namespace quillo
