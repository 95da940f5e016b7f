// The one-second clock during a session repaints the texts that show time and nothing else of the map pane and
// the Change Location column, in every section the pane has; a tick that changes no text repaints nothing.
#include "app/gui/workspace/inspectors/change_location_inspector.h"
#include "app/gui/workspace/map_overlays.h"
#include "app/gui/workspace/map_workspace.h"
#include "core_harness.h"
#include "support/map_test_support.h"
#include "support/pane_services.h"
#include "support/tile_server.h"
#include "tests/support/event_drain.h"
#include "ui_test_support.h"

#include <QPaintEvent>
#include <QRegion>
#include <QScreen>
#include <gtest/gtest.h>

namespace quillo {
namespace {

// Every area the widgets of one window repaint, in the window's coordinates, and who painted it.
class RepaintRecorder final : public QObject {
public:
    explicit RepaintRecorder(QWidget& window)
        : m_window(window)
    {
        qApp->installEventFilter(this);
    }
    ~RepaintRecorder() override { qApp->removeEventFilter(this); }

    const QRegion& painted() const { return m_painted; }
    // Names of the widgets that painted outside `allowed`, for the failure message.
    QString paintedOutside(const QRegion& allowed) const
    {
        QStringList names;
        for (const auto& [name, region] : m_byWidget) {
            if (!region.subtracted(allowed).isEmpty()) {
                names.append(name);
            }
        }
        return names.join(QStringLiteral(", "));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->window() == &m_window) {
                const QRegion region =
                    static_cast<QPaintEvent*>(event)->region().translated(widget->mapTo(&m_window, QPoint(0, 0)));
                m_painted += region;
                m_byWidget.append(
                    {QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') + widget->objectName(),
                     region});
            }
        }
        return false;
    }

private:
    QWidget& m_window;
    QRegion m_painted;
    QList<std::pair<QString, QRegion>> m_byWidget;
};

struct SessionCase {
    const char* name;
    AppSection section;
    MotionMode::Kind motion;
};

// The map pane beside the Change Location column, as the window lays them out.
class PaneAndColumn : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.model->placeChoice().setMapRegion({48.8584, 2.2945, 0.05, 0.05});
        const auto made = testing::paneAndColumnIn(window, *harness.model, server);
        pane = made.pane;
        inspector = made.column;
    }

    // The remaining time in the pill and, while the column shows it, in the live card.
    QRegion timeTexts() const
    {
        QRegion region = pane->liveSessionPill()->remainingRect().toAlignedRect().translated(
            pane->liveSessionPill()->mapTo(&window, QPoint(0, 0)));
        auto* remaining = inspector->findChild<QWidget*>(QStringLiteral("remainingLabel"));
        if (remaining && remaining->isVisible()) {
            region += QRect(remaining->mapTo(&window, QPoint(0, 0)), remaining->size());
        }
        return region;
    }

    // The map's first frames are drawn as in motion, with a filtered one some 60 ms after the camera rests: wait
    // for it, so what is on screen is the settled map.
    bool settle() { return testing::waitUntilAtRest(*pane->map()); }

    // Pixels where what the partial repaints left on screen differs from a full repaint of the window
    // (gradients may round a level apart between the two paths).
    int pixelsOffFromFullPaint()
    {
        const QImage onScreen =
            window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage full = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (onScreen.size() != full.size()) {
            return full.width() * full.height();
        }
        int different = 0;
        for (int y = 0; y < full.height(); ++y) {
            for (int x = 0; x < full.width(); ++x) {
                different += uitest::near(onScreen.pixelColor(x, y), full.pixelColor(x, y), 2) ? 0 : 1;
            }
        }
        return different;
    }

    uitest::AnimationsOff animationsOff;
    testing::TileServer server;
    coretest::ReadyHarness harness;
    QWidget window;
    MapWorkspace* pane = nullptr;
    ChangeLocationInspector* inspector = nullptr;
};

class ClockRepaintTest : public PaneAndColumn, public ::testing::WithParamInterface<SessionCase> {};

