// The window's first frame is the window at rest: what the model holds when the window opens (the chosen section
// in the sidebar, the chosen duration, the phone's banner) is painted as it stands from the first frame on, with no
// animation towards it and no second layout pass after it. So is the frame after the phone becomes ready.
#include "app/gui/kit/motion.h"
#include "app/gui/map/map_view.h"
#include "app/gui/shell/main_window.h"
#include "app/gui/shell/update_controller.h"
#include "app/gui/shell/window_content.h"

#include "core_harness.h"
#include "support/shell_harness.h"
#include "tests/support/event_drain.h"

#include <QApplication>
#include <QEvent>
#include <QMap>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace quillo;
using namespace coretest;
using namespace shelltest;

namespace {

// Where every widget of the window stands, by its path of object names.
QMap<QString, QRect> geometries(QWidget& window)
{
    QMap<QString, QRect> out;
    const QList<QWidget*> widgets = window.findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        if (!widget->isVisible()) {
            continue;
        }
        QString path;
        for (QWidget* at = widget; at && at != &window; at = at->parentWidget()) {
            path.prepend(QLatin1Char('/') + at->objectName() + QLatin1Char(':') +
                         QString::number(at->parentWidget() ? at->parentWidget()->children().indexOf(at) : 0));
        }
        out.insert(path, QRect(widget->mapTo(&window, QPoint()), widget->size()));
    }
    return out;
}

QStringList runningTweens(QWidget& window)
{
    QStringList out;
    const QList<Tween*> tweens = window.findChildren<Tween*>();
    for (const Tween* tween : tweens) {
        if (tween->running()) {
            out << tween->parent()->objectName();
        }
    }
    return out;
}

// What the window looked like as the first paint of one of its widgets began.
struct FirstFrame {
    bool painted = false;
    QMap<QString, QRect> geometries;
    QStringList runningTweens;
};

class FirstPaintWatch final : public QObject {
public:
    FirstPaintWatch(QWidget& window, FirstFrame& frame)
        : m_window(window)
        , m_frame(frame)
    {
        // A frame that repaints part of the window may paint none of the window's own pixels.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_frame.painted && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == &m_window) {
            m_frame.painted = true;
            m_frame.geometries = geometries(m_window);
            m_frame.runningTweens = runningTweens(m_window);
        }
        return false;
    }

private:
    QWidget& m_window;
    FirstFrame& m_frame;
};

void expectLaidOutAsSettled(const FirstFrame& frame, QWidget& window)
{
    const QMap<QString, QRect> settled = geometries(window);
    ASSERT_FALSE(settled.isEmpty());
    for (auto it = settled.cbegin(); it != settled.cend(); ++it) {
        const QRect was = frame.geometries.value(it.key());
        EXPECT_EQ(was, it.value()) << it.key().toStdString() << ": " << was.x() << "," << was.y() << " " << was.width()
                                   << "x" << was.height() << " in the frame, " << it.value().x() << ","
                                   << it.value().y() << " " << it.value().width() << "x" << it.value().height()
                                   << " after";
    }
}

class WindowFirstFrame : public ::testing::Test {
protected:
    void SetUp() override { MotionSwitch::setAnimationsEnabled(true); }

    void TearDown() override
    {
        if (window) {
            window->allowClose();
        }
    }

    // Opens the window on the model as it stands and keeps what its first paint found.
    void open()
    {
        window =
            std::make_unique<MainWindow>(*harness.model, updater, WindowContent::standard(offlineMapServices()), [] {});
        window->resize(1220, 780);
        FirstPaintWatch watch(*window, first);
        window->show();
        ASSERT_TRUE(testsupport::drainUntilIdle());
        ASSERT_TRUE(first.painted);
        // The map asks for its tiles once it has been painted, and nothing answers: it shows its offline notice
        // before the test goes on, so that no frame of the test's is the notice's.
        auto* map = window->findChild<MapView*>();
        ASSERT_NE(map, nullptr);
        ASSERT_TRUE(coretest::settle([&] { return map->isOffline(); }));
        ASSERT_TRUE(testsupport::drainUntilIdle());
    }

    // No phone yet, and a place chosen: the column shows the banner, the place and the hint over its action.
    void openWithAPlaceChosen()
    {
        harness.build();
        harness.model->placeChoice().select(harness.place(QStringLiteral("Eiffel Tower"), 48.8584, 2.2945), false);
        open();
    }

    // No device poll during a test: a poll of the scripted engines, which list no phone, would take back the
    // phone a test shows.
    static AppModelTiming withoutPolls()
    {
        AppModelTiming timing = fastTiming();
        timing.pollInterval = std::chrono::hours(1);
        return timing;
    }

    CoreHarness harness{[](Store& store) { store.onboardingDone = true; }, withoutPolls()};
    UpdaterController updater{[](const QUrl&) { return true; }};
    std::unique_ptr<MainWindow> window;
    FirstFrame first;
};

// No phone yet: the column's banner says the app is connecting, above the chosen place and the chosen duration.
TEST_F(WindowFirstFrame, ShowsTheChosenStatesWithoutAnimatingToThem)
{
    ASSERT_NO_FATAL_FAILURE(openWithAPlaceChosen());
    EXPECT_TRUE(first.runningTweens.isEmpty()) << first.runningTweens.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(runningTweens(*window).isEmpty());
}

TEST_F(WindowFirstFrame, LaysTheWindowOutAsItStaysAfterwards)
{
    ASSERT_NO_FATAL_FAILURE(openWithAPlaceChosen());
    auto* title = window->findChild<QWidget*>(QStringLiteral("calloutTitle"));
    ASSERT_TRUE(title && title->isVisible()) << "the banner is shown while no phone is ready";
    EXPECT_EQ(title->height(), title->heightForWidth(title->width()));
    expectLaidOutAsSettled(first, *window);
}

// The phone becomes ready: the banner and the hint over the blocked action leave the column, and the next frame
// already shows the column without them.
TEST_F(WindowFirstFrame, LaysTheColumnOutForAReadyPhoneInTheFrameAfterIt)
{
    ASSERT_NO_FATAL_FAILURE(openWithAPlaceChosen());
    auto* hint = window->findChild<QWidget*>(QStringLiteral("actionBlockedHint"));
    ASSERT_TRUE(hint && hint->isVisible()) << "the hint is shown while no phone is ready";
    FirstFrame next;
    FirstPaintWatch watch(*window, next);
    harness.showReadyPhone();
    ASSERT_TRUE(testsupport::drainUntilIdle());
    ASSERT_TRUE(next.painted);
    EXPECT_FALSE(hint->isVisible());
    expectLaidOutAsSettled(next, *window);
}

} // namespace
