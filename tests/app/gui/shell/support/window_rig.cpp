/*
 * Builds the full main window over the fake engines. The store has the guide done plus the test's
 * own changes, the engine lists one iPhone, and map search returns one fixed place. The
 * constructor waits until the window is active, the poll reports the phone ready and the event
 * queue is empty. Each input helper sends its keys or click and then drains the queue again, so
 * the test's next assertion sees the result.
 */
#include "window_rig.h"

#include "app/gui/shell/window_content.h"

#include "support/shell_harness.h"
#include "tests/support/event_drain.h"
#include "ui_test_support.h"

#include <QApplication>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

namespace shelltest {

using namespace quillo;

WindowRig::WindowRig(ColorScheme scheme, const std::function<void(Store&)>& prepare)
    : CoreHarness([&prepare](Store& store) {
        // The guide is marked done first, so a prepare function that changes it has the last word.
        store.onboardingDone = true;
        if (prepare) {
            prepare(store);
        }
    })
    , updater([](const QUrl&) { return true; })
{
    build();
    engine->devices = {coretest::iPhone(QStringLiteral("UDID-1"))};
    MapWorkspaceServices services = offlineMapServices();
    // The search ignores both the text and the region, and returns one place with a fresh id on
    // each call.
    services.search = [](QString, MapRegion) -> QCoro::Task<QList<Place>> {
        co_return QList<Place>{Place{QUuid::createUuid(), QStringLiteral("Eiffel Tower"),
                                     QStringLiteral("Paris, France"), 48.8584, 2.2945}};
    };
    window = std::make_unique<MainWindow>(*model, updater, WindowContent::standard(services, updater), [] {});
    window->resize(1220, 780);
    uitest::useScheme(window.get(), scheme);
    window->show();
    // The window is made active so the key clicks sent to its handle reach its shortcuts and its
    // focused control.
    QApplication::setActiveWindow(window.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The phone is listed only after build, so the model's own poll has to find it before the
    // tests begin.
    EXPECT_TRUE(coretest::settle([&] { return model->devicePoll().phase() == DevicePhase::ready(); }));
    EXPECT_TRUE(testsupport::drainUntilIdle());
}

WindowRig::~WindowRig()
{
    window->allowClose();
}

void WindowRig::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(window->windowHandle(), key, modifiers);
    EXPECT_TRUE(testsupport::drainUntilIdle());
}

void WindowRig::type(const QString& letters)
{
    for (const QChar letter : letters) {
        // Each letter becomes one key click through its Latin-1 char.
        QTest::keyClick(window->windowHandle(), letter.toLatin1());
    }
    EXPECT_TRUE(testsupport::drainUntilIdle());
}

void WindowRig::click(QWidget* control)
{
    // An ASSERT failure returns from click at once, so no click is sent to a missing or hidden
    // control.
    ASSERT_TRUE(control && control->isVisible());
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
    EXPECT_TRUE(testsupport::drainUntilIdle());
}

void WindowRig::unplugPhone()
{
    engine->devices = {};
    // With an empty device list, the wait ends once the model's own poll reports that no device is
    // there.
    EXPECT_TRUE(coretest::settle([&] { return model->devicePoll().phase() == DevicePhase::noDevice(); }));
    EXPECT_TRUE(testsupport::drainUntilIdle());
}

} // namespace shelltest
