// The page frame the library pages share: the slim scroll indicator over a long page in either appearance, and
// the header's room between its texts and the trailing control.
#include "app/gui/kit/scroll_indicator.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/library/library_buttons.h"
#include "app/gui/library/library_page.h"
#include "app/gui/library/settings_components.h"
#include "tests/support/event_drain.h"
#include "ui_test_support.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace quillo {
namespace {

TEST(LibraryPage, LongPagesScrollUnderTheSlimIndicatorInBothAppearances)
{
    uitest::AnimationsOff still;
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        LibraryPage page(20);
        uitest::useScheme(&page, scheme);
        auto* header = new LibraryHeader(QStringLiteral("History"),
                                         QStringLiteral("Places your phone accepted. Stored on this computer only."));
        page.column()->addWidget(header);
        for (int i = 0; i < 12; ++i) {
            auto* filler = new QWidget;
            filler->setFixedHeight(90);
            page.column()->addWidget(filler);
        }
        page.resize(900, 600);
        page.show();
        QCoreApplication::processEvents();
        QScrollArea* scroll = page.scrollArea();
        EXPECT_EQ(scroll->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
        auto* indicator = scroll->findChild<ScrollIndicator*>();
        ASSERT_TRUE(indicator);
        EXPECT_TRUE(indicator->isVisible());
        EXPECT_FALSE(indicator->handleRect().isEmpty());
        EXPECT_EQ(scroll->viewport()->width(), page.width()) << "the indicator takes no width";
        uitest::saveScreenshot(&page, QStringLiteral("library"),
                               scheme == ColorScheme::dark ? QStringLiteral("page-scroll-dark")
                                                           : QStringLiteral("page-scroll-light"));
    }
}

TEST(LibraryHeader, KeepsAtLeast44BetweenTheTextsAndTheTrailingControl)
{
    uitest::AnimationsOff still;
    LibraryHeader header(QStringLiteral("Favorites"),
                         QStringLiteral("Saved places and routes, ready for Change Location or Simulate Route. A "
                                        "subtitle long enough to wrap in the room it is given."));
    auto* trailing = new TabPill(QStringLiteral("Places  3"), true);
    header.trailing()->addWidget(trailing);
    header.resize(560, header.heightForWidth(560) > 0 ? header.heightForWidth(560) : 120);
    header.show();
    QCoreApplication::processEvents();
    auto* subtitle = header.findChild<ParagraphLabel*>(QStringLiteral("librarySubtitle"));
    ASSERT_TRUE(subtitle);
    EXPECT_GE(trailing->geometry().left() - subtitle->geometry().right() - 1, 44);
}

// The pointer over an unselected tab or appearance tile changes nothing of its look: neither has a hover look.
TEST(LibraryControls, UnselectedTabsAndTilesKeepTheirLookUnderThePointer)
{
    uitest::AnimationsOff still;
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        TabPill tab(QStringLiteral("Routes  2"), false);
        AppearanceTile tile(AppearanceMode::dark);
        tile.resize(180, tile.sizeHint().height());
        for (QWidget* control : {static_cast<QWidget*>(&tab), static_cast<QWidget*>(&tile)}) {
            uitest::useScheme(control, scheme);
            const QImage resting = uitest::render(control);
            control->setAttribute(Qt::WA_UnderMouse, true);
            uitest::hover(control);
            const QImage hovered = uitest::render(control);
            EXPECT_EQ(hovered, resting) << control->metaObject()->className();
            uitest::unhover(control);
            control->setAttribute(Qt::WA_UnderMouse, false);
        }
    }
}

// The empty-state card has no padding at its sides: in a narrow column its message may use the card's width.
TEST(EmptyLibraryCard, MessageMayUseTheWholeWidth)
{
    uitest::AnimationsOff still;
    EmptyLibraryCard card(SymbolName("star"), QStringLiteral("No saved places yet"),
                          QStringLiteral("Select any spot on the map and click the star icon to save it here for "
                                         "quick access."),
                          QStringLiteral("Open Map"));
    card.resize(300, card.heightForWidth(300) > 0 ? card.heightForWidth(300) : 400);
    card.show();
    QCoreApplication::processEvents();
    const auto* message = card.findChild<ParagraphLabel*>(QStringLiteral("emptyLibraryMessage"));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->width(), 300);
    EXPECT_EQ(message->x(), 0);
}

// The filter field shows the keyboard's ring while its edit has the focus from the keyboard, and only then: what is
// on screen follows the focus in and out.
TEST(LibraryPage, FilterFieldRingFollowsKeyboardFocusOnScreen)
{
    QWidget window;
    auto* field = new LibrarySearchField(QStringLiteral("Filter"), &window);
    auto* other = new QLineEdit(&window);
    field->setGeometry(10, 10, 300, 42);
    other->setGeometry(10, 70, 300, 30);
    uitest::useScheme(&window, ColorScheme::light);
    window.resize(320, 110);
    window.show();
    window.activateWindow();
    other->setFocus();
    ASSERT_TRUE(testsupport::drainUntilIdle());
    // Just inside the top edge's middle, where the ring runs, as the window's backing store holds it.
    const auto edge = [&] {
        QPaintDevice* store = window.backingStore()->paintDevice();
        const QImage& image = *static_cast<QImage*>(store);
        const qreal ratio = image.devicePixelRatio();
        return image.pixelColor(int(160 * ratio), int(11.5 * ratio));
    };
    const QColor plain = edge();
    field->edit()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testsupport::drainUntilIdle());
    ASSERT_TRUE(field->edit()->hasFocus());
    const QColor ringed = edge();
    EXPECT_GT(ringed.blue() - ringed.red(), 40) << "ringed after Tab brings the focus in";
    other->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_EQ(edge(), plain) << "plain again after focus leaves";
    field->edit()->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(testsupport::drainUntilIdle());
    ASSERT_TRUE(field->edit()->hasFocus());
    EXPECT_EQ(edge(), plain) << "no ring after a click";
}

} // namespace
} // namespace quillo
