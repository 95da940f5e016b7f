/*
 * Checks that a ScrollIndicator attached to a scroll area or a plain text view switches the native
 * vertical scroll bar off and lies over the viewport's right edge without narrowing it. It shows
 * only while the content is taller than the view. Dragging its handle and clicking its track move
 * the view's scroll bar value, and the handle follows scrolling.
 */
#include "app/gui/kit/scroll_indicator.h"

#include "ui_test_support.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace quillo {
namespace {

// Holds a frameless 200 by 100 area with the indicator, processing events once so the geometry is
// settled. animationsOff is declared first, so it is built before area and outlives it.
struct ScrollRig {
    explicit ScrollRig(int contentHeight)
    {
        area.setFrameShape(QFrame::NoFrame);
        area.setWidgetResizable(true);
        auto* content = new QWidget;
        content->setMinimumHeight(contentHeight);
        area.setWidget(content);
        indicator = new ScrollIndicator(&area);
        area.resize(200, 100);
        area.show();
        QCoreApplication::processEvents();
    }

    QScrollBar* bar() const { return area.verticalScrollBar(); }

    uitest::AnimationsOff animationsOff;
    QScrollArea area;
    ScrollIndicator* indicator;
};

TEST(ScrollIndicator, TakesNoWidthAndShowsOnlyWhenThereIsMoreToSee)
{
    ScrollRig tall(400);
    EXPECT_EQ(tall.area.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(tall.area.viewport()->width(), 200);
    EXPECT_TRUE(tall.indicator->isVisible());
    // right() is inclusive, so with a width of 200 the last column is 199 and the indicator ends
    // on the viewport's edge.
    EXPECT_EQ(tall.indicator->geometry().right(), 199);
    EXPECT_FALSE(tall.indicator->handleRect().isEmpty());

    ScrollRig shortOne(50);
    EXPECT_FALSE(shortOne.indicator->isVisible());
    EXPECT_TRUE(shortOne.indicator->handleRect().isEmpty());
}

TEST(ScrollIndicator, HandleDragsAndTheTrackPages)
{
    ScrollRig rig(400);
    const QRectF handle = rig.indicator->handleRect();
    const QPoint grip = handle.center().toPoint();
    QTest::mousePress(rig.indicator, Qt::LeftButton, {}, grip);
    QTest::mouseMove(rig.indicator, QPoint(grip.x(), rig.indicator->height() + 50));
    QTest::mouseRelease(rig.indicator, Qt::LeftButton, {}, QPoint(grip.x(), rig.indicator->height() + 50));
    EXPECT_EQ(rig.bar()->value(), rig.bar()->maximum());
    EXPECT_NEAR(rig.indicator->handleRect().bottom(), rig.indicator->height() - 3, 1);

    const int before = rig.bar()->value();
    // A click at y 5 on the track, above the handle now resting at the bottom, pages up by exactly
    // one pageStep.
    QTest::mouseClick(rig.indicator, Qt::LeftButton, {}, QPoint(grip.x(), 5));
    EXPECT_EQ(rig.bar()->value(), before - rig.bar()->pageStep());
}

TEST(ScrollIndicator, FollowsATextViewToo)
{
    uitest::AnimationsOff still;
    QPlainTextEdit edit;
    edit.setFrameShape(QFrame::NoFrame);
    auto* indicator = new ScrollIndicator(&edit);
    edit.setPlainText(QStringLiteral("line\n").repeated(80));
    edit.resize(300, 110);
    edit.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(indicator->isVisible());
    EXPECT_EQ(indicator->geometry().right(), 299);
    const qreal top = indicator->handleRect().top();
    edit.verticalScrollBar()->setValue(edit.verticalScrollBar()->maximum());
    EXPECT_GT(indicator->handleRect().top(), top);

    edit.setPlainText(QStringLiteral("one line"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(indicator->isVisible());
}

} // namespace
} // namespace quillo
