// The main window as a keyboard user meets it: Tab goes round every stop, each one shows the kit's ring (it paints
// differently than without the focus, in the ring's tone) and says what it is (a non-empty accessible name). Over a
// sheet or the first-run guide the round stays within it; and where only the mouse was used, no control shows a ring.
#include "app/core/model/case_names.h"
#include "app/gui/kit/sheet_host.h"
#include "app/gui/shell/app_menus.h"
#include "app/gui/shell/main_window.h"
#include "app/gui/shell/root_view.h"
#include "app/gui/shell/update_controller.h"
#include "app/gui/shell/window_content.h"
#include "app/gui/workspace/map_workspace.h"
#include "app/gui/workspace/search_column.h"
#include "tests/app/core/appmodel/support/app_model_probe.h"

#include "core_harness.h"
#include "support/shell_harness.h"
#include "tests/support/event_drain.h"
#include "ui_test_support.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

using namespace quillo;
using namespace coretest;
using namespace shelltest;

namespace {

QString describe(const QWidget* widget)
{
    return QStringLiteral("%1#%2").arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName());
}

QString accessibleNameOf(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name).trimmed() : QString();
}

bool isTextEntry(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
}

// How a stop looks. A text entry's own pixels change with its caret, which is no ring: its look is what lies
// around its text in the box that frames it (a line edit's text margins show the frame's ring beneath them).
QImage lookOf(QWidget* stop)
{
    if (!isTextEntry(stop)) {
        return stop->grab().toImage();
    }
    QWidget* frame = stop->parentWidget();
    QImage image = frame->grab().toImage();
    QPainter painter(&image);
    QRect text(stop->mapTo(frame, QPoint()), stop->size());
    if (const auto* line = qobject_cast<const QLineEdit*>(stop)) {
        text = text.marginsRemoved(line->textMargins());
    }
    painter.fillRect(text, Qt::black);
    return image;
}

// A pixel in the ring's tone: the kit's ring is the info blue, which no other focus look of the window uses.
bool ringTone(QRgb pixel)
{
    return qBlue(pixel) - qRed(pixel) > 40;
}

// How the focus shows on a control: whether it looks different at all with it, and whether that difference is the
// kit's ring.
struct FocusLook {
    bool differs = false;
    bool ring = false;
};

// The focused widget as it looks now and once it lost the focus (the focus is given back afterwards, for no key).
FocusLook focusLookOf(QWidget* focused)
{
    testsupport::drainUntilIdle();
    const QImage focusedLook = lookOf(focused).convertToFormat(QImage::Format_ARGB32);
    focused->clearFocus();
    testsupport::drainUntilIdle();
    const QImage plainLook = lookOf(focused).convertToFormat(QImage::Format_ARGB32);
    focused->setFocus(Qt::OtherFocusReason);
    FocusLook look;
    look.differs = focusedLook != plainLook;
    for (int y = 0; look.differs && !look.ring && y < focusedLook.height(); ++y) {
        for (int x = 0; x < focusedLook.width(); ++x) {
            const QRgb pixel = focusedLook.pixel(x, y);
            if (pixel != plainLook.pixel(x, y) && ringTone(pixel)) {
                look.ring = true;
                break;
            }
        }
    }
    return look;
}

bool ringShown(QWidget* focused)
{
    return focusLookOf(focused).differs;
}

struct Stop {
    QWidget* widget = nullptr;
    FocusLook look;
    QString name;
    QImage focusedLook;
};

