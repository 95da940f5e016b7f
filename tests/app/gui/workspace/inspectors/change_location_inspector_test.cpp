/*
 * Tests of the Change Location column and two of its popovers, each run against a ready harness
 * model. Each test first sets the model's state through the harness and AppModelProbe, then builds
 * the column with make(). It calls refresh() so the column re-reads the model, and checks named
 * children: which cards and buttons show, whether they are enabled, their geometry, their hover
 * and pixels. Most tests also save a light and a dark screenshot. The coordinate jump and the
 * developer confirmation sheet are built on their own from parts of the same model.
 */
#include "app/gui/workspace/inspectors/change_location_inspector.h"

#include "app/gui/kit/glyph_button.h"
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/kit/resting_pointer.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/workspace/inspectors/coordinate_jump.h"
#include "app/gui/workspace/inspectors/developer_confirm.h"
#include "app/gui/workspace/inspectors/inspector_parts.h"
#include "core_harness.h"
#include "tests/app/core/appmodel/support/app_model_probe.h"
#include "tests/support/event_drain.h"
#include "ui_test_support.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using quillo::style::operator""_px;

namespace quillo {
namespace {

// Members are built in declaration order, so animations are already off when the harness and its
// model come up, and they stay off until the harness is gone.
class ChangeLocationInspectorTest : public ::testing::Test {
protected:
    // The column gets a fixed 320 × 900 size and is shown. Pending events are processed before it
    // returns, so layout and visibility are settled when a test first queries children. The
    // returned unique_ptr lives in the test body, so the widget is destroyed before the fixture's
    // harness and model, which it was built on.
    std::unique_ptr<ChangeLocationInspector> make()
    {
        auto inspector = std::make_unique<ChangeLocationInspector>(*harness.model);
        inspector->resize(320, 900);
        inspector->show();
        QCoreApplication::processEvents();
        return inspector;
    }

    // findChild searches recursively by object name, so children nested inside cards and the
    // action bar are found too; it returns null when no child carries the name.
    template <typename T>
    T* find(QWidget& root, const char* name)
    {
        return root.findChild<T*>(QString::fromLatin1(name));
    }

    // Each scheme is applied, and events are processed so the change reaches every child.
    // refresh() then restyles the column from the model before the grab. The loop ends on the dark
    // scheme, so a test that goes on after shoot() runs with the column in dark.
    void shoot(ChangeLocationInspector& inspector, const QString& name)
    {
        for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            uitest::useScheme(&inspector, scheme);
            QCoreApplication::processEvents();
            inspector.refresh();
            uitest::saveScreenshot(
                &inspector, QStringLiteral("inspectors"),
                name + (scheme == ColorScheme::dark ? QStringLiteral("-dark") : QStringLiteral("-light")));
        }
    }

