// Small display components, choice pills and glyph buttons: texts, sizes, states and probed colours, with
// screenshots in both schemes.
#include "app/gui/kit/card_surface.h"
#include "app/gui/kit/choice_pill.h"
#include "app/gui/kit/display_components.h"
#include "app/gui/kit/glyph_button.h"
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/kit/shadow_caster.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/kit/typography.h"
#include "ui_test_support.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTextDocument>
#include <QToolTip>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace quillo {
namespace {

using uitest::near;
using uitest::over;
using uitest::probe;

// Any scheme other than light is named "dark"; the name only suffixes screenshot files.
const char* schemeName(ColorScheme scheme)
{
    return scheme == ColorScheme::light ? "light" : "dark";
}

// Runs each test once per colour scheme: it builds a column of widgets, stages it in that scheme,
// saves a screenshot and probes pixels against the scheme's brand colours.
class Shot : public ::testing::TestWithParam<ColorScheme> {
protected:
    // A member, so it lasts through the whole test; the colour probes assume widgets drawn at
    // rest, not part way through a transition.
    uitest::AnimationsOff still;
    // For example, name("pills") gives "pills-light" or "pills-dark".
    QString name(const char* what) const
    {
        return QStringLiteral("%1-%2").arg(QLatin1String(what), QLatin1String(schemeName(GetParam())));
    }
};

TEST_P(Shot, SmallComponents)
{
    const ColorScheme scheme = GetParam();
    // Widgets are created without parents; the layouts reparent them to the column once each
    // layout is installed on it or added to one that is.
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    // Given in mixed case; the check below expects the eyebrow to show it in capitals.
    auto* eyebrow = new SectionEyebrow(QStringLiteral("Session Duration"));
    layout->addWidget(eyebrow);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(10);
    // Kept to check derived geometry: the expected symbol size 14.28 and corner radius 10.2 are
    // 0.42 × 34 and 0.30 × 34.
    auto* chip34 = new IconChip(SymbolName("iphone"), BrandColor::success, 34);
    chips->addWidget(chip34);
    chips->addWidget(new IconChip(SymbolName("exclamationmark.triangle"), BrandColor::warning, 34));
    chips->addWidget(new IconChip(SymbolName("lock.fill"), BrandColor::error, 44));
    chips->addWidget(new IconChip(SymbolName("info.circle.fill"), BrandColor::info, 24));
    // The two pills differ only in the last flag; the probes at their right ends below tell the
    // filled capsule from the bare one.
    auto* readyPill = new StatusPill(QStringLiteral("Ready"), BrandColor::success, true);
    auto* plainPill = new StatusPill(QStringLiteral("Idle"), BrandColor::dotIdle, false);
    chips->addWidget(readyPill);
    chips->addWidget(new StatusPill(QStringLiteral("Reconnecting"), BrandColor::warning, true));
    chips->addWidget(plainPill);
    chips->addStretch(1);
    layout->addLayout(chips);
    auto* hairline = new Hairline;
    layout->addWidget(hairline);
    auto* rules = new QHBoxLayout;
    // The text is far wider than the 220 px cap, so the label must elide and carry the full text
    // as its tooltip.
    auto* left = new ElidedLabel(QStringLiteral("A very long place name that does not fit in the space it has here"),
                                 brandFont(13, QFont::DemiBold), BrandColor::text);
    left->setMaximumWidth(220);
    rules->addWidget(left);
    auto* vertical = new VerticalHairline;
    vertical->setFixedHeight(18);
    rules->addWidget(vertical);
    auto* mono = new ElidedLabel(QStringLiteral("48.85837, 2.29448"), monoFont(12), BrandColor::secondary);
    rules->addWidget(mono);
    rules->addStretch(1);
    layout->addLayout(rules);
    // The text runs past two lines at this width, so lineCount must report the cap of 2, not the
    // number of lines the text needs.
    auto* paragraph =
        new ParagraphLabel(QStringLiteral("A paragraph with extra line spacing that wraps over several lines and is "
                                          "cut after two of them with an ellipsis at the end of the second line."),
                           brandFont(12), BrandColor::secondary, 2);
    paragraph->setMaximumLines(2);
    layout->addWidget(paragraph);
    // The screenshot is taken after staging, and every probe below reads this one image, so widget
    // positions must be mapped into stage coordinates.
    auto stage = uitest::stage(column, scheme, 440);
    const QImage image = uitest::saveScreenshot(stage.get(), QStringLiteral("kit"), name("small-components"));

    EXPECT_EQ(eyebrow->shownText(), QStringLiteral("SESSION DURATION"));
    // The chip takes its fixed side exactly, whatever the layout offers.
    EXPECT_EQ(chip34->size(), QSize(34, 34));
    EXPECT_NEAR(chip34->symbolSize(), 14.28, 1e-9);
    EXPECT_NEAR(chip34->cornerRadius(), 10.2, 1e-9);
    EXPECT_EQ(hairline->height(), 1);
    EXPECT_EQ(vertical->width(), 1);
    EXPECT_TRUE(left->isElided());
    EXPECT_EQ(left->toolTip(), left->text());
    // Measured at the paragraph's own laid-out width, the count shows the cap holds after layout.
    EXPECT_EQ(paragraph->lineCount(paragraph->width()), 2);
    const QColor window = brandColor(BrandColor::windowBg, scheme);
    // positionIn gives the chip's origin in stage coordinates, which index the screenshot pixels.
    const QPointF chipAt = uitest::positionIn(chip34, stage.get());
    // (4, 17) is near the chip's left edge at half its 34 px height, away from the symbol; the
    // pixel must be the success colour at 12% opacity composited over the window.
    EXPECT_TRUE(near(probe(image, chipAt + QPointF(4, 17)),
                     over(withOpacity(brandColor(BrandColor::success, scheme), 0.12), window)));
    // y 0.5 is the middle of the one-pixel hairline row, and x 100 is well inside its length.
    EXPECT_TRUE(near(probe(image, uitest::positionIn(hairline, stage.get()) + QPointF(100, 0.5)),
                     brandColor(BrandColor::border, scheme)));
    // A filled pill has a tinted capsule; an unfilled one shows the window behind its text.
    EXPECT_TRUE(near(probe(image, uitest::positionIn(readyPill, stage.get()) + QPointF(readyPill->width() - 3, 11)),
                     over(withOpacity(brandColor(BrandColor::success, scheme), 0.12), window)));
    // The same offset on the unfilled pill, 3 px inside its right end, must show the window colour
    // unchanged.
    EXPECT_TRUE(
        near(probe(image, uitest::positionIn(plainPill, stage.get()) + QPointF(plainPill->width() - 3, 11)), window));
}

// Checks callout cards with and without detail and actions, and a card surface whose shadow falls
// outside its own rectangle.
TEST_P(Shot, CalloutCards)
{
    const ColorScheme scheme = GetParam();
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    // Room at the bottom for the last card's shadow, which this container paints.
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(12);
    // This card has a wrapping detail and two actions, so it must come out taller than the warning
    // card, which has a short detail and none.
    auto* withActions = new CalloutCard(SymbolName("lock.fill"), BrandColor::error, BrandColor::errorBg,
                                        QStringLiteral("Trust this computer"),
                                        QStringLiteral("Unlock your iPhone and tap Trust when it asks, then try again. "
                                                       "This sentence is long enough to wrap over lines."));
    withActions->addAction(
        new QuietTextButton(QStringLiteral("Send Trust Prompt"), SymbolName("hand.tap"), BrandColor::text));
    withActions->addAction(new QuietTextButton(QStringLiteral("How to Trust"), SymbolName("iphone"), BrandColor::text));
    // An empty detail string leaves the detail hidden, as detailShown confirms below.
    auto* noDetail = new CalloutCard(SymbolName("dot.radiowaves.left.and.right"), BrandColor::info, BrandColor::infoBg,
                                     QStringLiteral("Looking for your iPhone…"), QString());
    auto* warning = new CalloutCard(SymbolName("wifi.exclamationmark"), BrandColor::warning, BrandColor::warningBg,
                                    QStringLiteral("Reconnecting"), QStringLiteral("Keep the cable plugged in."));
    layout->addWidget(withActions);
    layout->addWidget(noDetail);
    layout->addWidget(warning);
    // The same style with its last field false appears in the narrow-column test; here the probes
    // check the fill, the outline at the top edge and a shadow below.
    auto* card = new CardSurface(CardStyle{14, 14, BrandColor::card, true});
    card->contentLayout()->addWidget(new ParagraphLabel(
        QStringLiteral("A card surface: padded, outlined, with a soft shadow."), brandFont(12.5), BrandColor::text));
    layout->addWidget(card);
    auto stage = uitest::stage(column, scheme, 420);
    const QImage image = uitest::saveScreenshot(stage.get(), QStringLiteral("kit"), name("callouts"));

    EXPECT_TRUE(withActions->detailShown());
    EXPECT_FALSE(noDetail->detailShown());
    EXPECT_EQ(withActions->actionCount(), 2);
    // No detail, no actions: chip plus padding decide the height.
    EXPECT_EQ(noDetail->height(), 14 + 34 + 14);
    // Wrapped detail lines and an action row add height beyond the warning card's single line of
    // detail.
    EXPECT_GT(withActions->height(), warning->height());
    const QColor window = brandColor(BrandColor::windowBg, scheme);
    // 20 px in from the right and 8 px down lands in the card's padding, where only the background
    // shows; it is composited over the window because the background may not be opaque.
    EXPECT_TRUE(near(probe(image, uitest::positionIn(warning, stage.get()) + QPointF(warning->width() - 20, 8)),
                     over(brandColor(BrandColor::warningBg, scheme), window)));
    // shapeRect's top-left offsets to the painted shape, which need not start at the widget's
    // origin.
    const QPointF cardAt = uitest::positionIn(card, stage.get()) + card->shapeRect().topLeft();
    EXPECT_TRUE(near(probe(image, cardAt + QPointF(30, 6)), brandColor(BrandColor::card, scheme)));
    // y 0.5 lies on the top outline; the wider tolerance of 12 allows for anti-aliasing of the
    // border against the fill.
    EXPECT_TRUE(near(probe(image, cardAt + QPointF(30, 0.5)), brandColor(BrandColor::border, scheme), 12));
    // The parent paints the card's shadow just below it, outside the card's own rectangle.
    const QColor below = probe(image, cardAt + QPointF(card->width() / 2.0, card->height() + 3));
    // The shadow must darken the window, but by less than 40 units of lightness, so it stays soft.
    EXPECT_LT(below.lightness(), window.lightness());
    EXPECT_GT(below.lightness(), window.lightness() - 40);
}

// Checks choice pills in all four selected/hovered combinations, compact pills with symbols, a
// disabled pill and glyph tool buttons at rest and hovered.
TEST_P(Shot, PillsAndGlyphButtons)
{
    const ColorScheme scheme = GetParam();
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    // The last flag gives the 34 px shape when false and the 30 px shape when true, as the height
    // checks below expect.
    auto* selected = new ChoicePill(QStringLiteral("15 min"), std::nullopt, true, false);
    auto* rest = new ChoicePill(QStringLiteral("30 min"), std::nullopt, false, false);
    auto* hovered = new ChoicePill(QStringLiteral("1 hr"), std::nullopt, false, false);
    auto* selectedHovered = new ChoicePill(QStringLiteral("4 hrs"), std::nullopt, true, false);
    for (auto* pill : {selected, rest, hovered, selectedHovered}) {
        row->addWidget(pill);
    }
    layout->addLayout(row);
    auto* compactRow = new QHBoxLayout;
    compactRow->setSpacing(6);
    auto* compact = new ChoicePill(QStringLiteral("Walk"), SymbolName("figure.walk"), true, true);
    compactRow->addWidget(compact);
    compactRow->addWidget(new ChoicePill(QStringLiteral("Cycle"), SymbolName("bicycle"), false, true));
    compactRow->addWidget(new ChoicePill(QStringLiteral("Drive"), SymbolName("car.fill"), false, true));
    auto* disabled = new ChoicePill(QStringLiteral("Custom"), std::nullopt, false, true);
    // The disabled pill appears only in the screenshot; no probe reads it.
    disabled->setEnabled(false);
    compactRow->addWidget(disabled);
    layout->addLayout(compactRow);
    auto* glyphs = new QHBoxLayout;
    glyphs->setSpacing(4);
    auto* glyphRest =
        GlyphButton::tool(SymbolName("doc.on.doc"), QStringLiteral("Copy Coordinates"), BrandColor::secondary, nullptr);
    auto* glyphHover =
        GlyphButton::tool(SymbolName("star"), QStringLiteral("Add to Favorites"), BrandColor::secondary, nullptr);
    glyphs->addWidget(glyphRest);
    glyphs->addWidget(glyphHover);
    glyphs->addWidget(GlyphButton::tool(SymbolName("star.fill"), QStringLiteral("Remove from Favorites"),
                                        BrandColor::warning, nullptr));
    glyphs->addStretch(1);
    layout->addLayout(glyphs);
    auto stage = uitest::stage(column, scheme, 420);
    // Rendering first lays the stage out, so each widget has its final geometry by the time it is
    // hovered.
    uitest::render(stage.get());
    uitest::hover(hovered);
    uitest::hover(selectedHovered);
    uitest::hover(glyphHover);
    const QImage image = uitest::saveScreenshot(stage.get(), QStringLiteral("kit"), name("pills"));

    // Probes the screenshot at an offset from a widget's top-left in stage coordinates.
    const auto at = [&](QWidget* w, qreal x, qreal y) {
        return probe(image, uitest::positionIn(w, stage.get()) + QPointF(x, y));
    };
    EXPECT_EQ(selected->shapeRect().height(), 34);
    EXPECT_EQ(compact->shapeRect().height(), 30);
    // (5, 17) is just inside the left end at half the 34 px height: a selected pill shows the
    // accent whether hovered or not, a resting pill the card colour and a hovered unselected one
    // the surface colour.
    EXPECT_TRUE(near(at(selected, 5, 17), brandColor(BrandColor::accent, scheme)));
    EXPECT_TRUE(near(at(selectedHovered, 5, 17), brandColor(BrandColor::accent, scheme)));
    EXPECT_TRUE(near(at(rest, 5, 17), brandColor(BrandColor::card, scheme)));
    // y 0.5 is on the resting pill's top outline; tolerance 10 allows for anti-aliasing.
    EXPECT_TRUE(near(at(rest, 30, 0.5), brandColor(BrandColor::border, scheme), 10));
    EXPECT_TRUE(near(at(hovered, 5, 17), brandColor(BrandColor::surface, scheme)));
    // A resting glyph button paints no background, so the window shows through; a hovered one
    // shows the surface colour.
    EXPECT_TRUE(near(at(glyphRest, 3, 15), brandColor(BrandColor::windowBg, scheme)));
    EXPECT_TRUE(near(at(glyphHover, 3, 15), brandColor(BrandColor::surface, scheme)));
    EXPECT_EQ(glyphHover->toolTip(), QStringLiteral("Add to Favorites"));
    EXPECT_EQ(glyphHover->size(), QSize(30, 30));

    // A selected pill casts its shadow (black 0.14, blur 4, 2 down) into the row's gap; an unselected one none.
    const QColor window = brandColor(BrandColor::windowBg, scheme);
    // 34 + 1.5 is 1.5 px below the pill's bottom edge, inside the 10 px gap between the rows,
    // where only a shadow can change the window colour.
    const QColor underSelected = at(selected, selected->width() / 2.0, 34 + 1.5);
    const QColor underRest = at(rest, rest->width() / 2.0, 34 + 1.5);
    EXPECT_TRUE(near(underRest, window)) << "unselected pills cast no shadow";
    EXPECT_LT(underSelected.lightness(), window.lightness());
    // Only the light scheme requires the shadow to be at least 8 units darker; in the dark scheme
    // any darkening passes.
    if (scheme == ColorScheme::light) {
        EXPECT_LT(underSelected.lightness(), window.lightness() - 8);
    }
    // At 8 px below, still inside the 10 px row gap, the shadow must be gone.
    EXPECT_TRUE(near(at(selected, selected->width() / 2.0, 34 + 8), window)) << "the shadow ends within 6 below";
}

// Each TEST_P above runs twice, once per scheme, and saves a screenshot for each.
INSTANTIATE_TEST_SUITE_P(Schemes, Shot, ::testing::Values(ColorScheme::light, ColorScheme::dark));

// The test has no expectations; it passes if none of the deletions or reparenting steps crash or
// paint through a deleted widget.
TEST(CardSurface, CardsComeAndGoWithTheirParentSafely)
{
    // Casting widgets deleted before, with and after their parent, and moved between parents.
    auto parent = std::make_unique<QWidget>();
    // A sibling that later receives the second card, so its caster must follow it to a new parent.
    auto* other = new QWidget(parent.get());
    auto* first = new CardSurface({}, parent.get());
    auto* second = new CardSurface({}, parent.get());
    parent->resize(300, 300);
    first->setGeometry(20, 20, 200, 80);
    second->setGeometry(20, 140, 200, 80);
    uitest::render(parent.get());
    // Deleted while its parent lives; the render that follows must not reach the deleted card.
    delete first;
    // setParent hides a widget, so it is shown again to be painted under its new parent.
    second->setParent(other);
    second->show();
    uitest::render(parent.get());
    // Deleting the parent takes other and the moved card with it.
    parent.reset();
    SUCCEED();
}

TEST(ChoicePill, EveryPillOwnsItsShadowCasterAndSelectionRedrawsIt)
{
    uitest::AnimationsOff still;
    auto parent = std::make_unique<QWidget>();
    auto* pill = new ChoicePill(QStringLiteral("30 min"), std::nullopt, false, false, parent.get());
    pill->setGeometry(10, 10, 100, 34);
    // findChild searches recursively, so the caster must be somewhere under the pill itself, not
    // owned by the parent.
    ASSERT_NE(pill->findChild<ShadowCaster*>(), nullptr);
    parent->resize(120, 60);
    const QImage unselected = uitest::render(parent.get());
    pill->setSelected(true);
    const QImage selected = uitest::render(parent.get());
    // x 60 is the centre of the pill spanning 10 to 110; y is 1.5 px below its bottom at 44.
    const QPointF below(60, 10 + 34 + 1.5);
    EXPECT_LT(probe(selected, below).lightness(), probe(unselected, below).lightness());
    pill->setSelected(false);
    // Deselecting must restore the pixel exactly, leaving no stale shadow behind.
    EXPECT_EQ(probe(uitest::render(parent.get()), below), probe(unselected, below));
    // Going with its parent, or before it, leaves nothing behind that paints.
    delete pill;
    // Rendering after the pill is deleted must not paint anything through its removed caster.
    uitest::render(parent.get());
}

TEST(ChoicePill, ClickingASelectedPillRunsTheActionAndKeepsItSelected)
{
    // Starts selected, so each click lands on an already-selected pill.
    ChoicePill pill(QStringLiteral("1 hr"), std::nullopt, true, false);
    QSignalSpy clicked(&pill, &QAbstractButton::clicked);
    pill.click();
    pill.click();
    // Both clicks emit clicked, and neither toggles the selection off.
    EXPECT_EQ(clicked.count(), 2);
    EXPECT_TRUE(pill.isSelected());
}

// Cards in a narrow column, each behind a plain wrapper as the screens place them: the wrapped paragraphs get the
// height they need at the width they are given, not the one they would need at their natural width.
TEST(Labels, WrappedParagraphsInNarrowCardsGetTheirFullHeight)
{
    uitest::AnimationsOff still;
    const QString sentence = QStringLiteral("Unlock your iPhone, tap Trust, and enter your passcode.");
    // The attribute lets show() lay the column out for real without putting a window on screen.
    QWidget column;
    column.setAttribute(Qt::WA_DontShowOnScreen);
    auto* layout = new QVBoxLayout(&column);
    layout->setContentsMargins(20, 20, 20, 20);
    // Puts each card in a zero-margin wrapper; heights must pass through this extra level of
    // layout for heightForWidth to be honoured.
    auto wrapped = [layout](QWidget* content) {
        auto* wrapper = new QWidget;
        auto* inner = new QVBoxLayout(wrapper);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->addWidget(content);
        layout->addWidget(wrapper);
    };
    auto* callout =
        new CalloutCard(SymbolName("checkmark.shield"), BrandColor::error, BrandColor::errorBg, sentence, sentence);
    auto* prompt = new QuietTextButton(QStringLiteral("Send Trust Prompt"), SymbolName("hand.tap"), BrandColor::text);
    auto* guide = new QuietTextButton(QStringLiteral("How to Trust"), SymbolName("iphone"), BrandColor::text);
    callout->addAction(prompt);
    callout->addAction(guide);
    wrapped(callout);
    auto* surface = new CardSurface(CardStyle{14, 14, BrandColor::card, false});
    auto* inCard = new ParagraphLabel(sentence, brandFont(12), BrandColor::secondary, 2);
    surface->contentLayout()->addWidget(inCard);
    wrapped(surface);
    layout->addStretch(1);
    // With 20 px margins on each side the cards get 280 px, narrow enough to wrap the sentence.
    column.resize(320, 640);
    column.show();
    // Lets pending layout requests run, so the heights checked below are the settled ones.
    QApplication::processEvents();

    // The card's own labels are found by object name; the assertions stop the test if either is
    // missing.
    auto* detail = callout->findChild<ParagraphLabel*>(QStringLiteral("calloutDetail"));
    auto* title = callout->findChild<ParagraphLabel*>(QStringLiteral("calloutTitle"));
    ASSERT_NE(detail, nullptr);
    ASSERT_NE(title, nullptr);
    // Each label must wrap, and its height must equal heightForWidth at its actual width, not at
    // its natural width.
    for (ParagraphLabel* label : {title, detail, inCard}) {
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_GT(label->lineCount(label->width()), 1);
        EXPECT_EQ(label->height(), label->heightForWidth(label->width()));
    }
    EXPECT_EQ(callout->height(), callout->heightForWidth(callout->width()));
    // Two actions too wide for one line: the second continues below, neither is cut.
    for (QuietTextButton* action : {prompt, guide}) {
        EXPECT_EQ(action->size(), action->sizeHint());
        // Each action's right edge must stay within the card's width less 14 px, so none is cut.
        EXPECT_LE(uitest::positionIn(action, callout).x() + action->width(), callout->width() - 14);
    }
    // The second action wraps onto a new line and starts at the same x as the first.
    EXPECT_GT(guide->y(), prompt->y());
    EXPECT_EQ(guide->x(), prompt->x());
}

TEST(Labels, ActionsShareOneLineWhenTheyFit)
{
    uitest::AnimationsOff still;
    auto* callout = new CalloutCard(SymbolName("gearshape"), BrandColor::error, BrandColor::errorBg,
                                    QStringLiteral("Developer Mode off"), QString());
    auto* reveal = new QuietTextButton(QStringLiteral("Reveal on iPhone"), SymbolName("iphone"), BrandColor::text);
    auto* guide = new QuietTextButton(QStringLiteral("4-Step Guide"), SymbolName("list.number"), BrandColor::text);
    callout->addAction(reveal);
    callout->addAction(guide);
    // At 520 px both actions fit on one line.
    auto stage = uitest::stage(callout, ColorScheme::light, 520);
    uitest::render(stage.get());
    EXPECT_EQ(guide->y(), reveal->y());
    // Side by side, the second starts 12 px after the first one ends.
    EXPECT_EQ(guide->x(), reveal->x() + reveal->width() + 12);
    // Removing the actions must shrink the card back to chip plus padding: 14 + 34 + 14 = 62 px.
    callout->clearActions();
    EXPECT_EQ(callout->actionCount(), 0);
    // Lets the relayout run before the height is read.
    QApplication::processEvents();
    uitest::render(stage.get());
    EXPECT_EQ(callout->height(), 14 + 34 + 14);
}

// Feeds markup-like text to each labelled component and checks that it is kept and shown as
// literal characters.
TEST(Labels, OutsideTextIsNeverReadAsMarkup)
{
    uitest::AnimationsOff still;
    const QString hostile = QStringLiteral("<b>Bold</b> <img src=x> &amp; <a href='https://x'>link</a>");
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    auto* elided = new ElidedLabel(hostile, brandFont(13), BrandColor::text);
    auto* paragraph = new ParagraphLabel(hostile, brandFont(12), BrandColor::text);
    auto* callout = new CalloutCard(SymbolName("info.circle"), BrandColor::info, BrandColor::infoBg, hostile, hostile);
    auto* pill = new StatusPill(hostile, BrandColor::success, true);
    auto* eyebrow = new SectionEyebrow(hostile);
    // Every component is staged together, so each must lay out and paint the text without reading
    // it as markup.
    for (QWidget* w : std::initializer_list<QWidget*>{elided, paragraph, callout, pill, eyebrow}) {
        layout->addWidget(w);
    }
    auto stage = uitest::stage(column, ColorScheme::light, 520);
    uitest::saveScreenshot(stage.get(), QStringLiteral("kit"), QStringLiteral("plain-text-light"));
    // The text is returned exactly as given, tags and entity included.
    EXPECT_EQ(elided->shownText(), hostile);
    EXPECT_EQ(callout->title(), hostile);
    EXPECT_EQ(pill->text(), hostile);
    // Painted as text: the markup's own characters take their width.
    EXPECT_GE(elided->sizeHint().width(), int(QFontMetricsF(brandFont(13)).horizontalAdvance(hostile)));
    // Cut short, the label's tooltip shows the whole text as written, not as markup.
    elided->setFixedWidth(60);
    QApplication::processEvents();
    ASSERT_TRUE(elided->isElided());
    // The tooltip is rich text; parsing it back must give the original string, so its markup
    // characters were escaped rather than read.
    QTextDocument tip;
    tip.setHtml(elided->toolTip());
    EXPECT_EQ(tip.toPlainText(), hostile);
    // Ordinary text with an apostrophe and a dash comes back unchanged.
    EXPECT_EQ(plainToolTip(QStringLiteral("Ada's iPhone — Ready")), QStringLiteral("Ada's iPhone — Ready"));
}

// A label measures its text for its tooltip once it is on screen, at the width it is shown at: one in a view made and
// laid out unseen (a hidden card, a view beneath the first-run guide) shapes nothing until then.
TEST(Labels, AnElidedLabelMeasuresItsTextOnceShown)
{
    const QString text = QStringLiteral("A very long place name that does not fit in the space it has here");
    QWidget window;
    auto* label = new ElidedLabel(QStringLiteral("Short"), brandFont(13), BrandColor::text, &window);
    label->setFixedWidth(60);
    label->setText(text);
    // Not yet shown, the label has not measured the text, so there is no tooltip even though 60 px
    // cannot hold it.
    EXPECT_TRUE(label->toolTip().isEmpty());
    // Showing the window triggers the measurement that elides the text and sets the tooltip.
    window.show();
    ASSERT_TRUE(label->isElided());
    EXPECT_EQ(label->toolTip(), text);
    // Shown, it follows its width and text at once.
    label->setFixedWidth(1000);
    // At 1000 px the text fits, so the tooltip is cleared at once.
    EXPECT_TRUE(label->toolTip().isEmpty());
    label->setText(text + text + text);
    // While shown, a new text that no longer fits sets the tooltip immediately.
    EXPECT_EQ(label->toolTip(), text + text + text);
}

// A tooltip of text that looks like markup keeps the plain tooltip's shape: one line where the text has no line
// break, as wide as the text.
TEST(PlainText, MarkupLookingToolTipsStayOnOneLine)
{
    // Shows a tooltip, finds the visible top-level QTipLabel that Qt uses for tooltips, reads its
    // size and hides it again; an invalid size means none was found.
    const auto shownTip = [](const QString& text) {
        QToolTip::showText(QPoint(100, 100), plainToolTip(text));
        QApplication::processEvents();
        QWidget* tip = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->inherits("QTipLabel") && widget->isVisible()) {
                tip = widget;
            }
        }
        const QSize size = tip ? tip->size() : QSize();
        QToolTip::hideText();
        QApplication::processEvents();
        return size;
    };
    const QString plain = QStringLiteral("Ada's iPhone for testing the tooltips");
    const QString markup = QStringLiteral("<b>Ada's</b> iPhone for testing the tooltips");
    const QSize plainSize = shownTip(plain);
    const QSize markupSize = shownTip(markup);
    ASSERT_TRUE(plainSize.isValid());
    ASSERT_TRUE(markupSize.isValid());
    // Same height means no extra line.
    EXPECT_EQ(markupSize.height(), plainSize.height());
    const QFontMetricsF metrics(QToolTip::font());
    // The width difference must match the two texts' advance difference within 4 px, so the tags
    // are drawn as characters and not applied as bold.
    EXPECT_NEAR(markupSize.width() - plainSize.width(),
                metrics.horizontalAdvance(markup) - metrics.horizontalAdvance(plain), 4);
    // A line break of the text's own is kept.
    EXPECT_GT(shownTip(markup + QStringLiteral("\nsecond line")).height(), plainSize.height());
}

} // namespace
} // namespace quillo
