// What the window's partial repaints leave on screen during a live session (the clock's time texts every second,
// the live marker's and the status dot's pulses), when a session starts and ends, and while a route runs (the
// marker's steps, the map gliding after it, the progress card's numbers) is what a full repaint of the same state
// draws, at whole and fractional device pixel ratios alike. The ratio of a run is fixed when the application starts,
// so each ratio is checked in a run of this program of its own, which also starts with nothing cached by other tests.
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/kit/motion.h"
#include "app/gui/shell/main_window.h"
#include "app/gui/shell/update_controller.h"
#include "app/gui/shell/window_content.h"
#include "tests/app/core/appmodel/support/app_model_probe.h"

#include "core_harness.h"
#include "support/shell_harness.h"
#include "tests/support/event_drain.h"
#include "ui_test_support.h"

#include <QApplication>
#include <QBackingStore>
#include <QProcess>
#include <gtest/gtest.h>

#include <chrono>

using namespace quillo;

using namespace coretest;
using namespace shelltest;

namespace {

struct RatioCase {
    const char* name;
    qreal ratio;
};

constexpr auto kChildMarker = "QUILLO_TEST_RATIO_RUN";

// Runs this one test in a program of its own at the ratio; its output explains a failure.
void runAtRatio(qreal ratio)
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(ratio));
    environment.insert(QString::fromLatin1(kChildMarker), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QString::fromLatin1(info->test_suite_name()), QString::fromLatin1(info->name()))});
    ASSERT_TRUE(child.waitForFinished(240'000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

// Device pixels where the window on screen differs from a fresh full render of it.
int pixelsOffFromFullRender(QWidget& window)
{
    // The window's backing store holds what the repaints left, in device pixels.
    QPaintDevice* store = window.backingStore()->paintDevice();
    if (store->devType() != QInternal::Image) {
        ADD_FAILURE() << "the backing store is not an image";
        return -1;
    }
    const QImage onScreen = static_cast<QImage*>(store)->convertToFormat(QImage::Format_RGB32);
    const QImage full = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (onScreen.size() != full.size()) {
        ADD_FAILURE() << "the grab is " << onScreen.width() << "x" << onScreen.height() << ", the render "
                      << full.width() << "x" << full.height();
        return full.width() * full.height();
    }
    int different = 0;
    QRect where;
    for (int y = 0; y < full.height(); ++y) {
        for (int x = 0; x < full.width(); ++x) {
            if (onScreen.pixel(x, y) != full.pixel(x, y)) {
                ++different;
                where |= QRect(x, y, 1, 1);
            }
        }
    }
    if (different > 0) {
        const qreal ratio = full.devicePixelRatio();
        const QRectF logical(where.x() / ratio, where.y() / ratio, where.width() / ratio, where.height() / ratio);
        ADD_FAILURE() << different << " device pixels differ, within " << logical.x() << "," << logical.y() << " "
                      << logical.width() << "x" << logical.height() << " (logical)";
        uitest::saveScreenshot(onScreen, QStringLiteral("window"), QStringLiteral("partial-repaint-screen"));
        uitest::saveScreenshot(full, QStringLiteral("window"), QStringLiteral("partial-repaint-full"));
    }
    return different;
}

// Three seconds in half seconds: the remaining time changes on every other step, and the pulses run in between.
void tickHalfSeconds(CoreHarness& harness)
{
    for (int step = 1; step <= 6; ++step) {
        harness.now = harness.now.addMSecs(500);
        AppModelProbe::tick(*harness.model);
        ASSERT_TRUE(testsupport::drainPast(std::chrono::milliseconds(90)));
    }
}

// In the test's own program the window over a model whose phone is ready, the map around the Eiffel Tower; in the
// program that runs the tests, a run of the test at its ratio.
class WholeWindowRepaint : public ::testing::TestWithParam<RatioCase> {
protected:
    // Whether this is the run at the ratio (else it has just been made, and the test is done).
    bool atRatio()
    {
        if (qEnvironmentVariableIsEmpty(kChildMarker)) {
            runAtRatio(GetParam().ratio);
            return false;
        }
        EXPECT_TRUE(MotionSwitch::animationsEnabled());
        buildWithListedPhone(harness);
        EXPECT_EQ(harness.model->phase(), DevicePhase::ready());
        harness.model->setMapRegion({48.8584, 2.2945, 0.02, 0.02});
        return true;
    }

    // Shows the window at 1220 × 780 and lets it settle.
    void show()
    {
        window =
            std::make_unique<MainWindow>(*harness.model, updater, WindowContent::standard(offlineMapServices()), [] {});
        window->resize(1220, 780);
        window->show();
        ASSERT_TRUE(testsupport::drainUntilIdle());
        EXPECT_EQ(window->devicePixelRatio(), GetParam().ratio);
    }

    void TearDown() override
    {
        if (window) {
            window->allowClose();
        }
    }

    CoreHarness harness{[](Store& store) { store.onboardingDone = true; }};
    UpdaterController updater{[](const QUrl&) { return true; }};
    std::unique_ptr<MainWindow> window;
};

TEST_P(WholeWindowRepaint, LiveSessionMatchesAFullRender)
{
    if (!atRatio()) {
        return;
    }
    // A pin beside the live marker: its label lies where the marker's pulse repaints.
    harness.model->select(harness.place(QStringLiteral("Trocadéro Gardens"), 48.8590, 2.2935), false);
    harness.goLive(harness.place(QStringLiteral("Eiffel Tower"), 48.8584, 2.2945), harness.now.addSecs(50 * 60));
    show();

    tickHalfSeconds(harness);
    // Freezing the pulses repaints their areas once more, partially; then nothing moves between the two grabs.
    uitest::AnimationsOff still;
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_EQ(pixelsOffFromFullRender(*window), 0);
}

// The session starts from the column's button on a window at rest, pulses and ticks, and ends with a restore:
// each time, the areas that repainted show what a full repaint draws (the map's attribution, drawn in the cached
// picture at rest and straight onto the window while the marker pulses, included).
TEST_P(WholeWindowRepaint, SessionStartAndEndMatchAFullRender)
{
    if (!atRatio()) {
        return;
    }
    harness.model->select(harness.place(QStringLiteral("Eiffel Tower"), 48.8584, 2.2945), false);
    show();

    // The start, as the column's button makes it.
    auto* change = window->findChild<HoverableButton*>(QStringLiteral("changeLocationButton"));
    ASSERT_TRUE(change && change->isVisible() && change->isEnabled());
    change->click();
    ASSERT_TRUE(settle([&] { return harness.model->session().has_value(); }));
    tickHalfSeconds(harness);
    {
        // Freezing the pulses repaints their areas once more, partially; then nothing moves between the grabs.
        uitest::AnimationsOff still;
        ASSERT_TRUE(testsupport::drainUntilIdle());
        EXPECT_EQ(pixelsOffFromFullRender(*window), 0) << "live";
    }

    // The end: the column's restore button gives the real location back.
    auto* restore = window->findChild<HoverableButton*>(QStringLiteral("restoreButton"));
    ASSERT_TRUE(restore && restore->isVisible() && restore->isEnabled());
    ASSERT_TRUE(testsupport::drainPast(std::chrono::milliseconds(90)));
    restore->click();
    ASSERT_TRUE(settle([&] { return !harness.model->session().has_value(); }));
    ASSERT_TRUE(testsupport::drainPast(std::chrono::milliseconds(180)));
    uitest::AnimationsOff still;
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_EQ(pixelsOffFromFullRender(*window), 0) << "restored";
}

// A route runs close in, at a car's pace: every step moves the map by a few pixels, and the glides uncover its edges.
TEST_P(WholeWindowRepaint, RunningRouteMatchesAFullRender)
{
    if (!atRatio()) {
        return;
    }
    harness.model->setMapRegion({48.1390, 11.5760, 0.004, 0.004});
    harness.model->setSection(AppSection::route);
    harness.model->setPace(TravelPace::drive);
    AppModelProbe::setRouteStops(*harness.model, {harness.place(QStringLiteral("Marienplatz"), 48.1370, 11.5750),
                                                  harness.place(QStringLiteral("Odeonsplatz"), 48.1425, 11.5775)});
    AppModelProbe::setResolvedRoadPath(
        *harness.model,
        {{48.1370, 11.5750}, {48.1378, 11.5748}, {48.1386, 11.5757}, {48.1395, 11.5756}, {48.1425, 11.5775}});
    show();
    harness.model->startRoute();
    ASSERT_TRUE(settle([&] { return harness.model->session().has_value(); }));

    // Steps a little faster than the glides after them, so that each step comes while the map still glides; the
    // tenth stores the session.
    for (int step = 1; step <= 12; ++step) {
        const qint64 before = harness.model->liveMoveTick();
        harness.now = harness.now.addMSecs(350);
        ASSERT_TRUE(settle([&] { return harness.model->liveMoveTick() > before; }));
        ASSERT_TRUE(testsupport::drainPast(std::chrono::milliseconds(step % 3 == 0 ? 400 : 150)));
    }
    ASSERT_TRUE(harness.model->motion().is(MotionMode::Kind::route));
    uitest::AnimationsOff still;
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_EQ(pixelsOffFromFullRender(*window), 0);
}

INSTANTIATE_TEST_SUITE_P(Ratios, WholeWindowRepaint,
                         ::testing::Values(RatioCase{"One", 1.0}, RatioCase{"OneAndAHalf", 1.5}, RatioCase{"Two", 2.0}),
                         [](const ::testing::TestParamInfo<RatioCase>& info) { return info.param.name; });

} // namespace
