#pragma once
// The window's controls by kind: one style object per kind holds how high and how wide such a control is, the room
// around its content and the type of its label, so a widget names its kind and a kind changes in one place. Values
// are lengths (`length.h`), so every one is written with its unit. Two kinds that share a value today stay separate
// objects so that either can move on its own.
#include "app/gui/kit/style/length.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/kit/style/type_scale.h"

namespace quillo::style {

// ---- framed buttons --------------------------------------------------------------------------------------------

struct ButtonMetrics {
    PxF height = 40_px;
    // A width of its own; 0 leaves the width to the row the button sits in.
    Px width = 0_px;
    // The narrowest a row may squeeze it to, unless it hugs its label.
    Px minimumWidth = 40_px;
    // The widest its owner lets it grow; 0: no such cap.
    Px maximumWidth = 0_px;
    // Room on each side of the label.
    PxF padding = PxF{Spacing::miniButtonHug};
    TextRole label = TypeScale::buttonLabel;
};

namespace Buttons {

inline constexpr ButtonMetrics standard{};
// Hugs its label.
inline constexpr ButtonMetrics mini{.height = 28_px, .label = TypeScale::miniButtonLabel};
// The actions at the foot of an inspector column: its main ones, and the route's lesser ones beside them.
inline constexpr ButtonMetrics inspectorAction{.height = 42_px};
inline constexpr ButtonMetrics inspectorSecondaryAction{.height = 38_px};
// Sheets and dialogs over the window.
inline constexpr ButtonMetrics sheetAction{.height = 38_px};
inline constexpr ButtonMetrics sheetDone{.height = 38_px, .width = 110_px};
inline constexpr ButtonMetrics toolsSetupClose{.height = 38_px, .width = 100_px};
inline constexpr ButtonMetrics toolsSetupInstall{.height = 38_px, .width = 190_px};
// The call to action of an empty Favorites or History page.
inline constexpr ButtonMetrics emptyLibraryAction{.height = 40_px, .width = 170_px};
// The guide's footer, and the actions inside a step's column.
inline constexpr ButtonMetrics guideBack{.height = 42_px, .width = 100_px};
inline constexpr ButtonMetrics guidePrimary{.height = 42_px, .width = 180_px};
inline constexpr ButtonMetrics guideToolsAction{.height = 38_px, .maximumWidth = 310_px};
inline constexpr ButtonMetrics guideTrustPrompt{.height = 38_px, .maximumWidth = 250_px};
inline constexpr ButtonMetrics guideRevealAction{.height = 38_px, .maximumWidth = 260_px};

} // namespace Buttons

// What every framed button shares: the gap between its label and a symbol beside it unless it names its own, its
// working spinner with the spinner's gap to the label, and how much farther than its resting elevation the repaint
// around its shadow reaches.
struct FramedButtonMetrics {
    PxF symbolGap;
    PxF spinner;
    PxF spinnerGap;
    PxMargins shadowSlack;
};

// A frameless text link: its symbol and the symbol's gap to the title, unless it names its own.
struct QuietButtonMetrics {
    PxF symbol;
    PxF symbolGap;
};

// ---- choice pills ----------------------------------------------------------------------------------------------

struct ChoicePillMetrics {
    Px height;
    // Room on each side of the symbol and title.
    Px padding = Px{Spacing::Step::m};
    // The least width a row of pills may squeeze one to.
    Px minimumWidth = Px{Spacing::Step::m};
    PxF symbolSize;
    PxF symbolGap;
    TextRole label;
    TextRole selectedLabel;
    // How much farther than the selected elevation the repaint around the shadow reaches.
    PxMargins shadowSlack = {1_px, 1_px, 1_px, 1_px};
};

namespace ChoicePills {

inline constexpr ChoicePillMetrics regular{.height = 34_px,
                                           .symbolSize = 10.5_px,
                                           .symbolGap = 5_px,
                                           .label = TypeScale::choicePill,
                                           .selectedLabel = TypeScale::choicePillSelected};
// Rows of several choices in an inspector.
inline constexpr ChoicePillMetrics compact{.height = 30_px,
                                           .symbolSize = 10_px,
                                           .symbolGap = 4_px,
                                           .label = TypeScale::compactChoicePill,
                                           .selectedLabel = TypeScale::compactChoicePillSelected};

} // namespace ChoicePills

// ---- other controls --------------------------------------------------------------------------------------------

struct ControlSize {
    Px width;
    Px height;
};

struct TextFieldMetrics {
    Px height;
};

namespace TextFields {

inline constexpr TextFieldMetrics librarySearch{.height = 42_px};
inline constexpr TextFieldMetrics coordinate{.height = 36_px};

} // namespace TextFields

// The inspectors' tiles: the pace pills, the joystick's nudge keys and the coordinate cells.
struct TileMetrics {
    Px height;
    // How much farther than its largest elevation the repaint around its shadow reaches.
    PxMargins shadowSlack = {0_px, 0_px, 0_px, 0_px};
};

namespace Tiles {

inline constexpr TileMetrics pace{.height = 54_px, .shadowSlack = {3_px, 5_px, 3_px, 3_px}};
inline constexpr TileMetrics nudge{.height = 46_px, .shadowSlack = {4_px, 5_px, 4_px, 3_px}};
inline constexpr TileMetrics coordinateCell{.height = 48_px};

} // namespace Tiles

struct SliderMetrics {
    // Its width where its row leaves it free; its height follows from its knob.
    Px preferredWidth;
    PxF knobDiameter;
    // Room around the knob for its ring and shadow.
    PxF knobMargin;
    PxF trackHeight;
};

// The session length stepper: its minus and plus buttons, and the value between them at its narrowest.
struct StepperMetrics {
    ControlSize button;
    Px height;
    Px valueMinimumWidth;
};

// A route's stop list: the glyph buttons of a stop's row, the list's reverse button, the "start from" button at
// its least width, the stop's number badge and where the hairline between rows starts.
struct StopListMetrics {
    ControlSize rowButton;
    Px reverseWidth;
    Px startFromMinimumWidth;
    Px badge;
    Px separatorInset;
    PxF symbolGap;
};

// A running route's card: its figures, each a capsule with a symbol, its progress bar with the track inside, and
// the dot of its status line.
struct StatBadgeMetrics {
    PxF paddingX;
    PxF paddingY;
    PxF symbolSize;
    PxF symbolGap;
};

// A status pill: the room before its dot and after its text, the room above and below its text (or its dot, if
// that is taller), the dot and the dot's gap to the text.
struct StatusPillMetrics {
    PxF paddingX;
    PxF paddingY;
    PxF dot;
    PxF dotGap;
};

struct RouteProgressMetrics {
    Px barHeight;
    PxF trackHeight;
    Px statusDot;
};

// The sidebar: its width expanded and collapsed, its expand and collapse buttons, its rows wide and collapsed, the
// dot of a live session, the phone card and the brand mark over the expanded and the collapsed list.
struct SidebarMetrics {
    Px expandedWidth;
    Px collapsedWidth;
    ControlSize expandButton;
    ControlSize collapseButton;
    ControlSize row;
    ControlSize rowCollapsed;
    Px liveDot;
    Px deviceCardWidth;
    PxF brandMark;
    PxF brandMarkCollapsed;
};

// The phone card at the foot of the sidebar: the room around it expanded and collapsed, its phone tile wide and
// collapsed, the room its status dot keeps, and the room around its switch for the switch's focus ring.
struct DeviceCardMetrics {
    PxF outerPaddingExpanded;
    PxF outerPaddingCollapsed;
    PxF tile;
    PxF tileCollapsed;
    PxF dotRoom;
    Px switchRingRoom;
};

// The scroll indicator over a scrolling text: its strip's width, the handle's inset in it and the handle's least
// length; and the guide column's slim scroll bar with its thumb at rest and under the pointer, and the thumb's inset
// at each end.
struct ScrollIndicatorMetrics {
    Px width;
    PxF inset;
    PxF minimumHandle;
    Px slimBarWidth;
    PxF slimThumb;
    PxF slimThumbActive;
    PxF slimThumbInset;
};

// A popover's bubble: its arrow and the least gap to its host's edge.
struct PopoverMetrics {
    Px arrowHeight;
    Px arrowWidth;
    Px edgeMargin;
};

// The agreement check box: its box's side.
struct CheckBoxMetrics {
    PxF box;
};

// The library: the page's column at its widest, the leading chip of a place or route row, the square actions of a
// place row and of a saved route row, how much farther than a row's largest elevation the repaint around its shadow
// reaches, the filter pills, the capsule buttons, the empty page's badge and the measure of its message, and the search
// field's glyph.
struct LibraryMetrics {
    Px columnMaximumWidth;
    Px rowChip;
    PxF placeRowAction;
    PxF routeRowAction;
    PxMargins rowShadowSlack;
    PxF filterPillHeight;
    PxF capsuleButtonPaddingX; // a capsule button's symbol and title: the room at either end, the symbol, its gap
    PxF capsuleButtonSymbol;
    PxF capsuleButtonSymbolGap;
    Px emptyBadge;
    Px emptyMessageMaxWidth;
    PxF searchGlyph;
};

// Settings and troubleshooting: the appearance tiles at their preferred and least widths, the label column of a
// settings info row and of a troubleshooting status row, a status row's dot and a link row's chevron.
struct SettingsMetrics {
    Px appearanceTileWidth;
    Px appearanceTileMinimumWidth;
    Px appearanceTilePadding; // around the swatch and the caption, and between them
    Px appearanceSwatchHeight;
    Px appearanceCaptionHeight;
    PxF appearanceCaptionSymbol;
    PxF appearanceCaptionSymbolGap;
    Px infoRowLabelWidth;
    Px statusRowLabelWidth;
    Px statusDot;
    PxF linkChevron;
};

// The controls floating over the map: the capsules (the map style switch, the live session pill); the style switch's
// choices with the room around them and the gap between them; the live pill's status dot, the hairline before its
// time, its pause button and the room its Restore button adds around its label; the route hint with its glyph and
// the zoom column's buttons, which a hairline parts; the search column's least and greatest widths, the banner's
// greatest width and its gap below the top row, and the slot the pad leaves in the bottom row when it is hidden.
struct MapControlMetrics {
    Px capsuleHeight;
    PxF styleChoiceHeight;
    Px styleSwitchInsetX;
    Px styleSwitchInsetY;
    Px styleChoiceGap;
    PxF liveDot;
    ControlSize liveDivider;
    Px livePauseButtonSide;
    PxF restoreRoomX;
    PxF restoreRoomY;
    Px routeHintHeight;
    PxF routeHintGlyph;
    ControlSize zoomButton;
    Px zoomDivider;
    Px searchColumnMinimumWidth;
    Px searchColumnMaximumWidth;
    Px bannerMaximumWidth;
    Px messageSlotGap;
    Px emptyPadSlot;
};

// The search column over the map: its field (the room at each end, the leading symbol's box and its gap to the
// text, the text's line, the clear button and the spinner in its place), the text insets of a result row and of the
// empty notice (above and below), and the notice's symbol.
struct MapSearchMetrics {
    Px fieldHeight;
    Px fieldPaddingX;
    Px symbolBox;
    Px symbolGap;
    Px textHeight;
    Px clearButton;
    Px spinner;
    PxF rowInsetY;
    PxF noticeInsetY;
    PxF noticeSymbol;
};

// The banner over the map: its insets before the chip, after the close button and above and below, its leading
// chip and its close button, and the gap between the message and the action under it.
struct StatusBannerMetrics {
    Px leading;
    Px trailing;
    Px vertical;
    Px chip;
    Px close;
    Px actionGap;
};

// The joystick over the map: the status capsule, the pad with its knob and the auto-move button below, stacked;
// how far the knob travels from the centre, and how high the stack stands above the row it closes.
struct JoystickPadMetrics {
    PxF capsuleHeight;
    PxF padDiameter;
    PxF knobDiameter;
    PxF lockHeight;
    Px knobTravel;
    Px lift;
};

// The guide: its step chips (the number badge with its top, the check in it and the gap to the title, and the room
// at each end at rest and how much it grows while current) and the connectors between them with their bar, the
// stage's screen capsules, and the column's
// instruction rows and ready card (at their preferred and least widths), the room kept around the column's parts
// for their shadows, an instruction row's number badge, the ready card's label column and check marks, and the
// status pill (at its least width) with the room around its content, its leading symbol's box, the gap to its text
// and its text's least width, and the check, dot and spinner in the symbol's box.
struct GuideControlMetrics {
    Px stepChipHeight;
    PxF stepBadge;
    PxF stepBadgeTop;
    PxF stepCheck;
    PxF stepTitleGap;
    PxF stepChipPadding;
    PxF stepChipPaddingGrowth;
    ControlSize stepConnector;
    ControlSize stepConnectorBar;
    Px screenCapsuleHeight;
    Px columnPartWidth;
    Px columnPartMinimumWidth;
    Px columnShadowRoom;
    PxF instructionBadge;
    PxF readyLabelWidth;
    PxF readyCheck;
    Px statusPillMinimumWidth;
    PxF statusPillPaddingX;
    PxF statusPillPaddingY;
    PxF statusPillLead;
    PxF statusPillGap;
    PxF statusPillTextMinimum;
    PxF statusPillCheck;
    PxF statusPillDot;
    PxF statusPillSpinner;
};

// The guide's stage: the gap between the phone and the screen switcher below it, the switcher's height, the brand
// mark on the ready step's card and the symbol of the connect step's diagram.
struct GuideStageMetrics {
    PxF phoneToSwitcher;
    PxF switcherHeight;
    PxF readyBrandMark;
    PxF connectSymbol;
};

// The guide's page: its top bar with the brand mark, its footer with the help button's symbol and the primary
// button's trailing one (each with its gap to the text), the middle area at its widest, the column at its least and
// greatest widths beside the stage panel, and the fade over a column that scrolls.
struct GuidePageMetrics {
    Px topBarHeight;
    PxF brandMark;
    Px footerHeight;
    PxF helpSymbol;
    PxF helpSymbolGap;
    PxF primarySymbol;
    PxF primarySymbolGap;
    Px middleMaximumWidth;
    Px columnMinimumWidth;
    Px columnMaximumWidth;
    ControlSize stagePanel;
    Px columnFadeHeight;
};

// The inspector column beside the map: its width, the symbols on its action bar's buttons (the route's own
// controls and restoring have theirs), and the box a status dot's halo fills at rest.
struct InspectorMetrics {
    Px width;
    PxF actionSymbol;
    PxF routeActionSymbol;
    PxF restoreActionSymbol;
    Px statusPulseBox;
};

// The plain glyph buttons: the gap between a symbol and its text, and a tool's symbol in its square.
struct GlyphButtonMetrics {
    PxF symbolGap;
    PxF toolSymbol;
};

// Panels of a fixed width: the Developer Mode question, the guide's help tip, and the coordinate popover's card with
// where the sentence of a refused text starts after its symbol and the room kept below its refused text and below
// its two-line detail; and the brand mark of the About sheet.
struct PanelMetrics {
    Px developerConfirmWidth;
    Px helpTipWidth;
    Px coordinateJumpCardWidth;
    Px coordinateErrorIndent;
    Px coordinateErrorSlack;
    Px coordinateDetailSlack;
    PxF aboutBrandMark;
};

// The window: the least size its content is laid out at (the window is never made smaller).
struct WindowMetrics {
    Px minimumContentWidth;
    Px minimumContentHeight;
};

namespace Controls {

inline constexpr WindowMetrics window{.minimumContentWidth = 960_px, .minimumContentHeight = 680_px};
inline constexpr FramedButtonMetrics framedButton{
    .symbolGap = 6_px, .spinner = 14_px, .spinnerGap = 8_px, .shadowSlack = {2_px, 3_px, 2_px, 1_px}};
inline constexpr QuietButtonMetrics quietButton{.symbol = 11_px, .symbolGap = 5_px};
inline constexpr ControlSize toggleSwitch{.width = 36_px, .height = 20_px};
inline constexpr SliderMetrics slider{
    .preferredWidth = 160_px, .knobDiameter = 16_px, .knobMargin = 3_px, .trackHeight = 4_px};
inline constexpr StepperMetrics stepper{
    .button = {.width = 26_px, .height = 28_px}, .height = 30_px, .valueMinimumWidth = 30_px};
inline constexpr StopListMetrics stopList{.rowButton = {.width = 18_px, .height = 20_px},
                                          .reverseWidth = 18_px,
                                          .startFromMinimumWidth = 80_px,
                                          .badge = 22_px,
                                          .separatorInset = 42_px,
                                          .symbolGap = 5_px};
inline constexpr StatBadgeMetrics statBadge{
    .paddingX = 10_px, .paddingY = 6_px, .symbolSize = 10.5_px, .symbolGap = 5_px};
// The ground a chip or a pill lays under its symbol or text: its own colour, faint.
inline constexpr qreal tintedGroundOpacity = 0.12;
inline constexpr StatusPillMetrics statusPill{.paddingX = 8_px, .paddingY = 4_px, .dot = 6_px, .dotGap = 5_px};
inline constexpr RouteProgressMetrics routeProgress{.barHeight = 6_px, .trackHeight = 4_px, .statusDot = 8_px};
inline constexpr SidebarMetrics sidebar{.expandedWidth = 218_px,
                                        .collapsedWidth = 64_px,
                                        .expandButton = {.width = 34_px, .height = 28_px},
                                        .collapseButton = {.width = 26_px, .height = 26_px},
                                        .row = {.width = 198_px, .height = 36_px},
                                        .rowCollapsed = {.width = 40_px, .height = 36_px},
                                        .liveDot = 7_px,
                                        .deviceCardWidth = 218_px,
                                        .brandMark = 32_px,
                                        .brandMarkCollapsed = 28_px};
inline constexpr DeviceCardMetrics deviceCard{.outerPaddingExpanded = 12_px,
                                              .outerPaddingCollapsed = 8_px,
                                              .tile = 28_px,
                                              .tileCollapsed = 40_px,
                                              .dotRoom = 4_px,
                                              .switchRingRoom = 4_px};
inline constexpr ScrollIndicatorMetrics scrollIndicator{.width = 10_px,
                                                        .inset = 3_px,
                                                        .minimumHandle = 28_px,
                                                        .slimBarWidth = 10_px,
                                                        .slimThumb = 4_px,
                                                        .slimThumbActive = 6_px,
                                                        .slimThumbInset = 2_px};
inline constexpr PopoverMetrics popover{.arrowHeight = 8_px, .arrowWidth = 16_px, .edgeMargin = 8_px};
inline constexpr CheckBoxMetrics checkBox{.box = 16_px};
inline constexpr LibraryMetrics library{.columnMaximumWidth = 820_px,
                                        .rowChip = 40_px,
                                        .placeRowAction = 30_px,
                                        .routeRowAction = 28_px,
                                        .rowShadowSlack = {4_px, 6_px, 4_px, 4_px},
                                        .filterPillHeight = 30_px,
                                        .capsuleButtonPaddingX = 12_px,
                                        .capsuleButtonSymbol = 11_px,
                                        .capsuleButtonSymbolGap = 5_px,
                                        .emptyBadge = 72_px,
                                        .emptyMessageMaxWidth = 380_px,
                                        .searchGlyph = 12.5_px};
inline constexpr SettingsMetrics settings{.appearanceTileWidth = 160_px,
                                          .appearanceTileMinimumWidth = 120_px,
                                          .appearanceTilePadding = 10_px,
                                          .appearanceSwatchHeight = 58_px,
                                          .appearanceCaptionHeight = 18_px,
                                          .appearanceCaptionSymbol = 11_px,
                                          .appearanceCaptionSymbolGap = 6_px,
                                          .infoRowLabelWidth = 130_px,
                                          .statusRowLabelWidth = 150_px,
                                          .statusDot = 8_px,
                                          .linkChevron = 10_px};
inline constexpr MapControlMetrics mapControls{.capsuleHeight = 42_px,
                                               .styleChoiceHeight = 34_px,
                                               .styleSwitchInsetX = 3_px,
                                               .styleSwitchInsetY = 4_px,
                                               .styleChoiceGap = 2_px,
                                               .liveDot = 8_px,
                                               .liveDivider = {.width = 1_px, .height = 14_px},
                                               .livePauseButtonSide = 24_px,
                                               .restoreRoomX = 18_px,
                                               .restoreRoomY = 8_px,
                                               .routeHintHeight = 36_px,
                                               .routeHintGlyph = 11_px,
                                               .zoomButton = {.width = 40_px, .height = 36_px},
                                               .zoomDivider = 1_px,
                                               .searchColumnMinimumWidth = 120_px,
                                               .searchColumnMaximumWidth = 340_px,
                                               .bannerMaximumWidth = 460_px,
                                               .messageSlotGap = 8_px,
                                               .emptyPadSlot = 44_px};
inline constexpr MapSearchMetrics mapSearch{.fieldHeight = 42_px,
                                            .fieldPaddingX = 14_px,
                                            .symbolBox = 16_px,
                                            .symbolGap = 8_px,
                                            .textHeight = 24_px,
                                            .clearButton = 20_px,
                                            .spinner = 16_px,
                                            .rowInsetY = 8_px,
                                            .noticeInsetY = 10_px,
                                            .noticeSymbol = 11.5_px};
inline constexpr StatusBannerMetrics statusBanner{
    .leading = 10_px, .trailing = 8_px, .vertical = 9_px, .chip = 30_px, .close = 24_px, .actionGap = 6_px};
inline constexpr JoystickPadMetrics joystickPad{.capsuleHeight = 22_px,
                                                .padDiameter = 128_px,
                                                .knobDiameter = 34_px,
                                                .lockHeight = 27_px,
                                                .knobTravel = 44_px,
                                                .lift = 22_px};
inline constexpr GuideControlMetrics guide{.stepChipHeight = 30_px,
                                           .stepBadge = 22_px,
                                           .stepBadgeTop = 4_px,
                                           .stepCheck = 10_px,
                                           .stepTitleGap = 7_px,
                                           .stepChipPadding = 2_px,
                                           .stepChipPaddingGrowth = 8_px,
                                           .stepConnector = {.width = 30_px, .height = 30_px},
                                           .stepConnectorBar = {.width = 22_px, .height = 2_px},
                                           .screenCapsuleHeight = 24_px,
                                           .columnPartWidth = 440_px,
                                           .columnPartMinimumWidth = 200_px,
                                           .columnShadowRoom = 12_px,
                                           .instructionBadge = 26_px,
                                           .readyLabelWidth = 120_px,
                                           .readyCheck = 14_px,
                                           .statusPillMinimumWidth = 120_px,
                                           .statusPillPaddingX = 14_px,
                                           .statusPillPaddingY = 10_px,
                                           .statusPillLead = 14_px,
                                           .statusPillGap = 10_px,
                                           .statusPillTextMinimum = 40_px,
                                           .statusPillCheck = 14_px,
                                           .statusPillDot = 8_px,
                                           .statusPillSpinner = 12.8_px};
inline constexpr GuideStageMetrics guideStage{
    .phoneToSwitcher = 12_px, .switcherHeight = 24_px, .readyBrandMark = 46_px, .connectSymbol = 38_px};
inline constexpr GuidePageMetrics guidePage{.topBarHeight = 56_px,
                                            .brandMark = 26_px,
                                            .footerHeight = 72_px,
                                            .helpSymbol = 13_px,
                                            .helpSymbolGap = 6_px,
                                            .primarySymbol = 11.5_px,
                                            .primarySymbolGap = 7_px,
                                            .middleMaximumWidth = 1080_px,
                                            .columnMinimumWidth = 160_px,
                                            .columnMaximumWidth = 460_px,
                                            .stagePanel = {.width = 440_px, .height = 500_px},
                                            .columnFadeHeight = 28_px};
inline constexpr InspectorMetrics inspector{.width = 320_px,
                                            .actionSymbol = 12_px,
                                            .routeActionSymbol = 11_px,
                                            .restoreActionSymbol = 12_px,
                                            .statusPulseBox = 14_px};
inline constexpr GlyphButtonMetrics glyphButton{.symbolGap = 5_px, .toolSymbol = 12.5_px};
inline constexpr PanelMetrics panels{.developerConfirmWidth = 400_px,
                                     .helpTipWidth = 340_px,
                                     .coordinateJumpCardWidth = 290_px,
                                     .coordinateErrorIndent = 18_px,
                                     .coordinateErrorSlack = 2_px,
                                     .coordinateDetailSlack = 4_px,
                                     .aboutBrandMark = 72_px};

} // namespace Controls

} // namespace quillo::style
