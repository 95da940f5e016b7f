// Drawn pieces: the map markers, the logo mark, the switch and the spinner.
#include "app/gui/kit/brand_logo_mark.h"
#include "app/gui/kit/map_markers.h"
#include "app/gui/kit/motion.h"
#include "app/gui/kit/motion_clock.h"
#include "app/gui/kit/spinner.h"
#include "app/gui/kit/style/motion_values.h"
#include "app/gui/kit/toggle_switch.h"
#include "tests/support/stepped_animation_clock.h"
#include "ui_test_support.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace quillo {
namespace {

using uitest::near;
using uitest::probe;

// A canvas that paints both markers: the pin at rest and the live marker at three moments of its pulse.
class MarkerCanvas : public QWidget {
public:
    MarkerCanvas() { setFixedSize(300, 90); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0xE8, 0xE4, 0xDC)); // a map-like land colour
        paintLocationPin(painter, QPointF(20, 20));
        paintLiveLocationMarker(painter, QPointF(110, 45), 0, schemeOf(this));
        paintLiveLocationMarker(painter, QPointF(180, 45), 0.5, schemeOf(this));
        paintLiveLocationMarker(painter, QPointF(250, 45), 1, schemeOf(this));
    }
};

class Drawings : public ::testing::TestWithParam<ColorScheme> {
protected:
    uitest::AnimationsOff still;
    QString name(const char* what) const
    {
        return QStringLiteral("%1-%2").arg(
            QLatin1String(what), GetParam() == ColorScheme::light ? QStringLiteral("light") : QStringLiteral("dark"));
    }
};

TEST_P(Drawings, MarkersKeepThePinFixedAndTheLiveGreenAdaptive)
{
    auto* canvas = new MarkerCanvas;
    auto stage = uitest::stage(canvas, GetParam(), 0, 0);
    const QImage image = uitest::saveScreenshot(stage.get(), QStringLiteral("kit"), name("markers"));
    // Pin head and its white centre dot; the point's tip 2 above the box bottom.
    EXPECT_TRUE(near(probe(image, QPointF(20 + 5, 20 + 13)), QColor(0x0D0D0D)));
    EXPECT_TRUE(near(probe(image, QPointF(20 + 13, 20 + 13)), Qt::white));
    EXPECT_TRUE(near(probe(image, QPointF(20 + 13, 20 + 29)), QColor(0x0D0D0D), 20));
    EXPECT_EQ(locationPinTip, QPointF(13, 31));
    // Live dot in the scheme's success green, on its white ring.
    EXPECT_TRUE(near(probe(image, QPointF(110, 45)), brandColor(BrandColor::success, GetParam())));
    EXPECT_TRUE(near(probe(image, QPointF(110 + 8, 45)), Qt::white));
}

TEST(Markers, HaloGrowsAndFadesOverItsCycle)
{
    EXPECT_NEAR(44 * liveHaloAt(0).scale, 31.68, 1e-9);
    EXPECT_NEAR(liveHaloAt(0).opacity, 0.72, 1e-9);
    EXPECT_NEAR(44 * liveHaloAt(1).scale, 55, 1e-9);
    EXPECT_NEAR(liveHaloAt(1).opacity, 0.08, 1e-9);
    EXPECT_GT(liveHaloAt(0.5).scale, 0.72 + (1.25 - 0.72) * 0.5); // ease-out runs ahead of linear
    const QPolygonF triangle = trianglePointer(QRectF(0, 0, 10, 7));
    EXPECT_EQ(triangle.at(2), QPointF(5, 7));
}