    uitest::AnimationsOff animationsOff;
    coretest::ReadyHarness harness;
};

// With no place selected, the empty card replaces the selected-place card, the primary button is
// disabled with its idle text, and the column keeps the 320 px width make() gave it.
TEST_F(ChangeLocationInspectorTest, NoSelectionDisablesTheStart)
{
    AppModelProbe::setSelected(*harness.model, std::nullopt);
    auto inspector = make();
    inspector->refresh();
    EXPECT_TRUE(find<QWidget>(*inspector, "emptySelectionCard")->isVisible());
    EXPECT_FALSE(find<QWidget>(*inspector, "selectedPlaceCard")->isVisible());
    auto* primary = find<HoverableButton>(*inspector, "changeLocationButton");
    EXPECT_EQ(primary->text(), QStringLiteral("Change location here"));
    EXPECT_FALSE(primary->isEnabled());
    EXPECT_EQ(inspector->width(), 320);
    shoot(*inspector, QStringLiteral("change-empty"));
}

// Clicking starts the session through the model. settle() polls until the session record holds
// one, and only the following refresh() swaps the selected card for the live card and the primary
// button for Restore.
TEST_F(ChangeLocationInspectorTest, StartsASessionAtThePickedPlace)
{
    harness.model->placeChoice().select(harness.place(QStringLiteral("Shibuya Crossing"), 35.6595, 139.7004), false);
    auto inspector = make();
    inspector->refresh();
    EXPECT_TRUE(find<QWidget>(*inspector, "selectedPlaceCard")->isVisible());
    auto* primary = find<HoverableButton>(*inspector, "changeLocationButton");
    ASSERT_TRUE(primary->isEnabled());
    shoot(*inspector, QStringLiteral("change-selected"));

    primary->click();
    ASSERT_TRUE(coretest::settle([&] { return harness.model->sessionRecord().session().has_value(); }));
    inspector->refresh();
    EXPECT_TRUE(find<QWidget>(*inspector, "liveSessionCard")->isVisible());
    EXPECT_FALSE(primary->isVisible());
    EXPECT_TRUE(find<HoverableButton>(*inspector, "restoreButton")->isVisible());
    EXPECT_FALSE(find<QWidget>(*inspector, "selectedPlaceCard")->isVisible());
}

// After each change the hint follows its own message, so the bar is the button and its 16-pt insets, whichever
// refresh of the column ran last.
TEST_F(ChangeLocationInspectorTest, ActionBarHasNoGapAfterPickingStarringOrRestoring)
{
    // Starting with no selection makes the blocked hint visible, so each later step must hide it
    // again.
    AppModelProbe::setSelected(*harness.model, std::nullopt);
    auto inspector = make();
    auto* bar = find<QWidget>(*inspector, "actionBar");
    auto* hint = find<QWidget>(*inspector, "actionBlockedHint");
    auto* primary = find<HoverableButton>(*inspector, "changeLocationButton");
    ASSERT_TRUE(hint->isVisible()) << "without a place the hint asks for one";
    const Place place = harness.place(QStringLiteral("Shibuya Crossing"), 35.6595, 139.7004);
    // The steps run in this order, each on the state the previous one left: pick a place, star it,
    // go live elsewhere, then end the session.
    const std::vector<std::pair<const char*, std::function<void()>>> steps{
        {"pick", [&] { harness.model->placeChoice().select(place, false); }},
        {"star", [&] { harness.model->library().toggleFavoritePlace(place); }},
        {"live", [&] { harness.goLive(harness.place(QStringLiteral("Tokyo Tower"), 35.6586, 139.7454)); }},
        {"restore", [&] { AppModelProbe::setSession(*harness.model, std::nullopt); }},
    };
    for (const auto& [name, step] : steps) {
        step();
        // Drains the refreshes and relayouts that the model change queued, so the geometry read
        // below is final.
        ASSERT_TRUE(testsupport::drainUntilIdle());
        // While a session is live the primary button is hidden in favour of Restore, so the bar
        // checks apply only to the steps where it shows.
        if (!primary->isVisible()) {
            continue;
        }
        EXPECT_FALSE(hint->isVisible()) << name;
        EXPECT_EQ(primary->mapTo(bar, QPoint(0, 0)).y(), 16) << name;
        // 16 pt inset above, 42 pt button, 16 pt inset below: 74 pt, so any leftover hint height
        // would show up as a larger bar.
        EXPECT_EQ(bar->height(), 16 + 42 + 16) << name;
    }
    shoot(*inspector, QStringLiteral("change-picked"));
}

// After "Restore real location" is clicked, "Change location here" takes its place under the pointer, which has
// not moved: it is hovered and drawn so at once (the column's window follows a resting pointer, as the app's does).
TEST_F(ChangeLocationInspectorTest, TheButtonThatTakesRestoresPlaceIsHoveredAtOnce)
{
    const Place place = harness.place(QStringLiteral("Tokyo Tower"), 35.6586, 139.7454);
    harness.model->placeChoice().select(place, false);
    harness.goLive(place);
    auto inspector = make();
    // The resting pointer is parented to the column, so Qt deletes it with the column.
    new RestingPointer(inspector.get());
    // Real mouse moves reach the buttons and update hover only once the window is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(inspector.get()));
    ASSERT_TRUE(testsupport::drainUntilIdle());
    auto* restore = find<HoverableButton>(*inspector, "restoreButton");
    auto* primary = find<HoverableButton>(*inspector, "changeLocationButton");
    ASSERT_TRUE(restore->isVisible());
    ASSERT_FALSE(primary->isVisible());
    // The centre of Restore in the column's coordinates; the pointer is left there for the rest of
    // the test.
    const QPoint spot = restore->mapTo(inspector.get(), restore->rect().center());
    QTest::mouseMove(inspector.get(), spot);
    ASSERT_TRUE(testsupport::drainUntilIdle());
    ASSERT_TRUE(restore->hovering());

    QTest::mouseClick(restore, Qt::LeftButton, {}, restore->rect().center());
    ASSERT_TRUE(coretest::settle([&] { return !harness.model->sessionRecord().session().has_value(); }));
    ASSERT_TRUE(testsupport::drainUntilIdle());
    ASSERT_TRUE(primary->isVisible());
    // Confirms that the primary button now occupies the very spot Restore had, so its hover comes
    // from the unmoved pointer and not from a new move.
    ASSERT_EQ(inspector->childAt(spot), primary);
    EXPECT_TRUE(primary->hovering());
    // Drawn with the primary style's hover fill.
    const QImage shot = primary->grab().toImage();
    // Samples 8 px in from the left edge at mid height, inside the fill but clear of the text, and
    // compares it with the light-scheme hover colour of a 42 px primary button.
    EXPECT_TRUE(uitest::near(uitest::probe(shot, QPointF(8, primary->height() / 2.0)),
                             lookOf(PrimaryButtonStyle{true, {.height = 42_px}}).hover.resolve(ColorScheme::light)));
}

TEST_F(ChangeLocationInspectorTest, LiveSessionOffersTheNewPinAndRestore)
{
    // The session ends 3 × 3600 + 125 = 10925 s after harness.now.
    harness.goLive(harness.place(QStringLiteral("Tokyo Tower"), 35.6586, 139.7454),
                   harness.now.addSecs(3 * 3600 + 125));
    // Aligns the model's clock with harness.now, so the remaining time is exactly 10925 s: 3 h, 2
    // min and 5 s, shown as 3:02:05.
    AppModelProbe::setNow(*harness.model, harness.now);
    // Selecting another place during the session is what makes the change-to-new-pin button appear
    // beside Restore.
    harness.model->placeChoice().select(harness.place(QStringLiteral("Shibuya Crossing"), 35.6595, 139.7004), false);
    auto inspector = make();
    inspector->refresh();
    auto* live = find<LiveSessionCard>(*inspector, "liveSessionCard");
    ASSERT_TRUE(live->isVisible());
    EXPECT_EQ(live->remainingText(), QStringLiteral("3:02:05"));
    EXPECT_TRUE(live->endsText().startsWith(QStringLiteral("Restores at ")));
    EXPECT_TRUE(find<HoverableButton>(*inspector, "changeToNewPinButton")->isVisible());
    EXPECT_TRUE(find<HoverableButton>(*inspector, "restoreButton")->isEnabled());
    shoot(*inspector, QStringLiteral("change-live"));
    // At a 150 % scale too, where the card's edges and its time fall on half device pixels.
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        uitest::useScheme(inspector.get(), scheme);
        QCoreApplication::processEvents();
        const QImage shot =
            uitest::saveScreenshot(inspector.get(), QStringLiteral("inspectors"),
                                   QStringLiteral("change-live-dpr1.5-") +
                                       (scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light")),
                                   1.5);
        // With a scale of 1.5 the saved image has 1.5 times the column's logical size in each
        // direction.
        EXPECT_EQ(shot.size(), inspector->size() * 1.5);
    }

    find<HoverableButton>(*inspector, "restoreButton")->click();
    // The click is asynchronous; settle() waits until the model has cleared the session.
    ASSERT_TRUE(coretest::settle([&] { return !harness.model->sessionRecord().session().has_value(); }));
}

// The live card's copy button is a borderless 26-pt frame with an 11.5 symbol that the pointer leaves as it is.
TEST_F(ChangeLocationInspectorTest, LiveCopyButtonIsPlainAndUnfilledOnHover)
{
    harness.goLive(harness.place(QStringLiteral("Tokyo Tower"), 35.6586, 139.7454));
    auto inspector = make();
    inspector->refresh();
    auto* copy = find<GlyphButton>(*inspector, "liveCopyButton");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->size(), QSize(26, 26));
    EXPECT_EQ(copy->symbolSize(), 11.5);
    // Grabbed before hovering, so the comparison below checks pixel for pixel that hover changes
    // neither fill nor tint.
    const QImage before = copy->grab().toImage();
    uitest::hover(copy);
    // Lets any hover repaint run before the second grab.
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_EQ(copy->grab().toImage(), before) << "no fill and no change of tint under the pointer";
    // Moves the pointer off again so the hover state does not carry into the next test.
    uitest::unhover(copy);
}

