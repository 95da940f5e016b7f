// What the window's partial repaints leave on screen during a live session (the clock's time texts every second,
// the live marker's and the status dot's pulses), when a session starts and ends, while a route runs (the marker's
// steps, the map gliding after it, the progress card's numbers) and after the map followed Move Freely is what a full
// repaint of the same state draws, at whole and fractional device pixel ratios alike. The ratio of a run is fixed when
// the application starts, so each ratio is checked in a run of this program of its own, which also starts with nothing
// cached by other tests.
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/kit/motion.h"
#include "app/gui/map/map_view.h"
#include "app/gui/shell/main_window.h"
#include "app/gui/shell/update_controller.h"
#include "app/gui/shell/window_content.h"
#include "tests/app/core/appmodel/support/app_model_probe.h"

#include "core_harness.h"
#include "support/shell_harness.h"
#include "support/tile_server.h"
#include "tests/support/event_drain.h"
#include "tests/support/stepped_animation_clock.h"
#include "ui_test_support.h"

#include <QApplication>
#include <QBackingStore>
#include <QProcess>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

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

// The window as its repaints left it, in device pixels.
QImage onScreen(QWidget& window)
{
    QPaintDevice* store = window.backingStore()->paintDevice();
    if (store->devType() != QInternal::Image) {
        ADD_FAILURE() << "the backing store is not an image";
        return {};
    }
    // A copy of its own: the store's pixels go on changing.
    QImage image = static_cast<QImage*>(store)->copy().convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(window.devicePixelRatioF());
    return image;
}

// Device pixels where two pictures of the window differ, outside an area left out (in logical pixels).
int pixelsApart(const QImage& shown, const QImage& full, const QRectF& leftOut = QRectF())
{
    if (shown.size() != full.size()) {
        ADD_FAILURE() << "one is " << shown.width() << "x" << shown.height() << ", the other " << full.width() << "x"
                      << full.height();
        return full.width() * full.height();
    }
    const qreal ratio = full.devicePixelRatio();
    const QRect skipped = QRectF(leftOut.topLeft() * ratio, leftOut.size() * ratio).toAlignedRect();
    int different = 0;
    QRect where;
    for (int y = 0; y < full.height(); ++y) {
        for (int x = 0; x < full.width(); ++x) {
            if (shown.pixel(x, y) != full.pixel(x, y) && !skipped.contains(x, y)) {
                ++different;
                where |= QRect(x, y, 1, 1);
            }
        }
    }
    if (different > 0) {
        const QRectF logical(where.x() / ratio, where.y() / ratio, where.width() / ratio, where.height() / ratio);
        ADD_FAILURE() << different << " device pixels differ, within " << logical.x() << "," << logical.y() << " "
                      << logical.width() << "x" << logical.height() << " (logical)";
        uitest::saveScreenshot(shown, QStringLiteral("window"), QStringLiteral("partial-repaint-screen"));
        uitest::saveScreenshot(full, QStringLiteral("window"), QStringLiteral("partial-repaint-full"));
    }
    return different;
}

// Device pixels where the window on screen differs from a fresh full render of it.
int pixelsOffFromFullRender(QWidget& window)
{
    return pixelsApart(onScreen(window), window.grab().toImage().convertToFormat(QImage::Format_RGB32));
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
        EXPECT_EQ(harness.model->devicePoll().phase(), DevicePhase::ready());
        harness.model->placeChoice().setMapRegion({48.8584, 2.2945, 0.02, 0.02});
        return true;
    }

    // Shows the window at 1220 × 780 and lets it settle.
    void show(MapWorkspaceServices services = offlineMapServices(), std::optional<ColorScheme> scheme = {})
    {
        window =
            std::make_unique<MainWindow>(*harness.model, updater, WindowContent::standard(std::move(services)), [] {});
        window->resize(1220, 780);
        if (scheme) {
            uitest::useScheme(window.get(), *scheme);
        }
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
    harness.model->placeChoice().select(harness.place(QStringLiteral("Trocadéro Gardens"), 48.8590, 2.2935), false);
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
    harness.model->placeChoice().select(harness.place(QStringLiteral("Eiffel Tower"), 48.8584, 2.2945), false);
    show();

    // The start, as the column's button makes it.
    auto* change = window->findChild<HoverableButton*>(QStringLiteral("changeLocationButton"));
    ASSERT_TRUE(change && change->isVisible() && change->isEnabled());
    change->click();
    ASSERT_TRUE(settle([&] { return harness.model->sessionRecord().session().has_value(); }));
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
    ASSERT_TRUE(settle([&] { return !harness.model->sessionRecord().session().has_value(); }));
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
    harness.model->placeChoice().setMapRegion({48.1390, 11.5760, 0.004, 0.004});
    harness.model->placeChoice().setSection(AppSection::route);
    harness.model->routeEditor().setPace(TravelPace::drive);
    AppModelProbe::setRouteStops(*harness.model, {harness.place(QStringLiteral("Marienplatz"), 48.1370, 11.5750),
                                                  harness.place(QStringLiteral("Odeonsplatz"), 48.1425, 11.5775)});
    AppModelProbe::setResolvedRoadPath(
        *harness.model,
        {{48.1370, 11.5750}, {48.1378, 11.5748}, {48.1386, 11.5757}, {48.1395, 11.5756}, {48.1425, 11.5775}});
    show();
    harness.model->session().startRoute();
    ASSERT_TRUE(settle([&] { return harness.model->sessionRecord().session().has_value(); }));

    // Steps a little faster than the glides after them, so that each step comes while the map still glides; the
    // tenth stores the session.
    for (int step = 1; step <= 12; ++step) {
        const qint64 before = harness.model->sessionMotion().liveMoveTick();
        harness.now = harness.now.addMSecs(350);
        ASSERT_TRUE(settle([&] { return harness.model->sessionMotion().liveMoveTick() > before; }));
        ASSERT_TRUE(testsupport::drainPast(std::chrono::milliseconds(step % 3 == 0 ? 400 : 150)));
    }
    ASSERT_TRUE(harness.model->sessionMotion().motion().is(MotionMode::Kind::route));
    uitest::AnimationsOff still;
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_EQ(pixelsOffFromFullRender(*window), 0);
}