TEST_P(Drawings, LogoMarkSwitchAndSpinner)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    // Room for the big mark's shadow, which falls outside its box.
    layout->setContentsMargins(10, 6, 10, 14);
    layout->setSpacing(16);
    auto* big = new BrandLogoMark(64);
    layout->addWidget(big);
    layout->addWidget(new BrandLogoMark(28));
    layout->addWidget(new BrandLogoMark(16));
    auto* off = new ToggleSwitch(false);
    auto* on = new ToggleSwitch(true);
    auto* disabled = new ToggleSwitch(true);
    disabled->setEnabled(false);
    layout->addWidget(off);
    layout->addWidget(on);
    layout->addWidget(disabled);
    auto* spinner = new Spinner(18);
    layout->addWidget(spinner);
    layout->addStretch(1);
    auto stage = uitest::stage(row, GetParam(), 380);
    const QImage image = uitest::saveScreenshot(stage.get(), QStringLiteral("kit"), name("logo-switch-spinner"));
    const QPointF mark = uitest::positionIn(big, stage.get()) + big->markRect().topLeft();
    // The mark takes its s × s box only.
    EXPECT_EQ(big->size(), QSize(64, 64));
    EXPECT_EQ(big->markRect(), QRectF(0, 0, 64, 64));
    // The mark is the same in both schemes: dark square, white ring at 0.24 s from the centre.
    EXPECT_LT(probe(image, mark + QPointF(32, 6)).lightness(), 70);
    EXPECT_TRUE(near(probe(image, mark + QPointF(32 + 0.24 * 64, 32)), Qt::white, 30));
    EXPECT_TRUE(near(probe(image, mark + QPointF(32, 32)), Qt::white, 10));
    EXPECT_TRUE(near(probe(image, uitest::positionIn(on, stage.get()) + QPointF(5, 10)),
                     brandColor(BrandColor::accent, GetParam())));
    EXPECT_DOUBLE_EQ(on->knobPosition(), 1);
    EXPECT_DOUBLE_EQ(off->knobPosition(), 0);
    // Frozen while animations are off, running again when they are on.
    EXPECT_TRUE(spinner->spinning());
}

INSTANTIATE_TEST_SUITE_P(Schemes, Drawings, ::testing::Values(ColorScheme::light, ColorScheme::dark));

TEST(LogoMark, SmallSizesUseTheMinimumLineWidths)
{
    const LogoMarkStrokes small = logoMarkStrokes(16);
    EXPECT_DOUBLE_EQ(small.outline, 0.8);
    EXPECT_DOUBLE_EQ(small.ring, 1.4);
    EXPECT_DOUBLE_EQ(small.tick, 1.3);
    const LogoMarkStrokes large = logoMarkStrokes(100);
    EXPECT_DOUBLE_EQ(large.ring, 7.5);
}

TEST(Switch, ClickTogglesAndTheKnobFollows)
{
    uitest::AnimationsOff still;
    ToggleSwitch toggle(false);
    QSignalSpy toggled(&toggle, &QAbstractButton::toggled);
    toggle.click();
    EXPECT_TRUE(toggle.isChecked());
    EXPECT_EQ(toggled.count(), 1);
    EXPECT_DOUBLE_EQ(toggle.knobPosition(), 1);
    // Set with its signals blocked (as a view does when it shows the model's value), the knob still follows.
    const QSignalBlocker quiet(&toggle);
    toggle.setChecked(false);
    EXPECT_DOUBLE_EQ(toggle.knobPosition(), 0);
}

TEST(Motion, TheSwitchEndsRunningAnimationsAtTheirTarget)
{
    MotionSwitch::setAnimationsEnabled(true);
    int updates = 0;
    QObject owner;
    Tween tween(&owner, [&] { ++updates; });
    tween.animateTo(1, Curve::easeOut(10));
    EXPECT_TRUE(tween.running());
    MotionSwitch::setAnimationsEnabled(false);
    EXPECT_FALSE(tween.running());
    EXPECT_DOUBLE_EQ(tween.value(), 1);
    tween.animateTo(0, Curve::easeOut(10));
    EXPECT_DOUBLE_EQ(tween.value(), 0);
    EXPECT_GE(updates, 2);
    MotionSwitch::setAnimationsEnabled(true);
}

