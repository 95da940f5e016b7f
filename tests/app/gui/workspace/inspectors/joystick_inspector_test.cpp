/*
 * Drives the Move Freely inspector against a ready harness. Each test sets model state through the
 * harness or AppModelProbe, builds the column with make(), then clicks, sends Alt+arrow keys or
 * reads named child widgets. The checks cover the model's session, joystick bearing, busy state
 * and stored preferences. shoot() saves light and dark screenshots of notable states, and an
 * Android fixture reruns the start path for that platform.
 */
#include "app/gui/workspace/inspectors/joystick_inspector.h"

#include "app/core/model/geo.h"
#include "app/gui/kit/display_components.h"
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/kit/toggle_switch.h"
#include "app/gui/workspace/inspectors/action_blocked_hint.h"
#include "app/gui/workspace/inspectors/inspector_tiles.h"
#include "app/gui/workspace/inspectors/speed_control_section.h"
#include "core_harness.h"
#include "ui_test_support.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

using quillo::style::operator""_px;

namespace quillo {
namespace {

// Shared fixture: animationsOff and harness are built before each test body and destroyed after
// it. The constructor's platform decides which kind of phone the harness is set up with.
class JoystickInspectorTest : public ::testing::Test {
protected:
    explicit JoystickInspectorTest(DevicePlatform platform = DevicePlatform::ios)
        : harness(platform)
    {}

    std::unique_ptr<JoystickInspector> make()
    {
        // The column is 320 wide, the inspector width the tests expect; the 1000 height leaves the
        // footer room.
        auto inspector = std::make_unique<JoystickInspector>(*harness.model);
        inspector->resize(320, 1000);
        inspector->show();
        inspector->activateWindow();
        // Showing and activating the window lets the Alt+arrow tests send keys to an active
        // window. EXPECT is used rather than ASSERT because a gtest ASSERT cannot appear in a
        // function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(inspector.get()));
        QCoreApplication::processEvents();
        return inspector;
    }

    template <typename T>
    static T* find(QWidget& root, const char* name)
    {
        return root.findChild<T*>(QString::fromLatin1(name));
    }

    // Precondition: the named child exists and is an ElidedLabel; find returns null otherwise.
    static QString text(QWidget& root, const char* name) { return find<ElidedLabel>(root, name)->text(); }

    // isVisibleTo the column, so the answer depends only on the column's own show and hide state
    // inside it.
    static bool shown(QWidget& root, const char* name) { return find<QWidget>(root, name)->isVisibleTo(&root); }

    // The whole column at a window's height, the footer at the bottom.
    void shoot(JoystickInspector& inspector, const QString& name)
    {
        inspector.setMinimumHeight(1040);
        for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            uitest::useScheme(&inspector, scheme);
            QCoreApplication::processEvents();
            inspector.refresh();
            uitest::saveScreenshot(
                &inspector, QStringLiteral("inspectors"),
                name + (scheme == ColorScheme::dark ? QStringLiteral("-dark") : QStringLiteral("-light")));
        }
    }

    // Starts a Move Freely session from the button and waits until it is live.
    void goLiveFromTheButton(JoystickInspector& inspector)
    {
        find<HoverableButton>(inspector, "startMovingButton")->click();
        // An ASSERT failing in a void helper returns from the helper only; the calling test
        // carries on, though the failure is recorded.
        ASSERT_TRUE(coretest::settle([&] { return harness.model->sessionRecord().session().has_value(); }));
        inspector.refresh();
    }

    void altArrow(JoystickInspector& inspector, Qt::Key key)
    {
        // Alt plus an arrow is the nudge shortcut. Events are processed before returning so the
        // model has seen the key before the caller checks.
        QTest::keyClick(&inspector, key, Qt::AltModifier);
        QCoreApplication::processEvents();
    }

