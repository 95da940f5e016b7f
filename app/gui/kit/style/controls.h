#pragma once
// The window's controls by kind: one style object per kind holds how high and how wide such a control is, the room
// around its content and the type of its label, so a widget names its kind and a kind changes in one place. Values
// are logical pixels. Two kinds that share a value today stay separate objects so that either can move on its own.
#include "app/gui/kit/style/spacing.h"
#include "app/gui/kit/style/type_scale.h"

namespace quillo::style {

// ---- framed buttons --------------------------------------------------------------------------------------------

struct ButtonMetrics {
    qreal height = 40;
    // A width of its own; 0 leaves the width to the row the button sits in.
    int width = 0;
    // The narrowest a row may squeeze it to, unless it hugs its label.
    int minimumWidth = 40;
    // The widest its owner lets it grow; 0: no such cap.
    int maximumWidth = 0;
    // Room on each side of the label.
    qreal padding = Spacing::miniButtonHug;
    TextRole label = TypeScale::buttonLabel;
};

namespace Buttons {

inline constexpr ButtonMetrics standard{};
// Hugs its label.
inline constexpr ButtonMetrics mini{.height = 28, .label = TypeScale::miniButtonLabel};
// The actions at the foot of an inspector column: its main ones, and the route's lesser ones beside them.
inline constexpr ButtonMetrics inspectorAction{.height = 42};
inline constexpr ButtonMetrics inspectorSecondaryAction{.height = 38};
// Sheets and dialogs over the window.
inline constexpr ButtonMetrics sheetAction{.height = 38};
inline constexpr ButtonMetrics sheetDone{.height = 38, .width = 110};
inline constexpr ButtonMetrics toolsSetupClose{.height = 38, .width = 100};
inline constexpr ButtonMetrics toolsSetupInstall{.height = 38, .width = 190};
// The call to action of an empty Favorites or History page.
inline constexpr ButtonMetrics emptyLibraryAction{.height = 40, .width = 170};
// The guide's footer, and the actions inside a step's column.
inline constexpr ButtonMetrics guideBack{.height = 42, .width = 100};
inline constexpr ButtonMetrics guidePrimary{.height = 42, .width = 180};
inline constexpr ButtonMetrics guideToolsAction{.height = 38, .maximumWidth = 310};
inline constexpr ButtonMetrics guideTrustPrompt{.height = 38, .maximumWidth = 250};
inline constexpr ButtonMetrics guideRevealAction{.height = 38, .maximumWidth = 260};

} // namespace Buttons

// ---- choice pills ----------------------------------------------------------------------------------------------

struct ChoicePillMetrics {
    int height;
    // Room on each side of the symbol and title.
    int padding = Spacing::Step::m;
    // The least width a row of pills may squeeze one to.
    int minimumWidth = Spacing::Step::m;
    qreal symbolSize;
    qreal symbolGap;
    TextRole label;
    TextRole selectedLabel;
};

namespace ChoicePills {

inline constexpr ChoicePillMetrics regular{.height = 34,
                                           .symbolSize = 10.5,
                                           .symbolGap = 5,
                                           .label = TypeScale::choicePill,
                                           .selectedLabel = TypeScale::choicePillSelected};
// Rows of several choices in an inspector.
inline constexpr ChoicePillMetrics compact{.height = 30,
                                           .symbolSize = 10,
                                           .symbolGap = 4,
                                           .label = TypeScale::compactChoicePill,
                                           .selectedLabel = TypeScale::compactChoicePillSelected};

} // namespace ChoicePills

// ---- other controls --------------------------------------------------------------------------------------------

struct ControlSize {
    int width;
    int height;
};

namespace Controls {

inline constexpr ControlSize toggleSwitch{36, 20};
// The slider's width where its row leaves it free; its height follows from its knob.
inline constexpr int sliderPreferredWidth = 160;

// Text fields.
inline constexpr int librarySearchFieldHeight = 42;
inline constexpr int coordinateFieldHeight = 36;

// The inspectors' tiles: the pace pills, the joystick's nudge keys and the coordinate cells.
inline constexpr int pacePillHeight = 54;
inline constexpr int nudgeButtonHeight = 46;
inline constexpr int coordinateCellHeight = 48;

// The session length stepper: its minus and plus buttons, and the value between them at its narrowest.
inline constexpr ControlSize stepperButton{26, 28};
inline constexpr int stepperHeight = 30;
inline constexpr int stepperValueMinimumWidth = 30;

// The glyph buttons of a route stop's row, and the list's reverse button.
inline constexpr ControlSize stopRowButton{18, 20};
inline constexpr int stopListReverseWidth = 18;

// The sidebar: its expand and collapse buttons, its rows wide and collapsed, and the phone card.
inline constexpr ControlSize sidebarExpandButton{34, 28};
inline constexpr ControlSize sidebarCollapseButton{26, 26};
inline constexpr ControlSize sidebarRow{198, 36};
inline constexpr ControlSize sidebarRowCollapsed{40, 36};
inline constexpr int deviceCardWidth = 218;

// The library: the leading chip of a place or route row, the empty page's badge and the measure of its message,
// and the appearance tiles of Settings at their preferred and least widths.
inline constexpr int libraryRowChip = 40;
inline constexpr int emptyLibraryBadge = 72;
inline constexpr int emptyLibraryMessageMaxWidth = 380;
inline constexpr int appearanceTileWidth = 160;
inline constexpr int appearanceTileMinimumWidth = 120;

// The label column of a settings info row and of a troubleshooting status row.
inline constexpr int infoRowLabelWidth = 130;
inline constexpr int statusRowLabelWidth = 150;

// The controls floating over the map: the capsules (the map style switch, the live session pill), the live pill's
// pause button, the route hint and the zoom column's buttons, which a hairline parts.
inline constexpr int mapCapsuleHeight = 42;
inline constexpr int livePauseButtonSide = 24;
inline constexpr int routeHintHeight = 36;
inline constexpr ControlSize zoomButton{40, 36};

// The guide: its step chips and the connectors between them, the stage's screen capsules, and the column's
// instruction rows and ready card (at their preferred and least widths) and status pill (at its least width).
inline constexpr int guideStepChipHeight = 30;
inline constexpr ControlSize guideStepConnector{30, 30};
inline constexpr int guideScreenCapsuleHeight = 24;
inline constexpr int guideColumnPartWidth = 440;
inline constexpr int guideColumnPartMinimumWidth = 200;
inline constexpr int guideStatusPillMinimumWidth = 120;

// The route stop list's "start from" button at its least width.
inline constexpr int startFromButtonMinimumWidth = 80;

// Panels of a fixed width: the Developer Mode question and the coordinate popover's card.
inline constexpr int developerConfirmWidth = 400;
inline constexpr int coordinateJumpCardWidth = 290;

} // namespace Controls

} // namespace quillo::style
