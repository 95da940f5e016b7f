// Framed buttons and the quiet text link: looks per style, states, sizes and probed colours, in both schemes.
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/kit/resting_pointer.h"
#include "tests/support/event_drain.h"
#include "ui_test_support.h"

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using quillo::style::operator""_px;

namespace quillo {
namespace {

using uitest::near;
using uitest::over;
using uitest::probe;

struct LookRow {
    ButtonStyle style;
    BrandColor normal;
    qreal height;
    qreal radius;
    bool shadow;
    bool hugging;
    qreal fontSize;
};

TEST(ButtonStyles, EachStyleMapsOntoItsLook)
{
    const LookRow rows[] = {
        {PrimaryButtonStyle{true, {.height = 40_px}}, BrandColor::accent, 40, 12, true, false, 13},
        {PrimaryButtonStyle{false, {.height = 36_px}}, BrandColor::surface, 36, 12, true, false, 13},
        {SecondaryButtonStyle{{.height = 38_px}}, BrandColor::card, 38, 11, false, false, 13},
        {DestructiveButtonStyle{{.height = 40_px}}, BrandColor::errorBg, 40, 12, false, false, 13},
        {MiniButtonStyle{true}, BrandColor::accent, 28, 8, false, true, 12},
        {MiniButtonStyle{false}, BrandColor::card, 28, 8, false, true, 12},
    };
    for (const LookRow& row : rows) {
        const ButtonLook look = lookOf(row.style);
        EXPECT_EQ(look.normal.name(), row.normal);
        EXPECT_EQ(look.height, row.height);
        EXPECT_EQ(look.radius, row.radius);
        EXPECT_EQ(look.shadow, row.shadow);
        EXPECT_EQ(look.hugging, row.hugging);
        EXPECT_EQ(look.label.size, row.fontSize);
    }
    const ButtonLook disabled = lookOf(PrimaryButtonStyle{false, {.height = 40_px}});
    EXPECT_FALSE(disabled.enabled);
    EXPECT_EQ(disabled.foreground.name(), BrandColor::tertiary);
    EXPECT_EQ(disabled.stroke.name(), BrandColor::border);
    EXPECT_EQ(lookOf(SecondaryButtonStyle{}).stroke, ColorRef(BrandColor::borderStrong, 0.7));
    EXPECT_EQ(lookOf(DestructiveButtonStyle{}).hover, ColorRef(BrandColor::error, 0.14));
    EXPECT_EQ(lookOf(DestructiveButtonStyle{}).pressed, ColorRef(BrandColor::error, 0.2));
}

// A size is a length, never a bare number: a number cannot fill a button kind's first field by its position.
template <typename Style>
concept FilledByNumber = requires
{
    Style{38};
};
static_assert(!FilledByNumber<SecondaryButtonStyle>);
static_assert(!FilledByNumber<style::ButtonMetrics>);
static_assert(!std::is_convertible_v<int, style::Px> && !std::is_convertible_v<double, style::PxF>);
static_assert(FilledByNumber<style::Px> && style::Px{38} == 38);

// A button kind with a width of its own holds the button at it, through a style change too; a kind without one
// leaves the width its owner gave.
TEST(ButtonStyles, AKindsWidthHoldsTheButton)
{
    constexpr style::ButtonMetrics wide{.height = 38_px, .width = 150_px};
    HoverableButton sized(QStringLiteral("A label wider than the kind allows, by far"), PrimaryButtonStyle{true, wide});
    EXPECT_EQ(sized.minimumWidth(), 150);
    EXPECT_EQ(sized.maximumWidth(), 150);
    EXPECT_EQ(sized.height(), 38);
    sized.setButtonStyle(PrimaryButtonStyle{false, wide});
    EXPECT_EQ(sized.minimumWidth(), 150);
    EXPECT_EQ(sized.maximumWidth(), 150);

    HoverableButton owned(QStringLiteral("Go"), SecondaryButtonStyle{style::Buttons::sheetAction});
    owned.setFixedWidth(90);
    owned.setButtonStyle(SecondaryButtonStyle{style::Buttons::sheetAction});
    EXPECT_EQ(owned.minimumWidth(), 90);
    EXPECT_EQ(owned.maximumWidth(), 90);
}

class ButtonsShot : public ::testing::TestWithParam<ColorScheme> {
protected:
    uitest::AnimationsOff still;
};

TEST_P(ButtonsShot, FillsProbedAndSizesHeld)
{
    const ColorScheme scheme = GetParam();
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* primary = new HoverableButton(QStringLiteral("Change Location"), PrimaryButtonStyle{true, {.height = 40_px}});
    auto* primaryHover = new HoverableButton(QStringLiteral("Hovered"), PrimaryButtonStyle{true, {.height = 40_px}});
    auto* primaryPressed = new HoverableButton(QStringLiteral("Pressed"), PrimaryButtonStyle{true, {.height = 40_px}});
    auto* primaryOff =
        new HoverableButton(QStringLiteral("Change Location"), PrimaryButtonStyle{false, {.height = 40_px}});
    primaryOff->setEnabled(false);
    auto* secondary = new HoverableButton(QStringLiteral("Import GPX"), SecondaryButtonStyle{{.height = 38_px}});
    secondary->setSymbol(SymbolName("square.and.arrow.down"));
    auto* secondaryHover =
        new HoverableButton(QStringLiteral("Secondary hovered"), SecondaryButtonStyle{{.height = 38_px}});
    auto* destructive =
        new HoverableButton(QStringLiteral("Restore Real Location"), DestructiveButtonStyle{{.height = 40_px}});
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* miniProminent = new HoverableButton(QStringLiteral("Save"), MiniButtonStyle{true});
    auto* miniQuiet = new HoverableButton(QStringLiteral("Cancel"), MiniButtonStyle{false});
    auto* miniLong = new HoverableButton(QStringLiteral("A much longer label"), MiniButtonStyle{false});
    auto* quiet =
        new QuietTextButton(QStringLiteral("Retry Connection"), SymbolName("arrow.clockwise"), BrandColor::text);
    auto* quietHover = new QuietTextButton(QStringLiteral("Open USB Guide"), std::nullopt, BrandColor::text);
    auto* quietOff = new QuietTextButton(QStringLiteral("Waiting…"), SymbolName("hand.tap"), BrandColor::text);
    quietOff->setEnabled(false);
    auto* secondaryOff = new HoverableButton(QStringLiteral("Export GPX"), SecondaryButtonStyle{{.height = 38_px}});
    secondaryOff->setEnabled(false);
    row->addWidget(miniProminent);
    row->addWidget(miniQuiet);
    row->addWidget(miniLong);
    row->addStretch(1);
    auto* links = new QHBoxLayout;
    links->setSpacing(12);
    links->addWidget(quiet);
    links->addWidget(quietHover);
    links->addWidget(quietOff);
    links->addStretch(1);
    for (QWidget* w : std::initializer_list<QWidget*>{primary, primaryHover, primaryPressed, primaryOff, secondary,
                                                      secondaryHover, secondaryOff, destructive}) {
        layout->addWidget(w);
    }
    layout->addLayout(row);
    layout->addLayout(links);
    auto stage = uitest::stage(column, scheme, 460);
    uitest::render(stage.get());
    uitest::hover(primaryHover);
    uitest::hover(primaryOff);
    uitest::hover(secondaryHover);
    uitest::hover(quietHover);
    primaryPressed->setDown(true);
    Q_EMIT primaryPressed->pressed();
    const QString name =
        scheme == ColorScheme::light ? QStringLiteral("buttons-light") : QStringLiteral("buttons-dark");
    const QImage image = uitest::saveScreenshot(stage.get(), QStringLiteral("kit"), name);

    const auto at = [&](QWidget* w, qreal x, qreal y) {
        return probe(image, uitest::positionIn(w, stage.get()) + QPointF(x, y));
    };
    const QColor window = brandColor(BrandColor::windowBg, scheme);
    EXPECT_TRUE(near(at(primary, 8, 20), brandColor(BrandColor::accent, scheme)));
    EXPECT_TRUE(near(at(primaryHover, 8, 20), brandColor(BrandColor::accentHover, scheme)));
    EXPECT_TRUE(near(at(primaryPressed, 12, 20), brandColor(BrandColor::accentHover, scheme)));
    // Disabled primary: surface fill, also under the pointer.
    EXPECT_TRUE(near(at(primaryOff, 8, 20), brandColor(BrandColor::surface, scheme)));
    EXPECT_TRUE(near(at(secondary, 8, 19), brandColor(BrandColor::card, scheme)));
    EXPECT_TRUE(near(at(secondaryHover, 8, 19), brandColor(BrandColor::surface, scheme)));
    EXPECT_TRUE(near(at(destructive, 8, 20), over(brandColor(BrandColor::errorBg, scheme), window)));
    EXPECT_TRUE(near(at(miniProminent, 4, 14), brandColor(BrandColor::accent, scheme)));
    EXPECT_NEAR(quietHover->contentOpacity(), 0.72, 0.001);
    EXPECT_NEAR(quiet->contentOpacity(), 1.0, 0.001);

    // Full-width styles take the offered width; minis hug their label plus 24; heights are exact.
    EXPECT_EQ(primary->width(), 428);
    EXPECT_EQ(secondary->width(), 428);
    EXPECT_EQ(primary->shapeRect().height(), 40);
    EXPECT_EQ(primary->height(), 40);
    EXPECT_EQ(secondary->height(), 38);
    EXPECT_EQ(miniQuiet->height(), 28);
    EXPECT_EQ(miniLong->height(), 28);
    EXPECT_EQ(miniQuiet->width(), miniQuiet->sizeHint().width());
    EXPECT_GT(miniLong->width(), miniQuiet->width());
}

INSTANTIATE_TEST_SUITE_P(Schemes, ButtonsShot, ::testing::Values(ColorScheme::light, ColorScheme::dark));

TEST(Buttons, HoverTracksThePointer)
{
    uitest::AnimationsOff still;
    HoverableButton button(QStringLiteral("Go"), SecondaryButtonStyle{});
    EXPECT_FALSE(button.hovering());
    uitest::hover(&button);
    EXPECT_TRUE(button.hovering());
    uitest::unhover(&button);
    EXPECT_FALSE(button.hovering());
}

// A button that comes to stand under a pointer that does not move is hovered at once, and one that moves away
// from under it is not; the pointer's next move out then takes the hover away as usual. The buttons come and go as
// a column's do: one is shown below the other, which then hides, and the layout moves the first up in its place. The
// window follows a resting pointer, as the app's does.
TEST(Buttons, HoverFollowsButtonsThatComeAndGoUnderAStillPointer)
{
    uitest::AnimationsOff still;
    QWidget window;
    new RestingPointer(&window);
    window.resize(300, 200);
    auto* column = new QVBoxLayout(&window);
    auto* first = new HoverableButton(QStringLiteral("Restore"), SecondaryButtonStyle{{.height = 38_px}}, &window);
    auto* second = new HoverableButton(QStringLiteral("Change"), SecondaryButtonStyle{{.height = 38_px}}, &window);
    column->addWidget(first);
    column->addWidget(second);
    column->addStretch(1);
    second->hide();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint spot = first->geometry().center();
    QTest::mouseMove(&window, spot);
    ASSERT_TRUE(testsupport::drainUntilIdle());
    ASSERT_TRUE(first->hovering());

    // The second takes the first's place under the pointer.
    second->show();
    first->hide();
    ASSERT_TRUE(testsupport::drainUntilIdle());
    ASSERT_EQ(window.childAt(spot), second);
    EXPECT_FALSE(first->hovering());
    EXPECT_TRUE(second->hovering());

    // Pushed down by the first coming back above it, it stands away from the pointer.
    first->show();
    ASSERT_TRUE(testsupport::drainUntilIdle());
    ASSERT_EQ(window.childAt(spot), first);
    EXPECT_FALSE(second->hovering());
    EXPECT_TRUE(first->hovering());

    // And the pointer's going takes the hover away.
    QTest::mouseMove(&window, QPoint(spot.x(), window.height() - 5));
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_FALSE(first->hovering());
    EXPECT_FALSE(second->hovering());
}

// The caller sizes the symbol and sets its distance from the text; without them the symbol takes the label's size
// and stands 6 from the text.
TEST(Buttons, SymbolTakesTheCallersSizeAndGap)
{
    const QString text = QStringLiteral("Enter coordinates");
    HoverableButton plain(text, MiniButtonStyle{false});
    HoverableButton bare(text, MiniButtonStyle{false});
    plain.setSymbol(SymbolName("scope"));
    EXPECT_EQ(plain.symbolSize(), 12);
    EXPECT_EQ(plain.symbolGap(), 6);
    const struct {
        qreal size;
        qreal gap;
    } rows[] = {{11, 6}, {12, 7}, {11, 5}};
    for (const auto& row : rows) {
        HoverableButton button(text, MiniButtonStyle{false});
        button.setSymbol(SymbolName("scope"), row.size, row.gap);
        EXPECT_EQ(button.symbolSize(), row.size);
        EXPECT_EQ(button.symbolGap(), row.gap);
        // A hugging button is as wide as its label row: the symbol, the gap and the text.
        EXPECT_NEAR(button.sizeHint().width(), bare.sizeHint().width() + row.size + row.gap, 1);
        // Taking the symbol away and giving it again without a size returns to the label's size.
        button.setSymbol(SymbolName("scope"));
        EXPECT_EQ(button.sizeHint().width(), plain.sizeHint().width());
    }
}

TEST(Buttons, TheWholeShapeIsClickable)
{
    HoverableButton button(QStringLiteral("Go"), PrimaryButtonStyle{true, {.height = 40_px}});
    button.resize(200, button.sizeHint().height());
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(3, 38));
    EXPECT_EQ(clicked.count(), 1);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(197, 2));
    EXPECT_EQ(clicked.count(), 2);
}

} // namespace
} // namespace quillo