// The coordinates are selectable as text, in the light cells of the picked place and the dark ones of the live
// card: dragged over with the mouse and copied with the copy key.
TEST_F(ChangeLocationInspectorTest, CoordinatesAreSelectableAndCopiedAsText)
{
    harness.goLive(harness.place(QStringLiteral("Tokyo Tower"), 35.6586, 139.7454));
    // A live session plus a selected place makes both cards visible, each with two coordinate
    // cells: four in all.
    harness.model->placeChoice().select(harness.place(QStringLiteral("Shibuya Crossing"), 35.6595, 139.7004), false);
    auto inspector = make();
    inspector->refresh();
    // The window must be active for the cell to take keyboard focus and receive the copy key.
    inspector->activateWindow();
    QList<CoordinateCell*> cells{find<QWidget>(*inspector, "selectedPlaceCard")->findChildren<CoordinateCell*>()};
    cells += find<QWidget>(*inspector, "liveSessionCard")->findChildren<CoordinateCell*>();
    ASSERT_EQ(cells.size(), 4);
    for (CoordinateCell* cell : cells) {
        ASSERT_TRUE(cell->isVisible());
        SCOPED_TRACE(cell->value().toStdString());
        const QRectF value = cell->valueRect();
        const QImage unselected = cell->grab().toImage();
        // Presses 1 px inside the value's left edge and moves to 1 px inside its right edge.
        QTest::mousePress(cell, Qt::LeftButton, {}, QPointF(value.left() + 1, value.center().y()).toPoint());
        QTest::mouseMove(cell, QPointF(value.right() - 1, value.center().y()).toPoint());
        // An explicit move event with the left button held, 2 px past the value's right edge, so
        // the drag extends the selection to the value's end.
        QMouseEvent drag(QEvent::MouseMove, QPointF(value.right() + 2, value.center().y()),
                         cell->mapToGlobal(QPointF(value.right() + 2, value.center().y())), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(cell, &drag);
        QTest::mouseRelease(cell, Qt::LeftButton, {}, QPointF(value.right() + 2, value.center().y()).toPoint());
        EXPECT_EQ(cell->selectedText(), cell->value());
        EXPECT_NE(cell->grab().toImage(), unselected) << "the selection shows";
        EXPECT_TRUE(cell->hasFocus());
        // Cleared first so the comparison below cannot pass on text left by an earlier cell.
        QGuiApplication::clipboard()->clear();
        QTest::keySequence(cell, QKeySequence::Copy);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), cell->value());
        // A double click takes the whole value too.
        cell->clearFocus();
        // Losing focus drops the selection, so the double click below is what selects the whole
        // value again.
        EXPECT_TRUE(cell->selectedText().isEmpty());
        QTest::mouseDClick(cell, Qt::LeftButton, {}, value.center().toPoint());
        EXPECT_EQ(cell->selectedText(), cell->value());
    }
}

