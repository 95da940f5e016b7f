#pragma once
// Where the guide's middle area puts its parts: the column and the stage panel side by side, centred in a frame no
// wider than the middle area's widest, and the column fitted to a short window by narrowing its insets and then its
// gaps before it scrolls.
#include <QRect>
#include <QSize>

namespace quillo {

class GuideColumnCanvas;

// The column across the view: where it starts, how wide it is, and how wide its scroll area is with the room
// around it for its parts' shadows.
struct GuideColumnBox {
    int left;
    int width;
    int scrollWidth;
};
GuideColumnBox guideColumnBox(int viewWidth);

// The stage panel beside the column, centred in the middle area's height.
QRect guideStageRect(const GuideColumnBox& column, int middleTop, int middleHeight);

// The inset above and below the column, and the column's height with its shadows' room.
struct GuideColumnFit {
    int insetY;
    int contentHeight;
};
// A short window makes room for the column without hiding any of it: first the middle area's insets above and
// below the column narrow (down to the room its shadows need), then the column's gaps; a column still too tall
// scrolls. The canvas is laid out for the fit here and now.
GuideColumnFit fitGuideColumn(GuideColumnCanvas* canvas, int scrollWidth, int middleHeight);

// The column's scroll area: centred in the room when the column fits, else as tall as the room with the scroll
// bar beside the column, in the gap before the stage, so the column keeps its width (and its texts their line
// breaks).
struct GuideColumnPlacement {
    QRect scroll;
    bool scrolls;
};
GuideColumnPlacement placeGuideColumn(const GuideColumnBox& column, const GuideColumnFit& fit, int middleTop,
                                      int middleHeight);

} // namespace quillo