    uitest::AnimationsOff animationsOff;
    coretest::ReadyHarness harness;
};

// The pace pills and the nudge tiles have no hover look: the pointer over them leaves their pixels as they are.
TEST_F(JoystickInspectorTest, PacePillsAndNudgeTilesDoNotChangeUnderThePointer)
{
    uitest::AnimationsOff still; // a hover look would show at once
    auto inspector = make();
    QList<QWidget*> tiles;
    for (PacePill* pill : inspector->findChildren<PacePill*>()) {
        tiles.append(pill);
    }
    for (NudgeButton* nudge : inspector->findChildren<NudgeButton*>()) {
        ASSERT_TRUE(nudge->isEnabled());
        tiles.append(nudge);
    }
    // At least six tiles between pace pills and nudges, so the loop cannot pass vacuously on an
    // empty list.
    ASSERT_GE(tiles.size(), 6);
    for (QWidget* tile : std::as_const(tiles)) {
        SCOPED_TRACE(tile->objectName().toStdString() + " " + tile->metaObject()->className());
        // Pixel-for-pixel comparison before and after hovering. Unhovering restores each tile
        // before the next one is checked.
        const QImage before = tile->grab().toImage();
        uitest::hover(tile);
        QCoreApplication::processEvents();
        EXPECT_EQ(tile->grab().toImage(), before);
        uitest::unhover(tile);
    }
}

TEST_F(JoystickInspectorTest, StartButtonStartsAtTheMapCentreWithoutAPlace)
{
    // No selected place: the position card is hidden, yet start stays enabled, and the session
    // then carries the default title "Selected location".
    AppModelProbe::setSelected(*harness.model, std::nullopt);
    auto inspector = make();
    EXPECT_EQ(inspector->width(), 320);
    EXPECT_FALSE(shown(*inspector, "positionCard"));
    EXPECT_TRUE(shown(*inspector, "durationSelector"));
    auto* start = find<HoverableButton>(*inspector, "startMovingButton");
    EXPECT_EQ(start->text(), QStringLiteral("Start moving here"));
    EXPECT_TRUE(start->isEnabled());
    shoot(*inspector, QStringLiteral("joystick-idle"));

    goLiveFromTheButton(*inspector);
    // Either hold or joystick motion is accepted once the session is live.
    EXPECT_TRUE(harness.model->sessionMotion().motion().is(MotionMode::Kind::hold) ||
                harness.model->sessionMotion().motion().is(MotionMode::Kind::joystick));
    EXPECT_EQ(harness.model->sessionRecord().session()->place.title, QStringLiteral("Selected location"));
    EXPECT_TRUE(shown(*inspector, "positionCard"));
    EXPECT_EQ(find<SectionEyebrow>(*inspector, "positionEyebrow")->shownText(), QStringLiteral("CURRENT POSITION"));
    EXPECT_EQ(text(*inspector, "positionTitle"), QStringLiteral("Selected location"));
    // Once live, the start button and duration selector give way to restore.
    EXPECT_FALSE(start->isVisibleTo(inspector.get()));
    EXPECT_FALSE(shown(*inspector, "durationSelector"));
    EXPECT_TRUE(shown(*inspector, "restoreButton"));
}

TEST_F(JoystickInspectorTest, SelectedPlaceIsTheStartingPoint)
{
    harness.model->placeChoice().select(harness.place(QStringLiteral("Shibuya Crossing"), 35.6595, 139.7004), false);
    auto inspector = make();
    // Before any session the eyebrow reads STARTING POINT, coordinates show five decimals and no
    // compass is shown.
    EXPECT_EQ(find<SectionEyebrow>(*inspector, "positionEyebrow")->shownText(), QStringLiteral("STARTING POINT"));
    EXPECT_EQ(text(*inspector, "positionTitle"), QStringLiteral("Shibuya Crossing"));
    EXPECT_EQ(text(*inspector, "positionCoordinates"), QStringLiteral("35.65950, 139.70040"));
    EXPECT_FALSE(shown(*inspector, "positionCompass"));
    EXPECT_TRUE(shown(*inspector, "durationSelector"));
    shoot(*inspector, QStringLiteral("joystick-selected"));
}

TEST_F(JoystickInspectorTest, NudgeButtonStartsMoveFreely)
{
    harness.model->placeChoice().select(harness.place(QStringLiteral("Shibuya Crossing"), 35.6595, 139.7004), false);
    auto inspector = make();
    // Clicking the east nudge with no session starts one and sets the bearing to π/2. Bearings run
    // clockwise from north: 0 north, π/2 east, π south.
    find<NudgeButton>(*inspector, "nudgeE")->click();
    ASSERT_TRUE(coretest::settle([&] { return harness.model->sessionRecord().session().has_value(); }));
    ASSERT_TRUE(harness.model->joystick().joystickBearing());
    EXPECT_NEAR(*harness.model->joystick().joystickBearing(), M_PI / 2, 1e-9);
}

TEST_F(JoystickInspectorTest, AltArrowsNudgeALiveSession)
{
    harness.model->placeChoice().select(harness.place(QStringLiteral("Shibuya Crossing"), 35.6595, 139.7004), false);
    auto inspector = make();
    goLiveFromTheButton(*inspector);
    // Waits for the start request to finish before nudging.
    ASSERT_TRUE(coretest::settle([&] { return harness.model->busy() == Busy::idle; }));

    const Place before = harness.model->sessionRecord().session()->place;
    // Alt+Up heads north: latitude must rise while longitude stays within 1e-9.
    altArrow(*inspector, Qt::Key_Up);
    ASSERT_TRUE(
        coretest::settle([&] { return harness.model->sessionRecord().session()->place.latitude > before.latitude; }));
    EXPECT_NEAR(harness.model->sessionRecord().session()->place.longitude, before.longitude, 1e-9);
    inspector->refresh();
    // Bearing 0 is north, so the compass must read compassLabel(0) and the coordinates must have
    // moved.
    EXPECT_EQ(text(*inspector, "positionCompass"), Geo::compassLabel(0));
    EXPECT_NE(text(*inspector, "positionCoordinates"), coordinateText(before.latitude, before.longitude));
    shoot(*inspector, QStringLiteral("joystick-live"));

    const Place north = harness.model->sessionRecord().session()->place;
    // Alt+Right turns the bearing to π/2, and longitude grows from the northern point.
    altArrow(*inspector, Qt::Key_Right);
    ASSERT_TRUE(
        coretest::settle([&] { return harness.model->sessionRecord().session()->place.longitude > north.longitude; }));
    EXPECT_NEAR(*harness.model->joystick().joystickBearing(), M_PI / 2, 1e-9);
}

TEST_F(JoystickInspectorTest, AltArrowWithoutASessionStartsOne)
{
    harness.model->placeChoice().select(harness.place(QStringLiteral("Shibuya Crossing"), 35.6595, 139.7004), false);
    auto inspector = make();
    // Alt+Down with no session starts one heading π, due south.
    altArrow(*inspector, Qt::Key_Down);
    ASSERT_TRUE(coretest::settle([&] { return harness.model->sessionRecord().session().has_value(); }));
    EXPECT_NEAR(*harness.model->joystick().joystickBearing(), M_PI, 1e-9);
}

TEST_F(JoystickInspectorTest, AltArrowsDoNothingOnceTheColumnIsHidden)
{
    auto inspector = make();
    auto other = std::make_unique<QWidget>();
    // Column hidden and another window active: the Alt+Up sent there must not reach the model,
    // leaving no bearing, no busy state and no session.
    inspector->hide();
    other->show();
    other->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(other.get()));
    QTest::keyClick(other.get(), Qt::Key_Up, Qt::AltModifier);
    QCoreApplication::processEvents();
    EXPECT_FALSE(harness.model->joystick().joystickBearing());
    EXPECT_EQ(harness.model->busy(), Busy::idle);
    EXPECT_FALSE(harness.model->sessionRecord().session());
}