TEST_F(ChangeLocationInspectorTest, ChangingKeepsTheEnabledLookWithASpinnerAndTakesNoClicks)
{
    harness.model->placeChoice().select(harness.place(QStringLiteral("Shibuya Crossing"), 35.6595, 139.7004), false);
    // With the model busy starting a session, the button shows its working state while keeping the
    // enabled look.
    AppModelProbe::setBusy(*harness.model, Busy::changing);
    auto inspector = make();
    inspector->refresh();
    auto* primary = find<HoverableButton>(*inspector, "changeLocationButton");
    EXPECT_EQ(primary->text(), QStringLiteral("Changing location…"));
    EXPECT_TRUE(primary->working());
    EXPECT_TRUE(primary->look().enabled) << "the accent fill stays while the start runs";
    EXPECT_EQ(primary->look().foreground, ColorRef(BrandColor::onAccent));
    QSignalSpy clicks(primary, &QAbstractButton::clicked);
    // Mouse, Return and Space are all tried; the spy must count none of them.
    QTest::mouseClick(primary, Qt::LeftButton, {}, primary->rect().center());
    QTest::keyClick(primary, Qt::Key_Return);
    QTest::keyClick(primary, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 0);
    shoot(*inspector, QStringLiteral("change-changing"));

    // Back to idle, and after a refresh one click now counts. This shows the earlier clicks were
    // refused while busy and that the button is still wired to its signal.
    AppModelProbe::setBusy(*harness.model, Busy::idle);
    inspector->refresh();
    EXPECT_FALSE(primary->working());
    EXPECT_EQ(primary->text(), QStringLiteral("Change location here"));
    QTest::mouseClick(primary, Qt::LeftButton, {}, primary->rect().center());
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(ChangeLocationInspectorTest, RestoringShowsItsSpinnerAndStaysEnabled)
{
    harness.goLive(harness.place(QStringLiteral("Tokyo Tower"), 35.6586, 139.7454));
    // While restoring, Restore keeps its red foreground and stays enabled while its spinner runs.
    AppModelProbe::setBusy(*harness.model, Busy::restoring);
    auto inspector = make();
    inspector->refresh();
    auto* restore = find<HoverableButton>(*inspector, "restoreButton");
    EXPECT_TRUE(restore->isVisible());
    EXPECT_TRUE(restore->isEnabled());
    EXPECT_TRUE(restore->working());
    EXPECT_EQ(restore->text(), QStringLiteral("Restoring…"));
    EXPECT_EQ(restore->look().foreground, ColorRef(BrandColor::error));
    shoot(*inspector, QStringLiteral("change-restoring"));
}

TEST_F(ChangeLocationInspectorTest, NoPhoneHoldsTheStartWithTheReason)
{
    harness.model->placeChoice().select(harness.place(QStringLiteral("Shibuya Crossing"), 35.6595, 139.7004), false);
    // Both the phone and the device phase are cleared, so the start is blocked for lack of a
    // device. The hint shows the reason and the button is disabled but not working.
    AppModelProbe::setPhone(*harness.model, std::nullopt);
    AppModelProbe::setPhase(*harness.model, DevicePhase::noDevice());
    auto inspector = make();
    inspector->refresh();
    auto* primary = find<HoverableButton>(*inspector, "changeLocationButton");
    EXPECT_FALSE(primary->isEnabled());
    EXPECT_FALSE(primary->working());
    EXPECT_FALSE(primary->look().enabled);
    EXPECT_TRUE(find<QWidget>(*inspector, "actionBlockedHint")->isVisible());
    shoot(*inspector, QStringLiteral("change-no-phone"));
}

TEST_F(ChangeLocationInspectorTest, LiveCardCastsItsShadowOnTheColumn)
{
    harness.goLive(harness.place(QStringLiteral("Tokyo Tower"), 35.6586, 139.7454));
    auto inspector = make();
    inspector->refresh();
    auto* live = find<LiveSessionCard>(*inspector, "liveSessionCard");
    ASSERT_TRUE(live->isVisible());
    const ShadowSpec shadow = LiveSessionCard::shadow();
    // The card's shadow: 22 % black, 18 pt blur, shifted 8 pt down.
    EXPECT_EQ(shadow.color, QColor::fromRgbF(0, 0, 0, 0.22));
    EXPECT_EQ(shadow.blur, 18);
    EXPECT_EQ(shadow.offset, QPointF(0, 8));
    // Under the card's bottom edge the window background darkens; beside the card, far from it, it does not.
    uitest::useScheme(inspector.get(), ColorScheme::light);
    QCoreApplication::processEvents();
    const QImage shot = inspector->grab().toImage();
    // 6 px below the card's bottom edge at its horizontal centre lies within the 8 pt offset
    // shadow. The far sample is at x = 4 on the same row, beside the card.
    const QPoint below = live->mapTo(inspector.get(), QPoint(live->width() / 2, live->height() + 6));
    const QPoint far = QPoint(4, below.y());
    // The shaded pixel must be more than 4 lightness units darker than the far one.
    EXPECT_LT(QColor(shot.pixel(below)).lightness(), QColor(shot.pixel(far)).lightness() - 4);
}

// The remaining time and "Restores at …" share their last baseline, whether the end time takes one line or two.
TEST_F(ChangeLocationInspectorTest, LiveCardTimeRowSharesItsLastBaseline)
{
    // 125 s and 3 h 125 s give remaining times of different lengths, so the end-time text has room
    // for a different number of lines.
    for (const qint64 seconds : {125LL, 3 * 3600 + 125LL}) {
        harness.goLive(harness.place(QStringLiteral("Tokyo Tower"), 35.6586, 139.7454), harness.now.addSecs(seconds));
        AppModelProbe::setNow(*harness.model, harness.now);
        auto inspector = make();
        // A fresh column for each duration, so its layout comes from this session alone.
        inspector->refresh();
        QCoreApplication::processEvents();
        auto* live = find<LiveSessionCard>(*inspector, "liveSessionCard");
        auto* time = live->findChild<ElidedLabel*>(QStringLiteral("remainingLabel"));
        auto* ends = live->findChild<ParagraphLabel*>(QStringLiteral("endsLabel"));
        ASSERT_TRUE(time && ends && ends->isVisible());
        // The time is drawn centred in its line; the end time's lines from its top.
        const QFontMetricsF timeMetrics(time->font());
        // Time baseline: the label's top in card coordinates plus half its height, plus (ascent −
        // descent) / 2, because the text is centred vertically in the label.
        const qreal timeBaseline = time->mapTo(live, QPoint(0, 0)).y() + time->height() / 2.0 +
                                   (timeMetrics.ascent() - timeMetrics.descent()) / 2;
        const QFontMetricsF endsMetrics(ends->font());
        const int lines = ends->lineCount(ends->width());
        // End-time baseline: top of the label, plus one line height for each line above the last,
        // plus the ascent of the last line.
        const qreal endsBaseline =
            ends->mapTo(live, QPoint(0, 0)).y() + (lines - 1) * endsMetrics.height() + endsMetrics.ascent();
        EXPECT_NEAR(endsBaseline, timeBaseline, 0.5) << seconds << " s, " << lines << " lines";
        // Ends the session and waits until it is gone, so the next iteration's goLive starts a new
        // session.
        harness.model->session().restore();
        ASSERT_TRUE(coretest::settle([&] { return !harness.model->sessionRecord().session().has_value(); }));
    }
}

TEST_F(ChangeLocationInspectorTest, StarTogglesTheFavorite)
{
    const Place place = harness.place(QStringLiteral("Shibuya Crossing"), 35.6595, 139.7004);
    harness.model->placeChoice().select(place, false);
    auto inspector = make();
    auto* star = find<GlyphButton>(*inspector, "favoriteStar");
    // The click changes the model directly; the tooltip only follows after the refresh below.
    star->click();
    EXPECT_TRUE(harness.model->library().isFavorite(place));
    inspector->refresh();
    EXPECT_EQ(star->toolTip(), QStringLiteral("Remove from Favorites"));
    star->click();
    EXPECT_FALSE(harness.model->library().isFavorite(place));
}

TEST_F(ChangeLocationInspectorTest, CoordinateJumpSelectsOrReportsTheText)
{
    struct Row {
        const char* text;
        std::optional<Coordinate> expected;
    };
    // Rows in order: a plain latitude and longitude pair, hemisphere letters where W makes the
    // longitude negative, a map link that holds the pair, 91 as a latitude, a single number, and
    // empty text.
    const Row rows[] = {
        {"35.6595, 139.7004", Coordinate{35.6595, 139.7004}},
        {"35.6595° N, 139.7004° W", Coordinate{35.6595, -139.7004}},
        {"https://maps.example/@33.8688,151.2093,17z", Coordinate{33.8688, 151.2093}},
        {"91, 10", std::nullopt},
        {"35.6595", std::nullopt},
        {"", std::nullopt},
    };
    for (const Row& row : rows) {
        // Selection is cleared and the map focus counter recorded before each row, so every row
        // starts from the same state.
        AppModelProbe::setSelected(*harness.model, std::nullopt);
        const qint64 focus = harness.model->placeChoice().mapFocus();
        CoordinateJump jump(harness.model->placeChoice(), QString::fromUtf8(row.text));
        bool closed = false;
        QObject::connect(&jump, &CoordinateJump::closeRequested, [&] { closed = true; });
        jump.jump();
        EXPECT_EQ(closed, row.expected.has_value()) << row.text;
        EXPECT_EQ(jump.hasError(), !row.expected.has_value()) << row.text;
        if (row.expected) {
            ASSERT_TRUE(harness.model->placeChoice().selected());
            EXPECT_NEAR(harness.model->placeChoice().selected()->latitude, row.expected->latitude, 1e-9);
            EXPECT_NEAR(harness.model->placeChoice().selected()->longitude, row.expected->longitude, 1e-9);
            // A successful jump asks the map to focus exactly once, raising the counter by one.
            EXPECT_EQ(harness.model->placeChoice().mapFocus(), focus + 1);
        } else {
            EXPECT_FALSE(harness.model->placeChoice().selected()) << row.text;
            // A rejected text stays in the field for the user to correct.
            EXPECT_EQ(jump.field()->text(), QString::fromUtf8(row.text));
        }
    }
}

TEST_F(ChangeLocationInspectorTest, CoordinatePopoverOpensFromTheEmptyCard)
{
    AppModelProbe::setSelected(*harness.model, std::nullopt);
    auto inspector = make();
    find<QAbstractButton>(*inspector, "enterCoordinatesButton")->click();
    // The popover is looked up in the column's top-level window, where the button places it, and
    // not among the column's own children.
    auto* jump = inspector->window()->findChild<CoordinateJump*>();
    ASSERT_TRUE(jump);
    EXPECT_TRUE(jump->field()->text().isEmpty());
    // Text that holds no coordinate puts the popover in its error state for the screenshots.
    jump->field()->setText(QStringLiteral("nowhere"));
    jump->jump();
    QCoreApplication::processEvents();
    for (const auto& [scheme, suffix] : {std::pair{ColorScheme::light, "-light"}, {ColorScheme::dark, "-dark"}}) {
        uitest::useScheme(inspector->window(), scheme);
        QCoreApplication::processEvents();
        uitest::saveScreenshot(jump->parentWidget(), QStringLiteral("inspectors"),
                               QStringLiteral("change-jump-error") + QString::fromLatin1(suffix));
    }
}

} // namespace
} // namespace quillo