TEST_P(ClockRepaintTest, OnlyTheTimeTextsRepaint)
{
    const SessionCase session = GetParam();
    harness.model->placeChoice().setSection(session.section);
    AppModelProbe::setRoutePathMode(*harness.model, RoutePathMode::direct);
    AppModelProbe::setRouteStops(*harness.model, {harness.place(QStringLiteral("Start"), 48.853, 2.27),
                                                  harness.place(QStringLiteral("End"), 48.866, 2.31)});
    harness.model->placeChoice().select(harness.place(QStringLiteral("Pin"), 48.86, 2.30), false);
    harness.goLive(harness.place(QStringLiteral("Live"), 48.8584, 2.2945), harness.now.addSecs(50 * 60));
    AppModelProbe::setMotion(*harness.model, MotionMode{session.motion});
    ASSERT_TRUE(testing::waitUntil([&] { return pane->map()->isComplete(); }));
    ASSERT_TRUE(settle());
    ASSERT_TRUE(pane->liveSessionPill()->isVisible());

    // Half seconds: the clock's time moves on every step, the remaining time's text on every other one.
    for (int step = 1; step <= 6; ++step) {
        RepaintRecorder recorder(window);
        const QString before = harness.model->sessionControls().remainingLabel();
        harness.now = harness.now.addMSecs(500);
        AppModelProbe::tick(*harness.model);
        ASSERT_TRUE(testsupport::drainUntilIdle()); // the repaints the tick asked for
        if (step % 2 == 0) {
            ASSERT_EQ(harness.model->sessionControls().remainingLabel(), before);
            EXPECT_TRUE(recorder.painted().isEmpty())
                << "repainted with no text changed: " << recorder.paintedOutside(QRegion()).toStdString();
            continue;
        }
        ASSERT_NE(harness.model->sessionControls().remainingLabel(), before);

        const QRegion allowed = timeTexts();
        EXPECT_FALSE(recorder.painted().isEmpty()) << "the remaining time must be repainted";
        EXPECT_TRUE(recorder.painted().subtracted(allowed).isEmpty())
            << "repainted beyond the time texts: " << recorder.paintedOutside(allowed).toStdString();
    }
    EXPECT_EQ(pixelsOffFromFullPaint(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sections, ClockRepaintTest,
                         ::testing::Values(SessionCase{"Hold", AppSection::change, MotionMode::Kind::hold},
                                           SessionCase{"Route", AppSection::route, MotionMode::Kind::route},
                                           SessionCase{"Joystick", AppSection::joystick, MotionMode::Kind::joystick}),
                         [](const ::testing::TestParamInfo<SessionCase>& info) { return info.param.name; });

} // namespace
} // namespace quillo

namespace quillo {
namespace {

TEST_F(PaneAndColumn, PartialRepaintsLeaveTheFullPicture)
{
    ASSERT_TRUE(testing::waitUntil([&] { return pane->map()->isComplete(); }));
    ASSERT_TRUE(settle());
    const std::function<void()> steps[] = {
        [&] { harness.model->placeChoice().setSection(AppSection::route); },
        [&] { AppModelProbe::setBanner(*harness.model, Banner::info(QStringLiteral("Copied 48.85840, 2.29450"))); },
        [&] { AppModelProbe::setRouteStops(*harness.model, {harness.place(QStringLiteral("A"), 48.853, 2.27)}); },
        [&] { harness.model->bannerDisplay().close(); },
        [&] {
            AppModelProbe::setRouteStops(*harness.model, {harness.place(QStringLiteral("A"), 48.853, 2.27),
                                                          harness.place(QStringLiteral("B"), 48.866, 2.31)});
        },
        [&] { harness.goLive(harness.place(QStringLiteral("Live"), 48.8584, 2.2945), harness.now.addSecs(600)); },
        [&] { AppModelProbe::setMotion(*harness.model, MotionMode{MotionMode::Kind::route}); },
        [&] { harness.model->placeChoice().setSection(AppSection::joystick); },
        [&] { harness.model->placeChoice().select(harness.place(QStringLiteral("Pin"), 48.86, 2.30), false); },
        [&] { harness.model->placeChoice().setSection(AppSection::change); },
        [&] { AppModelProbe::setSession(*harness.model, std::nullopt); },
    };
    int step = 0;
    for (const auto& change : steps) {
        change();
        ASSERT_TRUE(settle()) << "after step " << step;
        EXPECT_EQ(pixelsOffFromFullPaint(), 0) << "after step " << step;
        ++step;
    }
}

} // namespace
} // namespace quillo