// 16 between every two children of the column: the tiles' shadows fall into that spacing instead of adding to it.
TEST_F(JoystickInspectorTest, TileShadowsLeaveTheColumnSpacingAsItIs)
{
    auto inspector = make();
    QWidget& root = *inspector;
    const auto top = [&](QWidget* widget) { return widget->mapTo(&root, QPoint(0, 0)).y(); };
    const auto bottom = [&](QWidget* widget) { return widget->mapTo(&root, QPoint(0, widget->height())).y(); };
    QWidget* nudge = find<QWidget>(root, "nudgeN");
    QWidget* speed = find<QWidget>(root, "speedSection");
    QWidget* walk = find<QWidget>(root, "pacePill-walk");
    QWidget* switches = find<QWidget>(root, "switchCard");
    // The speed section's widget includes its shadow overhang, so adding overhang.top() gives the
    // tile's visible top. Exactly 16 must separate that from the nudge row's bottom.
    EXPECT_EQ(top(speed) + SpeedControlSection::shadowOverhang().top() - bottom(nudge), 16);
    EXPECT_EQ(top(switches) - bottom(walk), 16);
    // The shadows still show under the tiles, in that spacing.
    uitest::useScheme(inspector.get(), ColorScheme::light);
    QCoreApplication::processEvents();
    const QImage image = uitest::render(inspector.get());
    const int window = brandColor(BrandColor::windowBg, ColorScheme::light).lightness();
    for (QWidget* tile : {nudge, walk}) {
        // Two pixels below each tile's centre the shadow must be darker, by more than 2 in
        // lightness, than the light window background.
        const QPoint under = tile->mapTo(&root, QPoint(tile->width() / 2, tile->height() + 2));
        EXPECT_LT(uitest::probe(image, QPointF(under)).lightness(), window - 2) << tile->objectName().toStdString();
    }
}

