// While a session is live and nothing else moves, the live marker's pulse repaints the marker's own rectangle (and
// the status dot of the live card its own): not the rest of the map, its labels or the controls floating over it.
// The status dot's halo is drawn whole, past the dot's box.
#include "app/gui/kit/glyph_button.h"
#include "app/gui/kit/motion.h"
#include "app/gui/kit/style/motion_values.h"
#include "app/gui/workspace/inspectors/change_location_inspector.h"
#include "app/gui/workspace/inspectors/inspector_parts.h"
#include "app/gui/workspace/joystick_pad.h"
#include "app/gui/workspace/map_overlays.h"
#include "app/gui/workspace/map_workspace.h"
#include "app/gui/workspace/search_column.h"
#include "app/gui/workspace/status_banner.h"
#include "core_harness.h"
#include "support/map_test_support.h"
#include "support/pane_services.h"
#include "support/tile_server.h"
#include "tests/app/core/appmodel/support/app_model_probe.h"
#include "tests/support/event_drain.h"
#include "tests/support/stepped_animation_clock.h"
#include "ui_test_support.h"

#include <QPaintEvent>
#include <QRegion>
#include <QTest>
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

TEST(LivePulse, RepaintsTheMarkerAndTheStatusDotAndNothingElse)
{
    ASSERT_TRUE(MotionSwitch::animationsEnabled());
    testing::TileServer server;
    coretest::ReadyHarness harness;
    harness.model->placeChoice().setMapRegion({48.8584, 2.2945, 0.05, 0.05});
    QWidget window;
    const auto [pane, inspector] = testing::paneAndColumnIn(window, *harness.model, server);
    // A selection elsewhere on the map: its pin and its label stay as they are.
    harness.model->placeChoice().select(harness.place(QStringLiteral("Pin"), 48.861, 2.30), false);
    harness.goLive(harness.place(QStringLiteral("Tower"), 48.8584, 2.2945), harness.now.addSecs(3600));
    ASSERT_TRUE(testing::waitUntilAtRest(*pane->map()));
    testsupport::SteppedAnimationClock clock;
    const std::chrono::milliseconds frame{int(std::ceil(1000 / style::Motion::livePulseFrameRate))};
    clock.advanceBy(2 * frame);

    PaintRecord record(window);
    for (int beat = 0; beat < 6; ++beat) {
        clock.advanceBy(frame);
    }
    ASSERT_TRUE(testsupport::drainUntilIdle());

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

// The status dot's halo grows from 0.8 to 1.5 times the dot's 14-pt box: it is drawn whole, as a circle, past that
// box (where a halo cut to the box stopped 7 from the centre, and at most 9.9 along the diagonal).
TEST(LivePulse, TheStatusDotsHaloIsDrawnWholePastItsBox)
{
    ASSERT_TRUE(MotionSwitch::animationsEnabled());
    coretest::ReadyHarness harness;
    harness.goLive(harness.place(QStringLiteral("Tower"), 48.8584, 2.2945), harness.now.addSecs(3600));
    ChangeLocationInspector inspector(*harness.model);
    inspector.resize(320, 900);
    inspector.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&inspector));
    auto* card = inspector.findChild<LiveSessionCard*>();
    ASSERT_TRUE(card && card->isVisible());
    auto* dot = card->findChild<PulseDot*>();
    ASSERT_NE(dot, nullptr);
    // The row gives the dot its 14-pt box, centred in the row as the copy button is.
    const QRect box = dot->geometry().marginsRemoved(PulseDot::overhang());
    EXPECT_EQ(box.size(), QSize(14, 14));
    EXPECT_EQ(QRectF(box).center().y(), QRectF(card->copyButton()->geometry()).center().y());
    const QPointF centre = QRectF(box).center();
    const QPointF across = centre + QPointF(8.5, 0);
    const QPointF diagonal = centre + QPointF(6, 6);
    const QPointF beyond = centre + QPointF(8, 8);
    // The card under the halo: at rest the halo stays inside the box.
    QImage face;
    {
        uitest::AnimationsOff still;
        ASSERT_TRUE(testsupport::drainUntilIdle());
        face = card->grab().toImage();
    }
    const auto tinted = [&face](const QImage& shot, QPointF at) {
        return uitest::probe(shot, at).green() - uitest::probe(face, at).green() >= 4;
    };
    // Frame by frame over two cycles of the dot's pulse, each grabbed as a paint would show it.
    testsupport::SteppedAnimationClock clock;
    const std::chrono::milliseconds frame{int(std::ceil(1000 / style::Motion::livePulseFrameRate))};
    bool beyondTinted = false;
    bool grown = false;
    const int frames = int(std::ceil(2 * style::Motion::liveDotPeriod * style::Motion::livePulseFrameRate));
    for (int step = 0; step < frames && !grown; ++step) {
        clock.advanceBy(frame);
        const QImage shot = card->grab().toImage();
        beyondTinted = beyondTinted || tinted(shot, beyond);
        grown = tinted(shot, across) && tinted(shot, diagonal);
    }
    EXPECT_TRUE(grown) << "the grown halo reaches 8.5 from the centre across and along the diagonal";
    EXPECT_FALSE(beyondTinted) << "nothing past the largest circle, 10.5 from the centre";
}

// The live card stays for the next session, but its dot is a new one: it starts again from the resting halo (0.8
// times its box, 0.8 opaque), whether the card was hidden between the two sessions or a session replaced another.
TEST(LivePulse, ANewSessionsDotStartsFromRest)
{
    ASSERT_TRUE(MotionSwitch::animationsEnabled());
    coretest::ReadyHarness harness;
    const Place tower = harness.place(QStringLiteral("Tower"), 48.8584, 2.2945);
    harness.goLive(tower);
    testsupport::SteppedAnimationClock clock;
    ChangeLocationInspector inspector(*harness.model);
    inspector.resize(320, 900);
    inspector.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&inspector));
    auto* dot = inspector.findChild<PulseDot*>();
    ASSERT_TRUE(dot && dot->isVisible());
    // The first frame of the first dot: the resting halo.
    clock.advanceBy(std::chrono::milliseconds(0));
    const QImage rest = dot->grab().toImage();
    const struct {
        const char* how;
        bool hiddenBetween;
    } cases[] = {{"after a restore", true}, {"replacing the last", false}};
    for (const auto& next : cases) {
        SCOPED_TRACE(next.how);
        // Well into a cycle: the halo has grown and faded.
        clock.advanceBy(std::chrono::milliseconds(700));
        ASSERT_NE(dot->grab().toImage(), rest);
        if (next.hiddenBetween) {
            AppModelProbe::setSession(*harness.model, std::nullopt);
            inspector.refresh();
            ASSERT_FALSE(dot->isVisible());
            clock.advanceBy(std::chrono::milliseconds(300));
        }
        harness.now = harness.now.addSecs(60);
        harness.goLive(tower);
        inspector.refresh();
        ASSERT_TRUE(dot->isVisible());
        EXPECT_EQ(dot->grab().toImage(), rest);
    }
}

} // namespace
} // namespace quillo
