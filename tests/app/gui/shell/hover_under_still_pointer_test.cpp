// Hover follows what lies under a pointer that does not move. A row that a wheel scrolls away, that a resize of the
// window shifts or that moves up when the one above it goes, loses its hover at once, and what comes under the
// pointer instead gains it, for every kind of hoverable control of the window.
#include "app/gui/kit/choice_pill.h"
#include "app/gui/library/place_card_row.h"
#include "app/gui/library/saved_route_row.h"
#include "app/gui/library/settings_components.h"
#include "app/gui/onboarding/guide_parts.h"

#include "support/window_rig.h"
#include "tests/support/event_drain.h"
#include "ui_test_support.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QScrollBar>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace quillo;
using namespace shelltest;

namespace {

QList<Place> places(int count)
{
    QList<Place> list;
    for (int i = 0; i < count; ++i) {
        list.append(Place{QUuid::createUuid(), QStringLiteral("Place %1").arg(i + 1), QStringLiteral("Lisbon"),
                          38.70 + i * 0.01, -9.14});
    }
    return list;
}

void fillLists(Store& store)
{
    store.favorites = places(12);
    for (const Place& place : places(12)) {
        store.history.append(HistoryEntry{QUuid::createUuid(), place, QDateTime(QDate(2026, 2, 1), QTime(9, 0))});
        store.savedRoutes.append(SavedRoute{QUuid::createUuid(),
                                            QStringLiteral("Along ") + place.title,
                                            {place, places(1).first()},
                                            QDateTime(QDate(2026, 2, 1), QTime(9, 0))});
    }
}

// The shown rows of a kind, from the top.
template <typename Row>
QList<QWidget*> shownRows(const WindowRig& rig)
{
    QList<QWidget*> rows;
    for (Row* row : rig.window->findChildren<Row*>()) {
        if (row->isVisible()) {
            rows.append(row);
        }
    }
    std::sort(rows.begin(), rows.end(), [&rig](const QWidget* a, const QWidget* b) {
        return a->mapTo(rig.window.get(), QPoint()).y() < b->mapTo(rig.window.get(), QPoint()).y();
    });
    return rows;
}

template <typename Row>
bool rowHovering(const QWidget* row)
{
    return static_cast<const Row*>(row)->hovering();
}

bool covers(const QWidget* widget, const QWidget* window, QPoint spot)
{
    return widget->rect().contains(widget->mapFrom(window, spot));
}

enum class Shift { wheel, resize, rowAboveGoes };

struct Case {
    const char* name;
    Shift shift;
    QSize size;
    // Brings the control's view up in the window.
    std::function<void(WindowRig&)> open;
    // The control the pointer rests on.
    std::function<QWidget*(WindowRig&)> control;
    // Whether the control draws itself hovered (for a control without a look of its own, Qt's own reading).
    std::function<bool(const QWidget*)> hovering;
    // Notches of the wheel, positive down.
    int notches = 5;
};

// The pointer held by no window, so that the window opens without it (the offscreen platform keeps its place from
// one test to the next).
void pointerAway()
{
    QCursor::setPos(-1000, -1000);
    ASSERT_TRUE(testsupport::drainUntilIdle());
}

// The pointer comes into the window where nothing moves, at the empty end of the menu bar, before the views change.
void pointerIn(WindowRig& rig)
{
    QTest::mouseMove(rig.window.get(), QPoint(rig.window->width() - 4, 4));
    ASSERT_TRUE(testsupport::drainUntilIdle());
}

void showSection(WindowRig& rig, AppSection section)
{
    rig.model->placeChoice().setSection(section);
    ASSERT_TRUE(testsupport::drainUntilIdle());
}

// Settings scrolled to its end, where the help card's rows are.
void showSettingsEnd(WindowRig& rig)
{
    showSection(rig, AppSection::settings);
    QScrollBar* bar = rig.named<QAbstractScrollArea>("libraryScroll")->verticalScrollBar();
    bar->setValue(bar->maximum());
    ASSERT_TRUE(testsupport::drainUntilIdle());
}

const QSize wide(1220, 780);
const QSize narrow(960, 680);
const QSize low(1220, 680);
const QSize tall(1220, 900);

const Case cases[] = {
    {"settings-link-row", Shift::wheel, wide, showSettingsEnd,
     [](WindowRig& rig) { return rig.named("troubleshootingRow"); }, rowHovering<LinkRow>, -5},
    {"favorite-place-card", Shift::wheel, wide, [](WindowRig& rig) { showSection(rig, AppSection::favorites); },
     [](WindowRig& rig) { return shownRows<PlaceCardRow>(rig).value(1); }, rowHovering<PlaceCardRow>},
    {"saved-route-row", Shift::wheel, wide,
     [](WindowRig& rig) {
         showSection(rig, AppSection::favorites);
         rig.click(rig.named("favoritesRoutesTab"));
     },
     [](WindowRig& rig) { return shownRows<SavedRouteRow>(rig).value(1); }, rowHovering<SavedRouteRow>},
    {"history-place-card", Shift::wheel, wide, [](WindowRig& rig) { showSection(rig, AppSection::history); },
     [](WindowRig& rig) { return shownRows<PlaceCardRow>(rig).value(1); }, rowHovering<PlaceCardRow>},
    {"guide-clickable-row", Shift::wheel, narrow,
     [](WindowRig& rig) {
         rig.model->phoneSetup().setOnboardingStep(OnboardingStep::developer);
         rig.model->phoneSetup().setShowOnboarding(true);
         ASSERT_TRUE(testsupport::drainUntilIdle());
     },
     [](WindowRig& rig) { return shownRows<InstructionRow>(rig).value(1); },
     [](const QWidget* row) { return row->underMouse(); }},
    // The banner that asks for a phone makes the column taller than the window.
    {"route-pace-pill", Shift::wheel, narrow,
     [](WindowRig& rig) {
         rig.unplugPhone();
         showSection(rig, AppSection::route);
     },
     [](WindowRig& rig) { return rig.named("pacePill-walk"); }, rowHovering<ChoicePill>},
    // Taller, the page scrolled to its end scrolls back by what it gains.
    {"settings-link-row-resized", Shift::resize, low, showSettingsEnd,
     [](WindowRig& rig) { return rig.named("troubleshootingRow"); }, rowHovering<LinkRow>},
    {"favorite-place-card-moved-up", Shift::rowAboveGoes, wide,
     [](WindowRig& rig) { showSection(rig, AppSection::favorites); },
     [](WindowRig& rig) { return shownRows<PlaceCardRow>(rig).value(1); }, rowHovering<PlaceCardRow>},
};

void moveAwayFromUnder(const Case& c)
{
    WindowRig rig(ColorScheme::light, fillLists);
    QWidget* window = rig.window.get();
    window->resize(c.size);
    ASSERT_TRUE(testsupport::drainUntilIdle());
    pointerIn(rig);
    c.open(rig);
    QWidget* control = c.control(rig);
    ASSERT_TRUE(control && control->isVisible());
    const QPoint spot = control->mapTo(window, QPoint(control->width() - 12, control->height() / 2));
    ASSERT_TRUE(window->rect().contains(spot));
    QTest::mouseMove(window, spot);
    ASSERT_TRUE(testsupport::drainUntilIdle());
    ASSERT_TRUE(c.hovering(control));

    QPointer<QWidget> next;
    switch (c.shift) {
    case Shift::wheel:
        uitest::turnWheel(window, spot, c.notches);
        break;
    case Shift::resize:
        window->resize(tall);
        break;
    case Shift::rowAboveGoes:
        next = shownRows<PlaceCardRow>(rig).value(2);
        rig.model->library().removeFavoritePlace(rig.model->library().favorites().first());
        break;
    }
    ASSERT_TRUE(testsupport::drainUntilIdle());
    ASSERT_FALSE(covers(control, window, spot)) << "the control still lies under the pointer";

    EXPECT_FALSE(c.hovering(control));
    EXPECT_FALSE(control->underMouse());
    QWidget* under = window->childAt(spot);
    EXPECT_TRUE(!under || under->underMouse()) << "what lies under the pointer is not entered";
    if (next) {
        ASSERT_TRUE(covers(next, window, spot));
        EXPECT_TRUE(c.hovering(next)) << "the row that came under the pointer is not hovered";
    }
}

} // namespace