TEST_F(JoystickInspectorTest, PhoneNotReadyDimsTheNudgesButTheSwitchesAndPacesWork)
{
    // No device and no phone: the nudges are disabled, yet follow, drift and pace still write to
    // the model.
    AppModelProbe::setPhase(*harness.model, DevicePhase::noDevice());
    AppModelProbe::setPhone(*harness.model, std::nullopt);
    auto inspector = make();
    EXPECT_FALSE(find<QWidget>(*inspector, "nudgeRow")->isEnabled());
    // Neither the Alt+Up key nor a click on the north nudge may set a bearing or start a session.
    altArrow(*inspector, Qt::Key_Up);
    find<NudgeButton>(*inspector, "nudgeN")->click();
    EXPECT_FALSE(harness.model->joystick().joystickBearing());
    EXPECT_FALSE(harness.model->sessionRecord().session());
    auto* start = find<HoverableButton>(*inspector, "startMovingButton");
    EXPECT_FALSE(start->isEnabled());
    // Both the widget and its drawn look are disabled, and the blocked-action hint carries a
    // message.
    EXPECT_FALSE(start->look().enabled);
    EXPECT_TRUE(inspector->findChild<ActionBlockedHint*>()->message().has_value());
    shoot(*inspector, QStringLiteral("joystick-no-phone"));

    find<ToggleSwitch>(*inspector, "followLivePinSwitch")->click();
    // Follow starts on, so this click turns it off.
    EXPECT_FALSE(harness.model->followLivePin());
    find<ToggleSwitch>(*inspector, "naturalDriftSwitch")->click();
    // Drift starts off, so this click turns it on.
    EXPECT_TRUE(harness.model->preferences().naturalDrift());
    find<PacePill>(*inspector, "pacePill-drive")->click();
    EXPECT_EQ(harness.model->routeEditor().pace(), TravelPace::drive);
}

TEST_F(JoystickInspectorTest, DriftIsKeptAndFollowIsNot)
{
    auto inspector = make();
    // Follow starts on in a fresh column.
    EXPECT_TRUE(find<ToggleSwitch>(*inspector, "followLivePinSwitch")->isChecked());
    find<ToggleSwitch>(*inspector, "naturalDriftSwitch")->click();
    find<ToggleSwitch>(*inspector, "followLivePinSwitch")->click();
    // After refresh both switches still show what was clicked: drift on, follow off.
    inspector->refresh();
    EXPECT_TRUE(find<ToggleSwitch>(*inspector, "naturalDriftSwitch")->isChecked());
    EXPECT_FALSE(find<ToggleSwitch>(*inspector, "followLivePinSwitch")->isChecked());
    // A fresh Store read from the harness folder sees drift on, so the setting was written to
    // disk.
    const Store reread(harness.folder.path());
    EXPECT_TRUE(reread.naturalDrift);

    find<ToggleSwitch>(*inspector, "naturalDriftSwitch")->click();
    EXPECT_FALSE(harness.model->preferences().naturalDrift());
    // Turning drift off is written through as well, both to preferences and to disk.
    EXPECT_FALSE(Store(harness.folder.path()).naturalDrift);
}