namespace quillo {
namespace {

class DeveloperConfirmTest : public ::testing::Test {
protected:
    uitest::AnimationsOff animationsOff;
    coretest::ReadyHarness harness;
};

// Each button gets its own fresh sheet. The close handler records whether the engine has already
// been asked to enable anything at the moment the sheet closes. In both cases it must not have
// been, so Continue closes first and asks after.
TEST_F(DeveloperConfirmTest, CancelSendsNothingAndContinueClosesThenAsks)
{
    for (const char* button : {"developerCancel", "developerContinue"}) {
        DeveloperConfirm sheet(harness.model->phoneSetup());
        sheet.show();
        bool closed = false;
        bool askedBeforeClose = false;
        QObject::connect(&sheet, &DeveloperConfirm::closeRequested, [&] {
            closed = true;
            askedBeforeClose = harness.engine->calls.join(' ').contains(QStringLiteral("enable "));
        });
        // Engine calls made before the click, so Cancel can be shown to add none.
        const qsizetype before = harness.engine->calls.size();
        sheet.findChild<QAbstractButton*>(QString::fromLatin1(button))->click();
        EXPECT_TRUE(closed);
        EXPECT_FALSE(askedBeforeClose);
        if (QString::fromLatin1(button) == QStringLiteral("developerCancel")) {
            EXPECT_EQ(harness.engine->calls.size(), before);
        } else {
            for (const auto& [scheme, suffix] :
                 {std::pair{ColorScheme::light, "-light"}, {ColorScheme::dark, "-dark"}}) {
                uitest::useScheme(&sheet, scheme);
                QCoreApplication::processEvents();
                uitest::saveScreenshot(&sheet, QStringLiteral("inspectors"),
                                       QStringLiteral("developer-confirm") + QString::fromLatin1(suffix));
            }
            // After Continue the enable request arrives later; settle() polls the engine's call
            // log until it appears.
            EXPECT_TRUE(
                coretest::settle([&] { return harness.engine->calls.join(' ').contains(QStringLiteral("enable ")); }));
        }
    }
}

} // namespace
} // namespace quillo