// A change nobody can see takes its end at once; one on screen animates. A tween owned by no widget always animates.
TEST(Motion, ATweenAnimatesOnlyWhileItsWidgetIsOnScreen)
{
    MotionSwitch::setAnimationsEnabled(true);
    struct Row {
        const char* owner;
        bool animates;
    };
    for (const Row row : {Row{"a window not shown", false}, Row{"in a window not shown", false}, Row{"shown", true},
                          Row{"hidden again", false}, Row{"no widget", true}}) {
        const std::string name = row.owner;
        QWidget window;
        auto* widget = new QWidget(&window);
        QObject plain;
        QObject* owner = widget;
        if (name == "shown" || name == "hidden again") {
            window.show();
        }
        if (name == "hidden again") {
            widget->hide();
        }
        if (name == "a window not shown") {
            owner = &window;
        }
        if (name == "no widget") {
            owner = &plain;
        }
        int updates = 0;
        Tween tween(owner, [&] { ++updates; });
        tween.animateTo(1, Curve::easeOut(10));
        EXPECT_EQ(tween.running(), row.animates) << row.owner;
        EXPECT_DOUBLE_EQ(tween.value(), row.animates ? 0 : 1) << row.owner;
        EXPECT_DOUBLE_EQ(tween.target(), 1) << row.owner;
        EXPECT_EQ(updates, row.animates ? 0 : 1) << row.owner;
    }
}

TEST(Motion, CurvesStartAtZeroEndAtOneAndSpringsSettle)
{
    for (const Curve& curve :
         {Curve::easeOut(0.14), Curve::easeInOut(0.3), Curve::linear(1), Curve::spring(0.3, 0.8)}) {
        EXPECT_NEAR(curve.valueAt(0), 0, 1e-6);
        EXPECT_NEAR(curve.valueAt(1), 1, 1e-6);
    }
    EXPECT_GT(Curve::easeOut(1).valueAt(0.3), 0.3);
    EXPECT_LT(Curve::easeInOut(1).valueAt(0.2), 0.2);
    const Curve bouncy = Curve::spring(0.4, 0.5);
    qreal peak = 0;
    for (int i = 0; i <= 100; ++i) {
        peak = std::max(peak, bouncy.valueAt(i / 100.0));
    }
    EXPECT_GT(peak, 1.0); // an underdamped spring overshoots
    EXPECT_NEAR(bouncy.valueAt(0.999), 1, 0.01);
}

TEST(Motion, APulseAsksForItsNextFrameOnlyOnceItsLastOneWasPainted)
{
    MotionSwitch::setAnimationsEnabled(true);
    testsupport::SteppedAnimationClock clock;
    const std::chrono::milliseconds frame{int(std::ceil(1000 / style::Motion::pulseFrameRate))};
    QObject owner;
    int updates = 0;
    Pulse pulse(&owner, 1.8, [&updates] { ++updates; });
    pulse.start();
    const int started = updates;
    // Frames come on the clock's beats: the first within two.
    clock.advanceBy(2 * frame);
    EXPECT_EQ(updates, started + 1) << "one frame";
    // Nobody painted it (read its progress): no more frames, however long.
    clock.advanceBy(4 * frame);
    EXPECT_EQ(updates, started + 1);
    EXPECT_FALSE(pulse.waitingForFrame());

    // A paint reads the progress, the start of one of the cycle's frames, and the next frame follows.
    const qreal progress = pulse.progress();
    EXPECT_TRUE(pulse.frameGrid().contains(progress));
    EXPECT_TRUE(pulse.waitingForFrame());
    clock.advanceBy(2 * frame);
    EXPECT_EQ(updates, started + 2);

    // Stopped, it asks for nothing more.
    (void)pulse.progress();
    pulse.stop();
    const int stopped = updates;
    EXPECT_FALSE(pulse.waitingForFrame());
    clock.advanceBy(2 * frame);
    EXPECT_EQ(updates, stopped);
}

TEST(Motion, APulseSpreadsItsFramesOverHowItLooks)
{
    QObject owner;
    const qreal framesPerCycle = std::round(1.8 * style::Motion::pulseFrameRate);
    const Pulse even(&owner, 1.8, {});
    ASSERT_EQ(even.frameGrid().size(), framesPerCycle + 1);
    for (qsizetype k = 0; k < even.frameGrid().size(); ++k) {
        EXPECT_DOUBLE_EQ(even.frameGrid()[k], k / framesPerCycle);
    }
    // Eased out: frames follow each other closely while the look changes fast, and seldom once it barely moves;
    // each one moves the eased value by the same step.
    const Curve easing = Curve::easeOut(1.8);
    const Pulse eased(&owner, 1.8, {}, easing);
    const QList<qreal>& grid = eased.frameGrid();
    ASSERT_EQ(grid.size(), framesPerCycle + 1);
    EXPECT_EQ(grid.front(), 0);
    EXPECT_EQ(grid.back(), 1);
    EXPECT_LT(grid[1] - grid[0], 0.7 / framesPerCycle);
    EXPECT_GT(grid[grid.size() - 1] - grid[grid.size() - 2], 1.5 / framesPerCycle);
    for (qsizetype k = 0; k < grid.size(); ++k) {
        EXPECT_NEAR(easing.valueAt(grid[k]), k / framesPerCycle, 1e-6);
    }
}

