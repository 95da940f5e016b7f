// The coordinate popover of the Change Location column in the whole window: it goes with the column that opened it,
// and closes when the card that holds its button goes. A section switch from the keyboard deletes the column; a
// popover left open over the window would point at a deleted button, and typing into it would reach that button. A
// popover left over the live card would point at nothing and cover the card's title, time and coordinates.
#include "app/gui/kit/popover.h"
#include "app/gui/shell/main_window.h"
#include "app/gui/shell/update_controller.h"
#include "app/gui/shell/window_content.h"
#include "app/gui/workspace/inspectors/coordinate_jump.h"
#include "app/gui/workspace/map_workspace.h"
#include "app/gui/workspace/search_column.h"

#include "core_harness.h"
#include "support/shell_harness.h"
#include "support/window_rig.h"
#include "tests/support/event_drain.h"
#include "ui_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

#include <algorithm>

using namespace quillo;
using namespace coretest;
using namespace shelltest;

TEST(CoordinatePopover, GoesWithItsColumnWhenTheKeyboardSwitchesSections)
{
    uitest::AnimationsOff still;
    const Place tower{QUuid::createUuid(), QStringLiteral("Tower"), QStringLiteral("Paris"), 48.8584, 2.2945};
    CoreHarness harness([&tower](Store& store) { store.onboardingDone = true; });
    harness.build();
    harness.showReadyPhone();
    harness.model->placeChoice().select(tower, false);
    UpdaterController updater([](const QUrl&) { return true; });
    MainWindow window(*harness.model, updater, WindowContent::standard(offlineMapServices()), [] {});
    window.resize(1220, 780);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    for (const Qt::Key other : {Qt::Key_2, Qt::Key_3, Qt::Key_2}) {
        ASSERT_TRUE(testsupport::drainUntilIdle());
        auto* scope = window.findChild<QAbstractButton*>(QStringLiteral("enterExactCoordinatesButton"));
        ASSERT_TRUE(scope);
        scope->click();
        ASSERT_TRUE(testsupport::drainUntilIdle());
        ASSERT_EQ(window.findChildren<Popover*>().size(), 1);
        ASSERT_TRUE(window.findChild<Popover*>()->isOpen());

        QTest::keyClick(&window, other, Qt::ControlModifier);
        ASSERT_TRUE(testsupport::drainUntilIdle());
        ASSERT_NE(harness.model->placeChoice().section(), AppSection::change);
        const QList<Popover*> left = window.findChildren<Popover*>();
        EXPECT_TRUE(left.isEmpty()) << "a popover outlived its column";
        // What a user could still do with one: submit text that does not parse, which re-fits it to its anchor.
        for (Popover* popover : left) {
            if (auto* jump = popover->findChild<CoordinateJump*>()) {
                jump->field()->selectAll();
                QTest::keyClicks(jump->field(), QStringLiteral("abc"));
                QTest::keyClick(jump->field(), Qt::Key_Return);
                testsupport::drainUntilIdle();
            }
        }
        QTest::keyClick(&window, Qt::Key_1, Qt::ControlModifier);
        ASSERT_EQ(harness.model->placeChoice().section(), AppSection::change);
    }
    window.allowClose();
}

namespace {

void openPopoverOn(WindowRig& rig, const char* button)
{
    rig.click(rig.named(button));
    ASSERT_EQ(rig.window->findChildren<Popover*>().size(), 1);
    ASSERT_TRUE(rig.window->findChild<Popover*>()->isOpen());
}

bool popoverOpen(const WindowRig& rig)
{
    const QList<Popover*> popovers = rig.window->findChildren<Popover*>();
    return std::any_of(popovers.begin(), popovers.end(), [](const Popover* popover) { return popover->isOpen(); });
}

const std::pair<ColorScheme, const char*> schemes[] = {{ColorScheme::light, "light"}, {ColorScheme::dark, "dark"}};

} // namespace

