// The place card's hover: the icon buttons come with the pointer and fade in with the card over 0.14 s, and fade
// out before they give their room back.
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/kit/motion.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/library/library_buttons.h"
#include "app/gui/library/library_texts.h"
#include "app/gui/library/place_card_row.h"
#include "app/gui/library/saved_route_row.h"
#include "support/library_fixtures.h"
#include "tests/support/stepped_animation_clock.h"
#include "ui_test_support.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace quillo {
namespace {

// Runs with the motion switch on whatever the environment asks, and puts it back.
class AnimationsOn {
public:
    // Records the switch's current state before forcing animations on, so the destructor can put
    // back exactly what it found.
    AnimationsOn()
        : m_was(MotionSwitch::animationsEnabled())
    {
        MotionSwitch::setAnimationsEnabled(true);
    }
    // Restores the recorded state even when an expectation fails, since the object lives on the
    // test's stack.
    ~AnimationsOn() { MotionSwitch::setAnimationsEnabled(m_was); }

private:
    bool m_was;
};

// The fade takes 0.14 s, so 70 ms is about half way and 70 + 100 = 170 ms is past its end; each
// pair of steps checks once mid-fade and once after it.
TEST(PlaceCardRow, HoverButtonsFadeInAndOutWithTheCard)
{
    AnimationsOn moving;
    // The checks read opacity straight after each advanceBy, so the fade's progress follows the
    // stepped time and not the wall clock.
    testsupport::SteppedAnimationClock clock;
    PlaceCardFields fields;
    fields.title = QStringLiteral("Shibuya Crossing");
    fields.subtitle = QStringLiteral("Tokyo, Japan");
    fields.meta = QStringLiteral("35.65950, 139.70040");
    // An action must be given for the favourite button to exist; the second test shows that
    // without one it never appears.
    fields.onToggleFavorite = [] {};
    PlaceCardRow row(fields);
    row.resize(700, 72);
    row.show();
    // Lets the show and its layout take effect before the pointer is moved.
    QCoreApplication::processEvents();
    // Wherever the platform put the pointer, it starts outside the card.
    uitest::unhover(&row);
    // 200 ms is longer than the 0.14 s fade, so any fade-out started by the unhover has finished
    // before the hidden check.
    clock.advanceBy(200ms);
    const QList<SquareIconButton*> buttons = {row.favoriteButton(), row.copyButton(), row.routeButton(),
                                              row.removeButton()};
    for (SquareIconButton* button : buttons) {
        EXPECT_FALSE(button->isVisibleTo(&row));
    }

    // On hover the buttons take their place at once but start below full opacity.
    uitest::hover(&row);
    for (SquareIconButton* button : buttons) {
        EXPECT_TRUE(button->isVisibleTo(&row));
        EXPECT_LT(button->opacity(), 1) << "the buttons fade in rather than appear whole";
    }
    clock.advanceBy(70ms);
    for (SquareIconButton* button : buttons) {
        EXPECT_GT(button->opacity(), 0) << "half way";
        EXPECT_LT(button->opacity(), 1) << "half way";
    }
    // 170 ms after the hover, the 140 ms fade is complete, so opacity must be exactly 1.
    clock.advanceBy(100ms);
    for (SquareIconButton* button : buttons) {
        EXPECT_EQ(button->opacity(), 1);
    }

    // On leaving, the buttons stay visible, keeping their room, while they fade.
    uitest::unhover(&row);
    clock.advanceBy(70ms);
    for (SquareIconButton* button : buttons) {
        EXPECT_TRUE(button->isVisibleTo(&row)) << "still fading out";
        EXPECT_GT(button->opacity(), 0) << "half way";
        EXPECT_LT(button->opacity(), 1) << "half way";
    }
    // 170 ms after leaving, the fade-out is over: only now are the buttons hidden, with opacity
    // exactly 0.
    clock.advanceBy(100ms);
    for (SquareIconButton* button : buttons) {
        EXPECT_FALSE(button->isVisibleTo(&row));
        EXPECT_EQ(button->opacity(), 0);
    }
    // The use button is not in the hover list, so it stays visible after the hover buttons go.
    EXPECT_TRUE(row.useButton()->isVisibleTo(&row)) << "\"Change location\" stays whatever the pointer does";
}

TEST(PlaceCardRow, WithoutAnimationsTheButtonsComeAndGoAtOnce)
{
    // With animations off no clock is needed: every check follows the hover or unhover directly.
    uitest::AnimationsOff still;
    PlaceCardFields fields;
    fields.title = QStringLiteral("Paris");
    PlaceCardRow row(fields);
    row.resize(700, 72);
    row.show();
    QCoreApplication::processEvents();
    // Unhovering first puts the pointer in a known place outside the card, whatever the platform
    // did.
    uitest::unhover(&row);
    uitest::hover(&row);
    EXPECT_TRUE(row.copyButton()->isVisibleTo(&row));
    EXPECT_EQ(row.copyButton()->opacity(), 1);
    EXPECT_FALSE(row.favoriteButton()->isVisibleTo(&row)) << "no favourite button without its action";
    uitest::unhover(&row);
    EXPECT_FALSE(row.copyButton()->isVisibleTo(&row));
}

// Where the texts are cut short, at least 34 lie between where they end and the first action: the row's 12, the
// spacer's 10 and the row's 12 again.
void expectRoomBeforeTheActions(QWidget* card, const QList<QWidget*>& actions, const char* what)
{
    // Starts at the card's right edge, so with no visible action the labels are measured against
    // the card's end.
    qreal actionsLeft = card->width();
    for (QWidget* action : actions) {
        if (action->isVisibleTo(card)) {
            // Takes the leftmost visible action in card coordinates; hidden hover buttons are
            // ignored.
            actionsLeft = std::min<qreal>(actionsLeft, action->mapTo(card, QPoint()).x());
        }
    }
    const QList<ElidedLabel*> labels = card->findChildren<ElidedLabel*>();
    // A fatal assertion here returns only from this helper, not from the calling test.
    ASSERT_FALSE(labels.isEmpty());
    // Only the first label must be cut short; that is enough to show the texts are long enough to
    // press against the actions.
    EXPECT_TRUE(labels.first()->isElided()) << what;
    for (const ElidedLabel* label : labels) {
        const qreal labelRight = label->mapTo(card, QPoint(label->width(), 0)).x();
        const qreal textRight =
            label->mapTo(card, QPoint()).x() + QFontMetricsF(label->font()).horizontalAdvance(label->shownText());
        // The label's box must end exactly 34 before the actions: 12 + 10 + 12.
        EXPECT_EQ(actionsLeft - labelRight, 34) << what << ": " << label->text().toStdString();
        // The drawn text must end at least 34 before the actions; the 0.5 allows for fractional
        // font advances.
        EXPECT_GE(actionsLeft - textRight, 34 - 0.5) << what << ": " << label->text().toStdString();
    }
}

TEST(LibraryCards, LongTextsStopAtLeast34BeforeTheActions)
{
    uitest::AnimationsOff still;
    const QString longText = QStringLiteral("Rua Augusta Arch and the long way down to the river at Praça do Comércio");
    PlaceCardFields fields;
    fields.title = longText;
    fields.subtitle = longText;
    // The meta line carries the long text too, so every label on the card has to shorten.
    fields.meta = QStringLiteral("38.70810, -9.13660  ·  ") + longText;
    fields.onToggleFavorite = [] {};
    PlaceCardRow place(fields);
    place.resize(560, 72);
    place.show();
    QCoreApplication::processEvents();
    const QList<QWidget*> placeActions = {place.favoriteButton(), place.copyButton(), place.routeButton(),
                                          place.removeButton(), place.useButton()};
    uitest::unhover(&place);
    QCoreApplication::processEvents();
    // Unhovered, only the use button counts, so the labels can reach further right.
    expectRoomBeforeTheActions(&place, placeActions, "place card");
    uitest::hover(&place);
    QCoreApplication::processEvents();
    // Hovered, the icon buttons take room, and the labels must shrink to keep the same 34.
    expectRoomBeforeTheActions(&place, placeActions, "hovered place card");

    SavedRoute walk = librarytest::route(longText, {librarytest::place(QStringLiteral("A"), QString(), 38.7, -9.1),
                                                    librarytest::place(QStringLiteral("B"), QString(), 38.8, -9.2)});
    const AbbreviatedDates dates;
    SavedRouteRow route(
        walk, dates, [] {}, [] {}, [] {});
    route.resize(400, 72);
    route.show();
    QCoreApplication::processEvents();
    // The route card's three actions are always shown, so it is measured once, without a hover.
    expectRoomBeforeTheActions(&route, {route.exportButton(), route.removeButton(), route.loadButton()}, "route card");
}

} // namespace
} // namespace quillo
