// The place card's hover: the icon buttons come with the pointer and fade in with the card over 0.14 s, and fade
// out before they give their room back.
#include "app/library/library_buttons.h"
#include "app/library/place_card_row.h"
#include "app/ui/hoverable_button.h"
#include "app/ui/motion.h"
#include "ui_test_support.h"

#include <QTest>
#include <gtest/gtest.h>

namespace quillo {
namespace {

// Runs with the motion switch on whatever the environment asks, and puts it back.
class AnimationsOn {
public:
    AnimationsOn()
        : m_was(MotionSwitch::animationsEnabled())
    {
        MotionSwitch::setAnimationsEnabled(true);
    }
    ~AnimationsOn() { MotionSwitch::setAnimationsEnabled(m_was); }

private:
    bool m_was;
};

TEST(PlaceCardRow, HoverButtonsFadeInAndOutWithTheCard)
{
    AnimationsOn moving;
    PlaceCardFields fields;
    fields.title = QStringLiteral("Shibuya Crossing");
    fields.subtitle = QStringLiteral("Tokyo, Japan");
    fields.meta = QStringLiteral("35.65950, 139.70040");
    fields.onToggleFavorite = [] {};
    PlaceCardRow row(fields);
    row.resize(700, 72);
    row.show();
    QCoreApplication::processEvents();
    // Wherever the platform put the pointer, it starts outside the card.
    uitest::unhover(&row);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !row.copyButton()->isVisibleTo(&row); }));
    const QList<SquareIconButton*> buttons = {row.favoriteButton(), row.copyButton(), row.routeButton(),
                                              row.removeButton()};
    for (SquareIconButton* button : buttons) {
        EXPECT_FALSE(button->isVisibleTo(&row));
    }

    uitest::hover(&row);
    for (SquareIconButton* button : buttons) {
        EXPECT_TRUE(button->isVisibleTo(&row));
        EXPECT_LT(button->opacity(), 1) << "the buttons fade in rather than appear whole";
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return row.copyButton()->opacity() == 1; }));
    for (SquareIconButton* button : buttons) {
        EXPECT_EQ(button->opacity(), 1);
    }

    uitest::unhover(&row);
    EXPECT_TRUE(row.copyButton()->isVisibleTo(&row)) << "still fading out";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !row.copyButton()->isVisibleTo(&row); }));
    for (SquareIconButton* button : buttons) {
        EXPECT_FALSE(button->isVisibleTo(&row));
        EXPECT_EQ(button->opacity(), 0);
    }
    EXPECT_TRUE(row.useButton()->isVisibleTo(&row)) << "\"Change location\" stays whatever the pointer does";
}

TEST(PlaceCardRow, WithoutAnimationsTheButtonsComeAndGoAtOnce)
{
    uitest::AnimationsOff still;
    PlaceCardFields fields;
    fields.title = QStringLiteral("Paris");
    PlaceCardRow row(fields);
    row.resize(700, 72);
    row.show();
    QCoreApplication::processEvents();
    uitest::unhover(&row);
    uitest::hover(&row);
    EXPECT_TRUE(row.copyButton()->isVisibleTo(&row));
    EXPECT_EQ(row.copyButton()->opacity(), 1);
    EXPECT_FALSE(row.favoriteButton()->isVisibleTo(&row)) << "no favourite button without its action";
    uitest::unhover(&row);
    EXPECT_FALSE(row.copyButton()->isVisibleTo(&row));
}

} // namespace
} // namespace quillo