TEST(HoverUnderAStillPointer, FollowsControlsThatMoveAway)
{
    uitest::AnimationsOff still;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        moveAwayFromUnder(c);
    }
}

// The Settings page scrolled one notch under a resting pointer: the highlight leaves the row that moved away and
// goes to the row that came under the pointer, in either appearance and at each ratio.
TEST(HoverUnderAStillPointer, ScrolledSettingsHighlightTheRowUnderThePointer)
{
    uitest::AnimationsOff still;
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        pointerAway();
        WindowRig rig(scheme);
        QWidget* window = rig.window.get();
        pointerIn(rig);
        showSettingsEnd(rig);
        auto* row = rig.named<LinkRow>("troubleshootingRow");
        auto* above = rig.named<LinkRow>("setupGuideRow");
        const QPoint spot = row->mapTo(window, QPoint(row->width() - 12, row->height() / 2));
        QTest::mouseMove(window, spot);
        ASSERT_TRUE(testsupport::drainUntilIdle());
        ASSERT_TRUE(row->hovering());
        uitest::turnWheel(window, spot, -1);
        ASSERT_TRUE(testsupport::drainUntilIdle());
        ASSERT_TRUE(covers(above, window, spot));
        EXPECT_FALSE(row->hovering());
        EXPECT_TRUE(above->hovering());
        const char* schemeName = scheme == ColorScheme::dark ? "dark" : "light";
        for (const qreal ratio : {1.0, 1.5, 2.0}) {
            const QImage shot = uitest::paintShown(window, ratio);
            uitest::saveScreenshot(shot, QStringLiteral("window"),
                                   QStringLiteral("settings-scrolled-under-still-pointer-%1-%2x")
                                       .arg(QString::fromLatin1(schemeName))
                                       .arg(ratio));
            // Each row's own padding, left of its icon chip: the card's colour, or the hover fill under the pointer.
            const auto padding = [&](const QWidget* of) {
                return uitest::probe(shot, uitest::positionIn(of, window) + QPointF(4, of->height() / 2.0));
            };
            EXPECT_TRUE(uitest::near(padding(row), brandColor(BrandColor::card, scheme), 4))
                << schemeName << " at " << ratio;
            EXPECT_TRUE(uitest::near(padding(above), brandColor(BrandColor::surface, scheme), 4))
                << schemeName << " at " << ratio;
        }
    }
}
