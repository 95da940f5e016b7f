#pragma once
// The window's spacing: the steps gaps and paddings are taken from, and the roles that use them (paddings inside
// cards, sheets and inspectors, gaps between rows and sections). Values are logical pixels. Two roles that share a
// value today stay separate names so that either can move on its own. A drawing's own geometry (symbol points,
// marker shapes) is not spacing and stays with the drawing.

namespace quillo {
namespace style {
namespace Spacing {

// ---- the scale -------------------------------------------------------------------------------------------------

namespace Step {
inline constexpr int hairline = 1;
inline constexpr int xxxs = 2;
inline constexpr int xxs = 4;
inline constexpr int xs = 6;
inline constexpr int s = 8;
inline constexpr int m = 10;
inline constexpr int l = 12;
inline constexpr int xl = 14;
inline constexpr int xxl = 16;
inline constexpr int xxxl = 20;
inline constexpr int huge = 24;
} // namespace Step

// ---- the kit's components ------------------------------------------------------------------------------------

inline constexpr int cardPadding = Step::xl;
inline constexpr int popoverPadding = Step::l;
inline constexpr int sheetWindowMargin = Step::huge;
// Room on each side of a mini button's label.
inline constexpr int miniButtonHug = Step::l;
inline constexpr int calloutPadding = Step::xl;
inline constexpr int calloutIconGap = Step::l;
inline constexpr int calloutTextGap = Step::xxs;
inline constexpr int calloutActionsTop = Step::xxs;
inline constexpr int calloutActionGap = Step::l;
inline constexpr int calloutActionLineGap = Step::xs;

// ---- the map pane --------------------------------------------------------------------------------------------

// Between the window's edges and the controls floating over the map.
inline constexpr int mapChromeInset = Step::xxl;
inline constexpr int searchResultsGap = Step::xs;
inline constexpr int searchPromptPaddingX = Step::l;
inline constexpr int searchPromptGlyphGap = Step::s;
inline constexpr int bannerGap = Step::l;
inline constexpr int bannerMinimumGap = Step::xxs;
inline constexpr int joystickStackGap = Step::s;
inline constexpr int mapAttributionPadding = 5;
inline constexpr int mapStyleChoicePaddingX = 13;
inline constexpr int routeHintPaddingX = Step::xl;
inline constexpr int routeHintGlyphGap = Step::xs;
// The live pill: its status dot, title, divider, remaining time and buttons in a row.
inline constexpr int liveSessionLeading = Step::xxl;
inline constexpr int liveSessionDotGap = Step::xs;
inline constexpr int liveSessionItemGap = Step::m;
inline constexpr int liveSessionTrailing = Step::s;

} // namespace Spacing
} // namespace style
} // namespace quillo