TEST_F(JoystickInspectorTest, StartingShowsProgressAndTakesNoClicks)
{
    AppModelProbe::setBusy(*harness.model, Busy::changing);
    auto inspector = make();
    auto* start = find<HoverableButton>(*inspector, "startMovingButton");
    EXPECT_FALSE(start->isEnabled());
    EXPECT_EQ(start->text(), QStringLiteral("Starting…"));
    EXPECT_TRUE(start->working());
    // The text keeps the disabled look's colour. The spinner is white on the dark appearance's fill, where that
    // colour reads dim, and keeps it on the light appearance's pale fill, where white would vanish.
    const ColorRef ink = lookOf(PrimaryButtonStyle{false, {.height = 42_px}}).foreground;
    // ink is the foreground of a disabled 42-pixel primary button. The starting button must use
    // exactly that colour.
    EXPECT_EQ(start->look().foreground, ink);
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        uitest::useScheme(inspector.get(), scheme);
        const QImage shot = uitest::render(inspector.get());
        const QRectF spinner = start->spinnerRect().translated(uitest::positionIn(start, inspector.get()));
        // A box 40 wide, starting 2 pixels right of the spinner and as tall as it, samples the
        // button text.
        const QRectF text = QRectF(spinner.right() + 2, spinner.top(), 40, spinner.height());
        EXPECT_TRUE(uitest::holdsColor(shot, text, ink.resolve(scheme), 24));
        if (scheme == ColorScheme::dark) {
            EXPECT_TRUE(uitest::holdsColor(shot, spinner, Qt::white, 12));
        } else {
            EXPECT_TRUE(uitest::holdsColor(shot, spinner, ink.resolve(scheme), 24));
            EXPECT_FALSE(uitest::holdsColor(shot, spinner, Qt::white, 4));
        }
        // The button and what lies round it, at each pixel ratio.
        const QRect around = QRect(start->mapTo(inspector.get(), QPoint()), start->size()).adjusted(-12, -12, 12, 12);
        for (const qreal ratio : {1.0, 1.5, 2.0}) {
            const QImage whole = uitest::render(inspector.get(), ratio);
            QImage button =
                whole.copy(QRectF(QPointF(around.topLeft()) * ratio, QSizeF(around.size()) * ratio).toAlignedRect());
            button.setDevicePixelRatio(ratio);
            // White inside the spinner area is expected on the dark scheme and nowhere else, at
            // every ratio.
            EXPECT_EQ(uitest::holdsColor(whole, spinner, Qt::white, scheme == ColorScheme::dark ? 12 : 4),
                      scheme == ColorScheme::dark)
                << ratio;
            uitest::saveScreenshot(
                button, QStringLiteral("inspectors"),
                QStringLiteral("joystick-starting-button-%1@%2x")
                    .arg(scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light"))
                    .arg(ratio));
        }
    }
    uitest::useScheme(inspector.get(), ColorScheme::light);
    shoot(*inspector, QStringLiteral("joystick-starting"));
}

TEST_F(JoystickInspectorTest, ChangeLocationHereAppearsForAnotherPlace)
{
    const Place live = harness.place(QStringLiteral("Tokyo Tower"), 35.6586, 139.7454);
    harness.goLive(live);
    // Selecting the live place itself leaves Change Location Here hidden; only a different
    // selection shows it.
    harness.model->placeChoice().select(live, false);
    auto inspector = make();
    EXPECT_FALSE(shown(*inspector, "changeLocationHereButton"));
    EXPECT_TRUE(shown(*inspector, "restoreButton"));

    const Place other = harness.place(QStringLiteral("Shibuya Crossing"), 35.6595, 139.7004);
    harness.model->placeChoice().select(other, false);
    inspector->refresh();
    auto* teleport = find<HoverableButton>(*inspector, "changeLocationHereButton");
    ASSERT_TRUE(teleport->isVisibleTo(inspector.get()));
    teleport->click();
    // The click moves the session to the new place, matched on latitude within 1e-9.
    ASSERT_TRUE(coretest::settle([&] {
        return harness.model->sessionRecord().session() &&
               std::abs(harness.model->sessionRecord().session()->place.latitude - 35.6595) < 1e-9;
    }));
}