// Move Freely steered north with Auto-Move while the map follows the live pin, over striped, numbered tiles on which a
// picture a pixel off shows. Each glide moves the map's picture by whole device pixels and patches what that uncovers;
// once the pad is let go and the last glide has ended, a resize and back draws the map afresh on its camera. It shows
// what the glides left on screen, apart from the followed place itself (drawn on whole pixels while followed).
TEST_P(WholeWindowRepaint, FollowGlideMatchesAFullRender)
{
    if (!atRatio()) {
        return;
    }
    quillo::testing::TileServer server;
    harness.model->placeChoice().setSection(AppSection::joystick);
    harness.model->routeEditor().setPace(TravelPace::drive);
    harness.model->placeChoice().select(harness.place(QStringLiteral("GPX Start"), 48.8584, 2.2945), false);
    MapWorkspaceServices services = offlineMapServices();
    const QString stripes = server.tileTemplate(QStringLiteral("stripes"));
    services.tileTemplates = TileTemplates{stripes, stripes, stripes};
    show(std::move(services), ColorScheme::dark);
    auto* map = window->findChild<MapView*>();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(settle([&] { return map->isComplete(); }));

    testsupport::SteppedAnimationClock clock;
    const auto frames = [&clock](int count) {
        for (int frame = 0; frame < count; ++frame) {
            clock.advanceBy(std::chrono::milliseconds(16));
        }
    };
    harness.model->session().startJoystickSession();
    ASSERT_TRUE(settle([&] { return harness.model->sessionRecord().session().has_value(); }));
    frames(25);
    harness.model->joystick().toggleJoystickLock(); // Auto-Move, north
    const double startLatitude = harness.model->sessionRecord().session()->place.latitude;
    for (int step = 1; step <= 13; ++step) {
        const qint64 before = harness.model->sessionMotion().liveMoveTick();
        harness.now = harness.now.addMSecs(350);
        ASSERT_TRUE(settle([&] { return harness.model->sessionMotion().liveMoveTick() > before; }));
        frames(22);
    }
    harness.model->joystick().toggleJoystickLock();
    frames(30);
    ASSERT_FALSE(map->isAnimating());
    ASSERT_GT(map->pictureMoves(), 0);
    ASSERT_GT(harness.model->sessionRecord().session()->place.latitude, startLatitude);
    ASSERT_TRUE(settle([&] { return map->isComplete(); }));
    uitest::AnimationsOff still;
    ASSERT_TRUE(testsupport::drainUntilIdle());
    const QImage followed = onScreen(*window);

    window->resize(window->width() + 1, window->height());
    ASSERT_TRUE(testsupport::drainUntilIdle());
    window->resize(window->width() - 1, window->height());
    ASSERT_TRUE(settle([&] { return map->isComplete(); }));
    ASSERT_TRUE(testsupport::drainUntilIdle());
    const QPointF live =
        map->mapTo(window.get(), map->pointFor({harness.model->sessionRecord().session()->place.latitude,
                                                harness.model->sessionRecord().session()->place.longitude}));
    // The marker, its halo and its label below it.
    const QRectF place(live - QPointF(60, 40), QSizeF(120, 90));
    EXPECT_EQ(pixelsApart(followed, onScreen(*window), place), 0);
    const QString ratio = QString::number(GetParam().ratio);
    uitest::saveScreenshot(followed, QStringLiteral("window"), QStringLiteral("move-freely-followed-dark-dpr") + ratio);

    // The same in the light appearance, repainted whole.
    uitest::useScheme(window.get(), ColorScheme::light);
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_EQ(pixelsOffFromFullRender(*window), 0);
    uitest::saveScreenshot(onScreen(*window), QStringLiteral("window"),
                           QStringLiteral("move-freely-followed-light-dpr") + ratio);
}

INSTANTIATE_TEST_SUITE_P(Ratios, WholeWindowRepaint,
                         ::testing::Values(RatioCase{"One", 1.0}, RatioCase{"OneAndAHalf", 1.5}, RatioCase{"Two", 2.0}),
                         [](const ::testing::TestParamInfo<RatioCase>& info) { return info.param.name; });

} // namespace