// Tabs from the window's first stop until the focus comes back to it, recording each stop as it looks with the
// keyboard focus and as it looks once that focus is gone.
QList<Stop> tabRound(QWidget& window)
{
    QList<Stop> stops;
    QWidget* first = nullptr;
    for (int press = 0; press < 80; ++press) {
        QWidget* focused = QApplication::focusWidget();
        if (focused == nullptr || focused == &window) {
            // The window opens with the focus on itself, on no control: Tab takes it to the first stop.
            QTest::keyClick(&window, Qt::Key_Tab);
            continue;
        }
        if (focused == first) {
            break;
        }
        if (first == nullptr) {
            // A stop that held the focus already (a field that took it as it opened): as Tab would bring it.
            first = focused;
            focused->clearFocus();
            focused->setFocus(Qt::TabFocusReason);
        }
        testsupport::drainUntilIdle();
        const QImage focusedLook = focused->grab().toImage();
        stops.append(Stop{focused, focusLookOf(focused), accessibleNameOf(focused), focusedLook});
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    return stops;
}

struct Findings {
    QStringList unseen;
    QStringList nameless;
    QStringList all;
};

Findings judge(const QList<Stop>& stops)
{
    Findings found;
    for (const Stop& stop : stops) {
        found.all << describe(stop.widget) + QStringLiteral(" '") + stop.name + QLatin1Char('\'');
        if (!stop.look.ring) {
            found.unseen << describe(stop.widget) + (stop.look.differs ? QStringLiteral(" (not the ring)") : QString());
        }
        if (stop.name.isEmpty()) {
            found.nameless << describe(stop.widget);
        }
    }
    return found;
}

// Every stop showed the ring and had a name.
void expectRingsAndNames(const Findings& found)
{
    EXPECT_TRUE(found.unseen.isEmpty()) << "no visible focus: " << found.unseen.join(QStringLiteral(", ")).toStdString()
                                        << "\nstops: " << found.all.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(found.nameless.isEmpty())
        << "no accessible name: " << found.nameless.join(QStringLiteral(", ")).toStdString();
}

// The stops among `names` that the round did not pass.
QStringList missed(const QList<Stop>& stops, const QStringList& names)
{
    QStringList missing = names;
    for (const Stop& stop : stops) {
        missing.removeAll(stop.widget->objectName());
    }
    return missing;
}

// The map search of the round's window finds two places for any text.
MapWorkspaceServices searchingMapServices()
{
    MapWorkspaceServices services = offlineMapServices();
    services.search = [](QString, MapRegion) -> QCoro::Task<QList<Place>> {
        co_return QList<Place>{
            Place{QUuid::createUuid(), QStringLiteral("Eiffel Tower"), QStringLiteral("Paris, France"), 48.8584,
                  2.2945},
            Place{QUuid::createUuid(), QStringLiteral("Trocadéro"), QStringLiteral("Paris, France"), 48.8620, 2.2876}};
    };
    return services;
}

// A window over a model with a chosen place, a favorite, a saved route and a history entry, so every screen shows
// its controls.
struct RoundRig {
    // `prepare` brings up, in the open window, controls the screen shows only in some state.
    explicit RoundRig(AppSection section, bool collapsed = false, const std::function<void(RoundRig&)>& prepare = {})
        : harness([this](Store& store) {
            store.onboardingDone = true;
            store.favorites = {tower};
            store.remember(tower);
            store.saveRoute(SavedRoute{QUuid::createUuid(),
                                       QStringLiteral("Morning walk"),
                                       {tower, tower},
                                       QDateTime(QDate(2026, 2, 1), QTime(8, 0), Qt::UTC)});
        })
        , updater([](const QUrl&) { return true; })
    {
        harness.build();
        harness.model->placeChoice().setMapRegion({48.8584, 2.2945, 0.05, 0.05});
        harness.model->placeChoice().select(tower, false);
        harness.model->placeChoice().setSection(section);
        AppModelProbe::setSidebarCollapsed(*harness.model, collapsed);
        window = std::make_unique<MainWindow>(*harness.model, updater,
                                              WindowContent::standard(searchingMapServices(), updater), [] {});
        window->resize(1220, 780);
        window->show();
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        EXPECT_TRUE(testsupport::drainUntilIdle());
        if (prepare) {
            prepare(*this);
        }
    }
    ~RoundRig()
    {
        // A listing held for the test ends while its model is still there.
        if (harness.engine->listGate) {
            harness.engine->listGate->open();
            testsupport::drainUntilIdle();
        }
        window->allowClose();
    }

    template <typename T = QWidget>
    T* named(const char* name) const
    {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    MapWorkspace& pane() const { return *qobject_cast<MapWorkspace*>(window->rootView().mapPane()); }

    const Place tower{QUuid::createUuid(), QStringLiteral("Tower"), QStringLiteral("Paris"), 48.8584, 2.2945};
    CoreHarness harness;
    UpdaterController updater;
    std::unique_ptr<MainWindow> window;
};

// Controls that only some states show, brought up in the open window.
void chooseCustomLength(RoundRig& rig)
{
    rig.harness.model->preferences().chooseSessionLength(SessionLength::custom);
    ASSERT_TRUE(testsupport::drainUntilIdle());
}

void showSearchResults(RoundRig& rig)
{
    rig.pane().search().setQuery(QStringLiteral("Eiffel"));
    ASSERT_TRUE(settle([&] { return rig.pane().searchColumn()->rows().size() == 2; }));
}

// Two iPhones on USB: the phone card offers to switch between them.
void plugInTwoPhones(RoundRig& rig)
{
    rig.harness.engine->devices = {iPhone(QStringLiteral("UDID-1")), iPhone(QStringLiteral("UDID-2"))};
    QWidget* switcher = rig.named("deviceSwitchButton");
    ASSERT_TRUE(settle([&] { return switcher->isVisible(); }));
}

// The saved routes, filtered by a typed text: the filter's clear button shows, and each route's buttons.
void filterSavedRoutes(RoundRig& rig)
{
    rig.named<QAbstractButton>("favoritesRoutesTab")->click();
    rig.named<QLineEdit>("libraryFilterEdit")->setText(QStringLiteral("walk"));
    ASSERT_TRUE(testsupport::drainUntilIdle());
}

// The coordinate popover, opened on the chosen place's exact-coordinates button (the focus goes into its field).
void openCoordinateJump(RoundRig& rig)
{
    rig.named<QAbstractButton>("enterExactCoordinatesButton")->click();
    ASSERT_TRUE(testsupport::drainUntilIdle());
}

struct Screen {
    const char* what;
    AppSection section;
    // Brings up the controls the screen shows only in some state.
    std::function<void(RoundRig&)> prepare = {};
    // Stops the round must pass.
    QStringList visits = {};
};

class KeyboardRound : public ::testing::TestWithParam<Screen> {};

TEST_P(KeyboardRound, EveryStopShowsItsFocusAndHasAName)
{
    const Screen& screen = GetParam();
    RoundRig rig(screen.section, false, screen.prepare);
    const QList<Stop> stops = tabRound(*rig.window);
    ASSERT_GE(stops.size(), 10);
    const Findings found = judge(stops);
    for (const Stop& stop : stops) {
        // What a keyboard user sees on the stops that showed nothing before.
        static const QStringList shown = {QStringLiteral("sidebarRow_route"), QStringLiteral("sidebarCollapseButton"),
                                          QStringLiteral("zoomInButton"), QStringLiteral("mapStyleHybrid")};
        if (QLatin1StringView(screen.what) == QLatin1StringView("change") &&
            shown.contains(stop.widget->objectName())) {
            quillo::uitest::saveScreenshot(stop.focusedLook, QStringLiteral("keyboard"),
                                           QStringLiteral("focused-") + stop.widget->objectName());
        }
    }
    EXPECT_TRUE(missed(stops, screen.visits).isEmpty())
        << "not passed: " << missed(stops, screen.visits).join(QStringLiteral(", ")).toStdString()
        << "\nstops: " << found.all.join(QStringLiteral(", ")).toStdString();
    expectRingsAndNames(found);
}

INSTANTIATE_TEST_SUITE_P(
    EveryScreen, KeyboardRound,
    ::testing::Values(Screen{"change", AppSection::change}, Screen{"route", AppSection::route},
                      Screen{"joystick", AppSection::joystick}, Screen{"favorites", AppSection::favorites},
                      Screen{"history", AppSection::history},
                      Screen{"settings",
                             AppSection::settings,
                             {},
                             {QStringLiteral("softwareUpdatesRow"), QStringLiteral("troubleshootingRow")}},
                      Screen{"customLength",
                             AppSection::change,
                             chooseCustomLength,
                             {QStringLiteral("stepperMinus"), QStringLiteral("stepperPlus")}},
                      Screen{
                          "searchResults", AppSection::change, showSearchResults, {QStringLiteral("searchResultRow")}},
                      Screen{"twoPhones", AppSection::change, plugInTwoPhones, {QStringLiteral("deviceSwitchButton")}},
                      Screen{"savedRoutesFiltered",
                             AppSection::favorites,
                             filterSavedRoutes,
                             {QStringLiteral("savedRouteExport"), QStringLiteral("savedRouteRemove"),
                              QStringLiteral("libraryFilterEdit"), QStringLiteral("libraryFilterClear")}},
                      Screen{"coordinateJump",
                             AppSection::change,
                             openCoordinateJump,
                             {QStringLiteral("coordinateField"), QStringLiteral("coordinateJumpButton")}}),
    [](const auto& info) { return std::string(info.param.what); });

// The collapsed sidebar's stops: its rows, the expand button and the phone tile.
TEST(KeyboardRoundCollapsed, EveryStopShowsItsFocusAndHasAName)
{
    RoundRig rig(AppSection::change, true);
    const QList<Stop> stops = tabRound(*rig.window);
    const Findings found = judge(stops);
    EXPECT_TRUE(std::any_of(stops.begin(), stops.end(), [](const Stop& stop) {
        return stop.widget->objectName() == QStringLiteral("deviceCollapsedTile");
    })) << found.all.join(QStringLiteral(", ")).toStdString();
    expectRingsAndNames(found);
}

// What covers the window: one of the three sheets, or the guide at one of its steps.
struct Cover {
    const char* what;
    std::function<void(AppModel&)> open;
};

Cover guideAt(const char* what, OnboardingStep step)
{
    return Cover{what, [step](AppModel& model) {
                     model.phoneSetup().setOnboardingStep(step);
                     model.phoneSetup().setShowOnboarding(true);
                 }};
}

class KeyboardRoundOver : public ::testing::TestWithParam<Cover> {};

// Every stop of a sheet or of the guide shows the ring when Tab reaches it and has a name; the round goes from the
// last stop back to the first within the cover, and nothing that merely holds the focus is a stop.
TEST_P(KeyboardRoundOver, EveryStopShowsItsFocusAndHasAName)
{
    RoundRig rig(AppSection::change);
    // A failure to show in Troubleshooting's diagnostic box.
    AppModelProbe::setTechnical(*rig.harness.model, QStringLiteral("Developer Mode query failed"));
    GetParam().open(*rig.harness.model);
    ASSERT_TRUE(testsupport::drainUntilIdle());
    RootView& root = rig.window->rootView();
    QWidget* cover = root.sheet() ? static_cast<QWidget*>(root.sheetHost()) : root.onboarding();
    ASSERT_NE(cover, nullptr);
    ASSERT_TRUE(cover->isVisible());

    const QList<Stop> stops = tabRound(*rig.window);
    ASSERT_GE(stops.size(), 2);
    const Findings found = judge(stops);
    QStringList outside;
    for (const Stop& stop : stops) {
        if (!cover->isAncestorOf(stop.widget)) {
            outside << describe(stop.widget);
        }
    }
    EXPECT_TRUE(outside.isEmpty()) << "stops beneath the cover: " << outside.join(QStringLiteral(", ")).toStdString();
    expectRingsAndNames(found);
}

INSTANTIATE_TEST_SUITE_P(
    EveryCover, KeyboardRoundOver,
    ::testing::Values(Cover{"about", [](AppModel& model) { model.setShowAboutSheet(true); }},
                      Cover{"troubleshooting", [](AppModel& model) { model.setShowTroubleshootingSheet(true); }},
                      Cover{"androidTools", [](AppModel& model) { model.setShowAndroidSetupSheet(true); }},
                      guideAt("guideWelcome", OnboardingStep::welcome),
                      guideAt("guideConnect", OnboardingStep::connect), guideAt("guideTrust", OnboardingStep::trust),
                      guideAt("guideDeveloper", OnboardingStep::developer),
                      guideAt("guideReady", OnboardingStep::ready)),
    [](const auto& info) { return std::string(info.param.what); });

// Whatever control holds the focus now shows no ring (the window itself, holding it for no control, draws none).
void expectNoRingOnTheFocus()
{
    if (QWidget* focused = QApplication::focusWidget(); focused && !focused->isWindow()) {
        EXPECT_FALSE(ringShown(focused)) << describe(focused).toStdString();
    }
}

void clickNamed(QWidget* within, const char* name)
{
    auto* control = within->findChild<QWidget*>(QString::fromLatin1(name));
    ASSERT_NE(control, nullptr) << name;
    ASSERT_TRUE(control->isVisible()) << name;
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
    ASSERT_TRUE(testsupport::drainUntilIdle());
}

// The guide opened from the menu and left with a click on "Skip setup": the focus moves on as the guide goes.
void skipTheGuide(RoundRig& rig)
{
    rig.window->menus().action(QStringLiteral("setupGuideAction"))->trigger();
    ASSERT_TRUE(testsupport::drainUntilIdle());
    QWidget* guide = rig.window->rootView().onboarding();
    ASSERT_NE(guide, nullptr);
    ASSERT_TRUE(guide->isVisible());
    clickNamed(guide, "skipSetupButton");
    ASSERT_FALSE(guide->isVisible());
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_FALSE(guide->isAncestorOf(focused));
}

// "Get Started" with no phone: the guide moves to its connect step, whose "Continue" is disabled under the pointer.
// The focus the click gave the button moves on; later clicks keep the window without a ring.
void getStartedWithoutAPhone(RoundRig& rig)
{
    rig.window->menus().action(QStringLiteral("setupGuideAction"))->trigger();
    ASSERT_TRUE(testsupport::drainUntilIdle());
    QWidget* guide = rig.window->rootView().onboarding();
    ASSERT_NE(guide, nullptr);
    clickNamed(guide, "primaryButton");
    ASSERT_EQ(rig.harness.model->phoneSetup().onboardingStep(), OnboardingStep::connect);
    ASSERT_FALSE(guide->findChild<QWidget*>(QStringLiteral("primaryButton"))->isEnabled());
    expectNoRingOnTheFocus();
    clickNamed(guide, "stepChip.0");
    clickNamed(guide, "primaryButton");
    ASSERT_EQ(rig.harness.model->phoneSetup().onboardingStep(), OnboardingStep::connect);
}

// "Download and install" in the Android tools sheet: the button is disabled while the tools install.
void installTheAndroidTools(RoundRig& rig)
{
    rig.harness.installer->gate = std::make_shared<Gate>();
    rig.harness.model->setShowAndroidSetupSheet(true);
    ASSERT_TRUE(testsupport::drainUntilIdle());
    QWidget* sheet = rig.window->rootView().sheet();
    ASSERT_NE(sheet, nullptr);
    clickNamed(sheet, "installButton");
    ASSERT_TRUE(rig.harness.model->androidToolsSetup().androidToolsInstalling());
    expectNoRingOnTheFocus();
    // Installed, the button goes.
    rig.harness.installer->gate->open();
    ASSERT_TRUE(settle([&] { return !rig.harness.model->androidToolsSetup().androidToolsInstalling(); }));
}

// A route of two stops, the Louvre and the Opéra.
void setTwoStops(RoundRig& rig)
{
    AppModelProbe::setRouteStops(
        *rig.harness.model,
        {Place{QUuid::createUuid(), QStringLiteral("Louvre"), QStringLiteral("Paris"), 48.8606, 2.3376},
         Place{QUuid::createUuid(), QStringLiteral("Opéra"), QStringLiteral("Paris"), 48.8719, 2.3316}});
}

// "×" on the second of two route stops: the row goes, and the first row's "Move down" with it.
void removeTheSecondStop(RoundRig& rig)
{
    setTwoStops(rig);
    rig.harness.model->placeChoice().setSection(AppSection::route);
    ASSERT_TRUE(testsupport::drainUntilIdle());
    const QList<QWidget*> rows = rig.window->findChildren<QWidget*>(QStringLiteral("stopRow"));
    ASSERT_EQ(rows.size(), 2);
    clickNamed(rows[1], "removeStopButton");
    ASSERT_EQ(rig.harness.model->routeEditor().routeStops().size(), 1);
}

struct MouseSequence {
    const char* what;
    std::function<void(RoundRig&)> run;
};

class KeyboardRoundMouseOnly : public ::testing::TestWithParam<MouseSequence> {};

// The mouse alone, through a sequence in which the focused control goes or is disabled under the pointer: Qt hands
// the focus on, but no key was pressed, so no control shows the keyboard's ring.
TEST_P(KeyboardRoundMouseOnly, NoRingShowsAfterTheSequence)
{
    // A control's look is taken with and without the focus, a moment apart: nothing may be on its way meanwhile (the
    // guide's chips restyle along a step change, and the focus that leaves a disabled button may land on one).
    uitest::AnimationsOff still;
    RoundRig rig(AppSection::change);
    GetParam().run(rig);
    ASSERT_TRUE(testsupport::drainUntilIdle());
    expectNoRingOnTheFocus();
}

INSTANTIATE_TEST_SUITE_P(Sequences, KeyboardRoundMouseOnly,
                         ::testing::Values(MouseSequence{"guideSkipped", skipTheGuide},
                                           MouseSequence{"guideGetStartedWithoutAPhone", getStartedWithoutAPhone},
                                           MouseSequence{"androidToolsInstall", installTheAndroidTools},
                                           MouseSequence{"routeStopRemoved", removeTheSecondStop}),
                         [](const auto& info) { return std::string(info.param.what); });

// Where a stop stands in the inspector as it is read: the scrolling cards from the top, then the action bar under
// them; within each, from the top and, side by side, from the left.
struct ReadingPlace {
    int part = 0; // 0: the cards, 1: the action bar
    QRect rect;
};

ReadingPlace readingPlaceOf(QWidget* stop, QWidget* inspector)
{
    auto* scroll = inspector->findChild<QScrollArea*>(QStringLiteral("inspectorScroll"));
    QWidget* cards = scroll->widget();
    QWidget* bar = inspector->findChild<QWidget*>(QStringLiteral("actionBar"));
    QWidget* part = cards->isAncestorOf(stop) ? cards : bar;
    return ReadingPlace{part == cards ? 0 : 1, QRect(stop->mapTo(part, QPoint()), stop->size())};
}

// Whether `later` stands before `earlier` as the column is read.
bool standsBefore(const ReadingPlace& later, const ReadingPlace& earlier)
{
    if (later.part != earlier.part) {
        return later.part < earlier.part;
    }
    const bool sideBySide = later.rect.top() <= earlier.rect.bottom() && earlier.rect.top() <= later.rect.bottom();
    return sideBySide ? later.rect.right() < earlier.rect.left() : later.rect.bottom() < earlier.rect.top();
}

// The phone needs unlocking: the attention banner at the top of the inspector offers "Retry Connection".
void needUnlocking(RoundRig& rig)
{
    // The phone poll waits at its listing, so the phase set here stays.
    rig.harness.engine->listGate = std::make_shared<Gate>();
    AppModelProbe::setPhase(*rig.harness.model, DevicePhase::needsUnlock());
    ASSERT_TRUE(testsupport::drainUntilIdle());
    QWidget* retry = rig.named("attentionRetryButton");
    ASSERT_TRUE(retry && retry->isVisible());
}

void needUnlockingWithTwoStops(RoundRig& rig)
{
    setTwoStops(rig);
    needUnlocking(rig);
}

// The same, with the two stops swapped once their rows were made: the rows keep their widgets and change places.
void needUnlockingWithTwoStopsSwapped(RoundRig& rig)
{
    needUnlockingWithTwoStops(rig);
    rig.harness.model->routeEditor().moveStop(1, -1);
    ASSERT_TRUE(testsupport::drainUntilIdle());
    ASSERT_EQ(rig.harness.model->routeEditor().routeStops().first().title, QStringLiteral("Opéra"));
}

class KeyboardRoundInspector : public ::testing::TestWithParam<Screen> {};

// Tab goes through the inspector as it is read, top to bottom: the banner's "Retry Connection" at the top comes
// before the session length, the stop rows (which come and go with the route) keep their place in the column.
TEST_P(KeyboardRoundInspector, TabFollowsTheReadingOrder)
{
    const Screen& screen = GetParam();
    RoundRig rig(screen.section, false, screen.prepare);
    QWidget* inspector = rig.window->rootView().inspector();
    QList<QWidget*> visited;
    for (const Stop& stop : tabRound(*rig.window)) {
        if (inspector->isAncestorOf(stop.widget)) {
            visited.append(stop.widget);
        }
    }
    ASSERT_GE(visited.size(), 3);
    QStringList order;
    QStringList outOfOrder;
    for (qsizetype i = 0; i < visited.size(); ++i) {
        order << describe(visited[i]);
        if (i > 0 && standsBefore(readingPlaceOf(visited[i], inspector), readingPlaceOf(visited[i - 1], inspector))) {
            outOfOrder << describe(visited[i - 1]) + QStringLiteral(" then ") + describe(visited[i]);
        }
    }
    for (const QString& name : screen.visits) {
        EXPECT_TRUE(std::any_of(visited.begin(), visited.end(),
                                [&name](const QWidget* widget) { return widget->objectName() == name; }))
            << "not passed: " << name.toStdString();
    }
    EXPECT_TRUE(outOfOrder.isEmpty()) << "out of reading order: " << outOfOrder.join(QStringLiteral(", ")).toStdString()
                                      << "\norder: " << order.join(QStringLiteral(", ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    EveryInspector, KeyboardRoundInspector,
    ::testing::Values(Screen{"change", AppSection::change, needUnlocking, {QStringLiteral("attentionRetryButton")}},
                      Screen{"route",
                             AppSection::route,
                             needUnlockingWithTwoStops,
                             {QStringLiteral("attentionRetryButton"), QStringLiteral("removeStopButton")}},
                      Screen{"routeSwapped",
                             AppSection::route,
                             needUnlockingWithTwoStopsSwapped,
                             {QStringLiteral("attentionRetryButton"), QStringLiteral("removeStopButton")}},
                      Screen{"joystick", AppSection::joystick, needUnlocking, {QStringLiteral("attentionRetryButton")}},
                      Screen{"changeNoPhone", AppSection::change}),
    [](const auto& info) { return std::string(info.param.what); });

// A control the mouse uses, on a screen in a state that shows it.
struct Clicked {
    const char* what;
    AppSection section;
    std::function<void(RoundRig&)> prepare;
    const char* control;
    bool collapsed = false;
};

// The window on the screen and in the state that show the clicked control.
class ClickedControl : public ::testing::TestWithParam<Clicked> {
protected:
    void SetUp() override
    {
        const Clicked& clicked = GetParam();
        rig = std::make_unique<RoundRig>(clicked.section, clicked.collapsed, clicked.prepare);
        control = rig->named(clicked.control);
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(control->isVisible());
    }

    std::unique_ptr<RoundRig> rig;
    QWidget* control = nullptr;
};

// A control the mouse presses. The focus a click gives it (where it takes one), or one that comes to it for no key
// (handed on as a view goes, back from a sheet or a popup, back to the window), shows no ring; Tab's does.
class KeyboardRoundByMouse : public ClickedControl {};

TEST_P(KeyboardRoundByMouse, NoRingUnlessTheKeyboardBroughtTheFocus)
{
    // Pressed, and released off the control: the focus a click gives, without the control's action.
    QTest::mousePress(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
    QTest::mouseRelease(control, Qt::LeftButton, Qt::NoModifier, QPoint(-4, -4));
    ASSERT_TRUE(testsupport::drainUntilIdle());
    ASSERT_TRUE(control->isVisible());
    expectNoRingOnTheFocus();
    for (const Qt::FocusReason reason :
         {Qt::MouseFocusReason, Qt::OtherFocusReason, Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
        control->clearFocus();
        control->setFocus(reason);
        ASSERT_TRUE(control->hasFocus());
        EXPECT_FALSE(ringShown(control)) << "focus reason " << reason;
    }
    control->clearFocus();
    control->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(focusLookOf(control).ring);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, KeyboardRoundByMouse,
    ::testing::Values(Clicked{"stepperMinus", AppSection::change, chooseCustomLength, "stepperMinus"},
                      Clicked{"stepperPlus", AppSection::change, chooseCustomLength, "stepperPlus"},
                      Clicked{"searchResult", AppSection::change, showSearchResults, "searchResultRow"},
                      Clicked{"searchField", AppSection::change, {}, "searchField"},
                      Clicked{"switchDevice", AppSection::change, plugInTwoPhones, "deviceSwitchButton"},
                      Clicked{"linkRow", AppSection::settings, {}, "troubleshootingRow"},
                      Clicked{"squareIconButton", AppSection::favorites, filterSavedRoutes, "savedRouteExport"},
                      Clicked{"libraryFilter", AppSection::favorites, filterSavedRoutes, "libraryFilterEdit"},
                      Clicked{"libraryFilterClear", AppSection::favorites, filterSavedRoutes, "libraryFilterClear"},
                      Clicked{"coordinateField", AppSection::change, openCoordinateJump, "coordinateField"}),
    [](const auto& info) { return std::string(info.param.what); });

// A click on a control that goes away with it (a search result once chosen, the collapsed phone tile once the
// sidebar opens): the focus it took from the click moves on, but no key was pressed, so no control shows a ring.
class KeyboardRoundGoneByClick : public ClickedControl {};

TEST_P(KeyboardRoundGoneByClick, NoRingShowsAfterTheClick)
{
    const QPointer<QWidget> gone = control;
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
    ASSERT_TRUE(testsupport::drainUntilIdle());
    ASSERT_TRUE(gone.isNull() || !gone->isVisible());
    expectNoRingOnTheFocus();
}

INSTANTIATE_TEST_SUITE_P(
    Controls, KeyboardRoundGoneByClick,
    ::testing::Values(Clicked{"searchResult", AppSection::change, showSearchResults, "searchResultRow"},
                      Clicked{"collapsedPhoneTile", AppSection::change, {}, "deviceCollapsedTile", true}),
    [](const auto& info) { return std::string(info.param.what); });

} // namespace