TEST(Motion, PulsesTakeTheirFramesTogether)
{
    MotionSwitch::setAnimationsEnabled(true);
    testsupport::SteppedAnimationClock clock;
    QObject owner;
    QList<int> order;
    Pulse halo(&owner, 1.8, [&order] { order.append(1); });
    Pulse dot(&owner, 1.6, [&order] { order.append(2); });
    halo.start();
    dot.start();
    order.clear();
    // Both delivered by one tick of the shared clock, at the same moment: the window repaints both in one pass.
    const std::chrono::milliseconds frame{int(std::ceil(1000 / style::Motion::pulseFrameRate))};
    clock.advanceBy(frame - std::chrono::milliseconds(1));
    EXPECT_TRUE(order.isEmpty());
    clock.advanceBy(std::chrono::milliseconds(1));
    EXPECT_EQ(order.size(), 2);
    EXPECT_TRUE(order.contains(1) && order.contains(2));
}

// The two pulses of a live session (the status dot's and the live marker's, cycles of 1.6 and 1.8 s) take their frames
// on the same beats, livePulseFrameRate a second at most between them: the window repaints both in one pass, not
// each in its own.
TEST(Motion, LivePulsesShareTheirBeats)
{
    MotionSwitch::setAnimationsEnabled(true);
    testsupport::SteppedAnimationClock clock;
    const MotionClock& time = MotionClock::instance();
    QObject owner;
    QList<qint64> frames; // when each frame came, in ms of the motion clock
    std::unique_ptr<Pulse> halo, dot;
    // Each frame is painted at once: its progress is read, as a paint does, and the next is asked for.
    halo = std::make_unique<Pulse>(
        &owner, 1.8,
        [&] {
            frames.append(time.nowMs());
            (void)halo->progress();
        },
        Curve::easeOut(1.8), style::Motion::livePulseFrameRate);
    dot = std::make_unique<Pulse>(
        &owner, 1.6,
        [&] {
            frames.append(time.nowMs());
            (void)dot->progress();
        },
        Curve::easeOut(1.6), style::Motion::livePulseFrameRate);
    halo->start();
    dot->start();
    frames.clear();
    const qint64 elapsed = 1500;
    clock.advanceBy(std::chrono::milliseconds(elapsed));
    halo->stop();
    dot->stop();
    // Frames given in one tick come at one moment, on a beat counted from the clock's start.
    QList<qint64> ticks;
    const qint64 beat = qint64(1000 / style::Motion::livePulseFrameRate);
    for (const qint64 at : std::as_const(frames)) {
        EXPECT_EQ(at % beat, 0) << at;
        if (ticks.isEmpty() || at != ticks.back()) {
            ticks.append(at);
        }
    }
    EXPECT_LE(ticks.size(), elapsed / beat + 1) << "no more passes than beats";
    EXPECT_GT(frames.size(), ticks.size()) << "some passes paint both pulses";
    EXPECT_GE(ticks.size(), 3) << "the pulses go on";
}

TEST(Motion, PulsesFreezeWhileAnimationsAreOff)
{
    QObject owner;
    Pulse pulse(&owner, 1.8, {});
    MotionSwitch::setAnimationsEnabled(true);
    pulse.start();
    EXPECT_TRUE(pulse.active());
    MotionSwitch::setAnimationsEnabled(false);
    EXPECT_DOUBLE_EQ(pulse.progress(), 0);
    MotionSwitch::setAnimationsEnabled(true);
}

} // namespace
} // namespace quillo