// Ctrl+Return with the popover open on the chosen place's card: the session starts, the card goes, and the popover
// with it; the live card shows whole.
TEST(CoordinatePopover, ClosesWhenChangingLocationHidesItsCard)
{
    uitest::AnimationsOff still;
    for (const auto& [scheme, schemeName] : schemes) {
        WindowRig rig(scheme);
        rig.model->placeChoice().select(
            Place{QUuid::createUuid(), QStringLiteral("Trocadéro"), QStringLiteral("Paris"), 48.8620, 2.2876}, false);
        ASSERT_TRUE(testsupport::drainUntilIdle());
        openPopoverOn(rig, "enterExactCoordinatesButton");
        rig.press(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(settle(
            [&] { return rig.model->sessionRecord().session().has_value() && rig.model->busy() == Busy::idle; }));
        ASSERT_TRUE(testsupport::drainUntilIdle());
        EXPECT_FALSE(rig.named("selectedPlaceCard")->isVisible());
        EXPECT_FALSE(popoverOpen(rig)) << schemeName;
        uitest::saveScreenshot(uitest::paintShown(rig.window.get()), QStringLiteral("window"),
                               QStringLiteral("live-after-change-with-popover-open-%1").arg(schemeName));
    }
}

// "Enter coordinates" on the empty card, then a place found with the keyboard: the place is chosen, the empty card
// goes, and the popover with it.
TEST(CoordinatePopover, ClosesWhenASearchPickHidesItsCard)
{
    uitest::AnimationsOff still;
    WindowRig rig;
    openPopoverOn(rig, "enterCoordinatesButton");
    rig.press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(popoverOpen(rig));
    rig.type(QStringLiteral("eiffel"));
    auto* pane = qobject_cast<MapWorkspace*>(rig.window->rootView().mapPane());
    ASSERT_TRUE(settle([&] { return pane->searchColumn()->rows().size() == 1; }));
    rig.press(Qt::Key_Return);
    ASSERT_TRUE(rig.model->placeChoice().selected().has_value());
    EXPECT_FALSE(rig.named("emptySelectionCard")->isVisible());
    EXPECT_FALSE(popoverOpen(rig));
}

namespace {

QRect inWindow(const QWidget* widget, const WindowRig& rig)
{
    return QRect(widget->mapTo(rig.window.get(), QPoint(0, 0)), widget->size());
}

// The arrow's tip on the middle of the button's bottom edge.
void expectArrowOnButton(const Popover& popover, const QWidget* button, const WindowRig& rig)
{
    const QRect anchor = inWindow(button, rig);
    EXPECT_NEAR(popover.arrowTip().x(), anchor.center().x(), 1.5);
    EXPECT_NEAR(popover.arrowTip().y(), anchor.bottom() + 1, 1.5);
}

enum class Move { resize, banner, wheel };

const struct {
    Move move;
    const char* name;
} moves[] = {{Move::resize, "resized"}, {Move::banner, "banner"}, {Move::wheel, "scrolled"}};

// A place whose name and address each take several lines of the card.
Place longNamedPlace()
{
    return Place{QUuid::createUuid(),
                 QStringLiteral("Torre de Belém, the fortified tower on the north bank of the Tagus at the mouth of "
                                "the river"),
                 QStringLiteral("Avenida Brasília, 1400-038 Lisboa, Portugal, at the western end of the waterfront"),
                 38.6916, -9.2160};
}

// A point of the column's scrolling area that the popover does not cover.
QPoint besideThePopover(const WindowRig& rig, const Popover& popover)
{
    auto* scroll = rig.named<QWidget>("inspectorScroll");
    const QPoint spot = scroll->mapTo(rig.window.get(), QPoint(8, scroll->height() - 8));
    EXPECT_FALSE(popover.geometry().contains(spot));
    return spot;
}

} // namespace

// The popover opened on the chosen place's card stays with its button when the button moves: the window narrowed,
// the phone's banner pushing the card down, the column scrolled by the wheel. Its arrow stays on the button's bottom
// edge and the whole popover inside the window, off the banner's text.
TEST(CoordinatePopover, FollowsItsButtonWhenItMoves)
{
    uitest::AnimationsOff still;
    for (const auto& [scheme, schemeName] : schemes) {
        for (const auto& [move, moveName] : moves) {
            SCOPED_TRACE(moveName);
            WindowRig rig(scheme);
            if (move == Move::wheel) {
                // The banner that asks for a phone and a place with a long name make the column taller than the
                // window.
                rig.window->resize(960, 680);
                rig.unplugPhone();
            }
            rig.model->placeChoice().select(move == Move::wheel
                                                ? longNamedPlace()
                                                : Place{QUuid::createUuid(), QStringLiteral("Belém Tower"),
                                                        QStringLiteral("Lisbon"), 38.6916, -9.2160},
                                            false);
            ASSERT_TRUE(testsupport::drainUntilIdle());
            openPopoverOn(rig, "enterExactCoordinatesButton");
            auto* popover = rig.window->findChild<Popover*>();
            auto* button = rig.named<QWidget>("enterExactCoordinatesButton");
            const QRect before = inWindow(button, rig);
            expectArrowOnButton(*popover, button, rig);

            switch (move) {
            case Move::resize:
                rig.window->resize(960, 680);
                break;
            case Move::banner:
                rig.unplugPhone();
                break;
            case Move::wheel:
                uitest::turnWheel(rig.window.get(), besideThePopover(rig, *popover), 1);
                break;
            }
            ASSERT_TRUE(testsupport::drainUntilIdle());
            ASSERT_NE(inWindow(button, rig), before) << "the button did not move";
            ASSERT_TRUE(popover->isOpen());
            expectArrowOnButton(*popover, button, rig);
            const QRect bubble(popover->content()->mapTo(rig.window.get(), QPoint(0, 0)), popover->content()->size());
            EXPECT_TRUE(rig.window->rect().contains(bubble));
            if (move == Move::banner) {
                auto* banner = rig.named<QWidget>("deviceAttentionBanner");
                ASSERT_TRUE(banner && banner->isVisible());
                EXPECT_FALSE(bubble.intersects(inWindow(banner, rig))) << "the popover covers the banner";
            }
            for (const qreal ratio : {1.0, 1.5, 2.0}) {
                const QImage shot = uitest::paintShown(rig.window.get(), ratio);
                uitest::saveScreenshot(shot, QStringLiteral("window"),
                                       QStringLiteral("coordinate-popover-%1-%2-%3x")
                                           .arg(QString::fromLatin1(moveName), QString::fromLatin1(schemeName))
                                           .arg(ratio));
                // The bubble drawn where its arrow points from.
                EXPECT_TRUE(uitest::near(uitest::probe(shot, popover->arrowTip() + QPointF(0, 6)),
                                         brandColor(BrandColor::card, scheme)));
            }
        }
    }
}

// A refused jump grows the bubble by the error line, and the window's resize moves it: neither takes the keyboard
// from the field. What the user types next reaches the field, after the text as typed, and the error stays until the
// next attempt.
TEST(CoordinatePopover, TheFieldKeepsTheKeyboardWhenThePopoverGrowsOrMoves)
{
    uitest::AnimationsOff still;
    WindowRig rig;
    openPopoverOn(rig, "enterCoordinatesButton");
    auto* jump = rig.window->findChild<CoordinateJump*>();
    ASSERT_NE(jump, nullptr);
    ASSERT_TRUE(jump->field()->hasFocus());

    rig.type(QStringLiteral("nowhere"));
    rig.press(Qt::Key_Return);
    ASSERT_TRUE(popoverOpen(rig));
    ASSERT_TRUE(jump->hasError());
    ASSERT_TRUE(rig.named("coordinateError")->isVisible());
    EXPECT_TRUE(jump->field()->hasFocus());
    rig.type(QStringLiteral("x"));
    EXPECT_EQ(jump->field()->text(), QStringLiteral("nowherex"));
    EXPECT_TRUE(jump->hasError());

    rig.window->resize(960, 680);
    ASSERT_TRUE(testsupport::drainUntilIdle());
    ASSERT_TRUE(popoverOpen(rig));
    EXPECT_TRUE(jump->field()->hasFocus());
    rig.type(QStringLiteral("y"));
    EXPECT_EQ(jump->field()->text(), QStringLiteral("nowherexy"));
    EXPECT_TRUE(jump->hasError());
    EXPECT_FALSE(rig.model->placeChoice().selected().has_value());
}
