// A window that follows a resting pointer: what a scroll brings under the pointer is entered and what it takes from
// under it is left, for any widget alike, with no motion of the pointer.
#include "app/gui/kit/resting_pointer.h"
#include "tests/support/event_drain.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace quillo {
namespace {

TEST(RestingPointer, EnterAndLeaveFollowAScrollUnderAStillPointer)
{
    QScrollArea window;
    window.resize(200, 200);
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QList<QWidget*> rows;
    for (int i = 0; i < 10; ++i) {
        rows.append(new QWidget);
        rows.last()->setFixedHeight(50);
        layout->addWidget(rows.last());
    }
    window.setWidgetResizable(true);
    window.setWidget(column);
    new RestingPointer(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint spot = rows[1]->mapTo(&window, rows[1]->rect().center());
    QTest::mouseMove(&window, spot);
    ASSERT_TRUE(testsupport::drainUntilIdle());
    ASSERT_TRUE(rows[1]->underMouse());

    window.verticalScrollBar()->setValue(50);
    ASSERT_TRUE(testsupport::drainUntilIdle());
    ASSERT_EQ(window.childAt(spot), rows[2]);
    EXPECT_FALSE(rows[1]->underMouse());
    EXPECT_TRUE(rows[2]->underMouse());
}

} // namespace
} // namespace quillo