TEST_F(JoystickInspectorTest, RestoringShowsTheSpinnerAndStaysEnabled)
{
    harness.goLive(harness.place(QStringLiteral("Tokyo Tower"), 35.6586, 139.7454));
    AppModelProbe::setBusy(*harness.model, Busy::restoring);
    auto inspector = make();
    auto* restore = find<HoverableButton>(*inspector, "restoreButton");
    EXPECT_TRUE(restore->isEnabled());
    // While restoring, the button shows the spinner with no text and stays enabled, but a click
    // leaves the session in place.
    EXPECT_TRUE(restore->text().isEmpty());
    EXPECT_TRUE(restore->working());
    restore->click();
    EXPECT_TRUE(harness.model->sessionRecord().session());
    shoot(*inspector, QStringLiteral("joystick-restoring"));

    // Back at idle the same click ends the session, and the idle controls return after refresh.
    AppModelProbe::setBusy(*harness.model, Busy::idle);
    restore->click();
    ASSERT_TRUE(coretest::settle([&] { return !harness.model->sessionRecord().session().has_value(); }));
    inspector->refresh();
    EXPECT_TRUE(shown(*inspector, "startMovingButton"));
    EXPECT_TRUE(shown(*inspector, "durationSelector"));
}

TEST_F(JoystickInspectorTest, AutoMoveLockedSessionShowsTheDirection)
{
    harness.goLive(harness.place(QStringLiteral("Tokyo Tower"), 35.6586, 139.7454));
    // Locked at bearing 3π/4, between east at π/2 and south at π, with joystick motion at that
    // bearing, so the compass reads compassLabel(3π/4).
    AppModelProbe::setJoystickLocked(*harness.model, true);
    AppModelProbe::setJoystickBearing(*harness.model, 3 * M_PI / 4);
    AppModelProbe::setMotion(*harness.model, MotionMode::joystick(3 * M_PI / 4, 0.9));
    auto inspector = make();
    EXPECT_EQ(text(*inspector, "positionCompass"), Geo::compassLabel(3 * M_PI / 4));
    shoot(*inspector, QStringLiteral("joystick-locked"));
}

TEST_F(JoystickInspectorTest, LongTitleIsCutToOneLine)
{
    harness.model->placeChoice().select(
        harness.place(QStringLiteral("Großer Platz vor dem alten Rathaus der Hansestadt "
                                     "Lüneburg an der Ilmenau"),
                      53.2487, 10.4075),
        false);
    auto inspector = make();
    // The long name cannot fit on one line at a width of 320, so the title reports that it was
    // elided.
    EXPECT_TRUE(find<ElidedLabel>(*inspector, "positionTitle")->isElided());
    // The explanation under the title is never cut.
    auto* explanation = find<ParagraphLabel>(*inspector, "inspectorSubtitle");
    EXPECT_GE(explanation->height(), explanation->heightForWidth(explanation->width()));
}

// Counts paint events of a widget tree.
class PaintCounter : public QObject {
public:
    // Counts paint events on every object the filter is installed on. Returning false lets each
    // event through unchanged.
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

TEST_F(JoystickInspectorTest, TheClockRepaintsNothingInTheColumn)
{
    harness.goLive(harness.place(QStringLiteral("Tokyo Tower"), 35.6586, 139.7454), harness.now.addSecs(3600));
    auto inspector = make();
    QCoreApplication::processEvents();
    PaintCounter counter;
    // Installed on the column and every descendant existing now; widgets created later would not
    // be counted.
    inspector->installEventFilter(&counter);
    for (QWidget* child : inspector->findChildren<QWidget*>()) {
        child->installEventFilter(&counter);
    }
    // Advancing the model's clock by one second must cause no paint anywhere in the column.
    AppModelProbe::setNow(*harness.model, harness.now.addSecs(1));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
}

class AndroidJoystickInspectorTest : public JoystickInspectorTest {
protected:
    // Same fixture, with the harness built for an Android phone.
    AndroidJoystickInspectorTest()
        : JoystickInspectorTest(DevicePlatform::android)
    {}
};

TEST_F(AndroidJoystickInspectorTest, StartsOnAnAndroidPhone)
{
    harness.model->placeChoice().select(harness.place(QStringLiteral("Shibuya Crossing"), 35.6595, 139.7004), false);
    auto inspector = make();
    shoot(*inspector, QStringLiteral("joystick-android"));
    goLiveFromTheButton(*inspector);
    // On Android the session also keeps the selected place's title.
    EXPECT_EQ(harness.model->sessionRecord().session()->place.title, QStringLiteral("Shibuya Crossing"));
}

} // namespace
} // namespace quillo
