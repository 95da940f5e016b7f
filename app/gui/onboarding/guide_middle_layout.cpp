/*
 * Places the guide's middle area: a column of parts on the left and the stage panel to its right,
 * both centred across the view. guideColumnBox sets the column's left edge and width from the view
 * width, and guideStageRect places the stage from that box. fitGuideColumn measures the live
 * canvas at the normal and then the tight spacing, and keeps the first that fits. placeGuideColumn
 * combines the box and the fit into the scroll area's rectangle and says whether it scrolls. Each
 * rectangle reaches columnRoom past the column's visible edges, so the parts' shadows are not
 * clipped.
 */
#include "app/gui/onboarding/guide_middle_layout.h"

#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/onboarding/guide_column_canvas.h"
#include "app/gui/onboarding/slim_scroll_bar.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>

#include <algorithm>

namespace quillo {

namespace {

constexpr style::GuidePageMetrics middlePage = style::Controls::guidePage;
constexpr int middleInsetX = style::Spacing::guideMiddleInsetX;
constexpr int middleInsetY = style::Spacing::guideMiddleInsetY;
constexpr int columnGap = style::Spacing::guideColumnGap;
constexpr QSize stagePanelSize{middlePage.stagePanel.width, middlePage.stagePanel.height};
// The room kept on every side of the column for shadows; it is counted twice in each width and
// height that includes it.
constexpr int columnRoom = GuideColumnCanvas::shadowRoom;

// The column and its blocks are laid out here and now: the requests the tightening posted would only start it over.
void settleColumnLayout(GuideColumnCanvas* canvas)
{
    const QList<QWidget*> parts = canvas->findChildren<QWidget*>();
    for (QWidget* part : parts) {
        if (part->layout()) {
            part->layout()->activate();
        }
    }
    // Dropping the requests must come after the activation above, because invalidating and
    // re-spacing in fitGuideColumn queued these requests, and letting them run would lay the
    // column out a second time.
    QCoreApplication::removePostedEvents(canvas, QEvent::LayoutRequest);
    for (QWidget* part : parts) {
        QCoreApplication::removePostedEvents(part, QEvent::LayoutRequest);
    }
}

} // namespace

// The column takes what is left of the capped frame after the insets, the gap and the stage panel,
// clamped to its own bounds. The pair is then centred in the whole view, not in the frame. For
// instance, with a view of 1000, a cap of 960, insets of 40, a gap of 24, a stage of 400 and
// bounds of 280 to 420: the content is 880, the column 456 is clamped to 420, the pair uses 844,
// and left is (1000 - 844) / 2 = 78.
GuideColumnBox guideColumnBox(int viewWidth)
{
    const int frameWidth = std::min(viewWidth, middlePage.middleMaximumWidth.value());
    const int contentWidth = frameWidth - 2 * middleInsetX;
    const int columnWidth = std::clamp(contentWidth - columnGap - stagePanelSize.width(),
                                       middlePage.columnMinimumWidth.value(), middlePage.columnMaximumWidth.value());
    const int used = columnWidth + columnGap + stagePanelSize.width();
    return GuideColumnBox{(viewWidth - used) / 2, columnWidth, columnWidth + 2 * columnRoom};
}

QRect guideStageRect(const GuideColumnBox& column, int middleTop, int middleHeight)
{
    // The panel is centred in the height left inside the insets. max(0, …) pins it to the top
    // inset when the panel is taller than that room, so it never rises above the inset.
    const int stageTop =
        middleTop + middleInsetY + std::max(0, (middleHeight - 2 * middleInsetY - stagePanelSize.height()) / 2);
    return QRect(QPoint(column.left + column.width + columnGap, stageTop), stagePanelSize);
}

// The normal spacing is tried first and the tight one second. If neither fits, the fit keeps the
// tight spacing, and insetY ends up at the clamp's floor, columnRoom. A null canvas gives the full
// inset and a content height of 0.
GuideColumnFit fitGuideColumn(GuideColumnCanvas* canvas, int scrollWidth, int middleHeight)
{
    static constexpr int spacings[] = {style::Spacing::guideColumnSpacing, style::Spacing::guideColumnTightSpacing};
    constexpr int tightestInsetY = columnRoom;
    GuideColumnFit fit{middleInsetY, 0};
    if (!canvas) {
        return fit;
    }
    // Style and fonts are applied first, so the sizes measured below are the ones the parts will
    // paint at.
    canvas->ensurePolished();
    for (const int spacing : spacings) {
        canvas->layout()->setSpacing(spacing);
        // Measured now, before the posted layout requests run: every cached size in the column goes.
        for (QWidget* part : canvas->findChildren<QWidget*>()) {
            if (part->layout()) {
                part->layout()->invalidate();
                part->updateGeometry();
            }
        }
        canvas->layout()->invalidate();
        canvas->layout()->activate();
        fit.contentHeight = canvas->layout()->totalHeightForWidth(scrollWidth);
        const int visible = fit.contentHeight - 2 * columnRoom;
        // The inset that would centre the visible column, clamped between the shadow room and the
        // full inset. For example, with a height of 600, a visible height of 560, an inset of 48
        // and a room of 16, (600 - 560) / 2 = 20 is kept, and since 560 <= 600 - 40 the loop
        // stops.
        fit.insetY = std::clamp((middleHeight - visible) / 2, tightestInsetY, middleInsetY);
        if (visible <= middleHeight - 2 * fit.insetY) {
            break;
        }
    }
    // Runs once, after the loop, so the canvas is left laid out at whichever spacing was tried
    // last.
    settleColumnLayout(canvas);
    return fit;
}

GuideColumnPlacement placeGuideColumn(const GuideColumnBox& column, const GuideColumnFit& fit, int middleTop,
                                      int middleHeight)
{
    // max(0, …) keeps the room non-negative when the two insets are taller than the middle area
    // itself.
    const int available = std::max(0, middleHeight - 2 * fit.insetY);
    const int visible = fit.contentHeight - 2 * columnRoom;
    if (visible <= available) {
        // The column is centred in the room, and the rectangle starts columnRoom above and left of
        // the visible column so the shadows fit inside the scroll area.
        return {QRect(column.left - columnRoom, middleTop + fit.insetY + (available - visible) / 2 - columnRoom,
                      column.scrollWidth, fit.contentHeight),
                false};
    }
    // The scrolling area is as tall as the room plus the shadow room, and wider by the bar, so the
    // column itself keeps its width.
    return {QRect(column.left - columnRoom, middleTop + fit.insetY - columnRoom,
                  column.scrollWidth + SlimScrollBar::barWidth, available + 2 * columnRoom),
            true};
}

} // namespace quillo
