#pragma once
// The window's spacing: the steps most gaps and paddings are taken from, and the roles that use them (paddings inside
// cards, sheets and inspectors, gaps between rows and sections). Values are logical pixels; a role whose value lies
// between the steps keeps it as a number. Two roles that share a value today stay separate names so that either can
// move on its own. A drawing's own geometry (symbol points,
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

// ---- shared by the panes -------------------------------------------------------------------------------------

// Cards that stand out (with a shadow or a leading glyph) pad a little more than plain ones.
inline constexpr int prominentCardPadding = Step::xxl;
// Between a section's caption and its controls, and between the controls of one section.
inline constexpr int sectionItemGap = Step::s;
// Between the pills or tiles of one choice.
inline constexpr int choiceGap = Step::xs;
// Between the buttons of an action row.
inline constexpr int buttonGap = Step::m;
// Glyph buttons at the end of a title row reach into the padding so their glyphs line up with the edge.
inline constexpr int glyphButtonOverhang = Step::xs;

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
// Between two controls of a floating row: each keeps this much to a flexible spacer between them.
inline constexpr int floatingRowItemMargin = Step::l;
// The spacer's least width, where the row is tight.
inline constexpr int floatingRowSpacerMinimum = Step::s;
// The least room between two controls of a floating row, spacer and margins together.
inline constexpr int floatingRowGap = floatingRowItemMargin + floatingRowSpacerMinimum + floatingRowItemMargin;

// ---- the inspector column ------------------------------------------------------------------------------------

inline constexpr int inspectorGutter = Step::xxxl;
// Room above the first card, below the window's title bar.
inline constexpr int inspectorTop = 52;
inline constexpr int inspectorBottom = Step::xxxl;
inline constexpr int inspectorCardGap = Step::xxl;
inline constexpr int inspectorActionsPadding = Step::xxl;
inline constexpr int inspectorActionGap = Step::m;
// The action bar without its start button.
inline constexpr int inspectorCompactActionGap = Step::s;
// Between an action button's symbol and its text: the route and Move Freely footers, the Change Location footer,
// and the route's pause, resume and replay buttons.
inline constexpr int actionSymbolGap = Step::xs;
inline constexpr int changeActionSymbolGap = 7;
inline constexpr int routeControlSymbolGap = 5;
inline constexpr int inspectorHeaderGap = Step::xs;
inline constexpr int changeLocationHeaderGap = Step::xxs;
inline constexpr int changeLocationHeaderBottom = Step::xxxs;
inline constexpr int titleRowGap = Step::s;
inline constexpr int statsRowTop = Step::xxxs;
inline constexpr int statsGap = Step::s;
inline constexpr int routeChoicesGap = Step::xxl;
inline constexpr int switchRowPadding = Step::l;
inline constexpr int positionCardGap = Step::xs;
inline constexpr int optionRowGap = Step::m;
inline constexpr int optionTextGap = Step::xxxs;
inline constexpr int placeCardGap = Step::m;
inline constexpr int placeNameGap = 3;
inline constexpr int coordinateRowTop = Step::xxxs;
inline constexpr int coordinateCellGap = Step::s;
inline constexpr int coordinateCellPaddingX = 11;
inline constexpr int coordinateCellPaddingY = 9;
inline constexpr int emptySelectionPaddingX = 18;
inline constexpr int emptySelectionPaddingY = 26;
// Between the empty card's pin drawing and its title.
inline constexpr int emptySelectionArtGap = Step::l;
inline constexpr int emptySelectionTextGap = Step::xxs;
inline constexpr int emptySelectionButtonGap = Step::s;
inline constexpr int liveCardPadding = 18;
inline constexpr int liveCardSectionGap = Step::xl;
inline constexpr int liveStatusGap = Step::s;
inline constexpr int liveNameGap = Step::xxs;
inline constexpr int durationCaptionGap = Step::xxs;
inline constexpr int durationStepperInset = Step::hairline;
inline constexpr int durationRowTop = Step::xxxs;
inline constexpr int customSpeedTop = Step::xxxs;
inline constexpr int customSpeedGap = Step::xxs;
inline constexpr int routeCardGap = Step::m;
inline constexpr int routeStatusGap = Step::xs;
inline constexpr int routeDistanceGap = Step::s;
inline constexpr int addStopPadding = Step::m;
inline constexpr int stopRowPaddingX = Step::l;
inline constexpr int stopRowPaddingY = Step::m;
inline constexpr int stopBadgeGap = Step::s;
inline constexpr int stopRowGap = Step::s;
inline constexpr int stopNameGap = Step::hairline;
inline constexpr int stopButtonGap = Step::xxxs;
// The row's default 8, less the room the reverse button keeps on each side of its 11-pt symbol (3.5).
inline constexpr int stopListHeaderGap = Step::xxs;
// Before "Clear", inside its button: its text starts about 14 after the reverse symbol.
inline constexpr int stopListClearInset = Step::xs;
inline constexpr int confirmPadding = 26;
inline constexpr int confirmSectionGap = 18;
inline constexpr int confirmTextGap = Step::xs;
// Inside the popover's own padding, making 16 around the coordinate card.
inline constexpr int coordinateJumpInset = Step::xxs;
inline constexpr int coordinateJumpSectionGap = Step::l;
inline constexpr int coordinateJumpHeadingGap = 3;
inline constexpr int coordinateJumpButtonGap = Step::s;

// ---- the library pages ---------------------------------------------------------------------------------------

inline constexpr int libraryPaddingX = 36;
inline constexpr int libraryTop = 56;
inline constexpr int libraryBottom = 40;
inline constexpr int librarySectionGap = Step::xxxl;
inline constexpr int settingsSectionGap = 26;
inline constexpr int libraryHeaderTextGap = 5;
// Between the header's texts and its trailing controls: the stack's 16 on both sides of a flexible 12.
inline constexpr int libraryHeaderTrailingRoom = Step::xxl + Step::l + Step::xxl;
inline constexpr int searchFieldPaddingX = Step::xl;
inline constexpr int searchFieldGlyphGap = Step::s;
inline constexpr int searchFieldItemGap = Step::s;
inline constexpr int noMatchTop = Step::s;
inline constexpr int emptyLibraryPaddingY = 56;
inline constexpr int emptyLibraryGap = Step::xxl;
inline constexpr int emptyLibraryTextGap = Step::xs;
// Added to the gap above the empty card's button.
inline constexpr int emptyLibraryActionExtra = Step::xxs;
inline constexpr int tabSwitcherInset = 3;
inline constexpr int tabSwitcherGap = Step::xxxs;
inline constexpr int libraryRowGap = Step::s;
inline constexpr int libraryRowPaddingX = Step::xxl;
inline constexpr int libraryRowPaddingY = Step::xl;
inline constexpr int libraryRowItemGap = Step::l;
inline constexpr int libraryRowTextGap = 3;
inline constexpr int libraryRowActionsGap = Step::m;
inline constexpr int libraryRowActionGap = Step::xs;
inline constexpr int settingsCaptionGap = Step::m;
inline constexpr int settingsRowPadding = 18;
inline constexpr int settingsChipGap = Step::xl;
inline constexpr int phoneCardLineGap = 3;
inline constexpr int settingsRowLineGap = Step::xxxs;
inline constexpr int appearanceTileGap = Step::l;
inline constexpr int infoRowPaddingY = 11;
inline constexpr int infoRowGap = Step::l;
inline constexpr int linkRowPaddingX = Step::xl;
inline constexpr int linkRowPaddingY = Step::l;
inline constexpr int linkRowChipGap = Step::xl;
inline constexpr int linkRowTextGap = Step::xxxs;
// Separators start where the rows' texts do.
inline constexpr int linkSeparatorInset = 64;

// ---- sheets --------------------------------------------------------------------------------------------------

inline constexpr int sheetPadding = 28;
inline constexpr int sheetSectionGap = Step::xxxl;
inline constexpr int sheetHeaderGap = Step::xl;
inline constexpr int sheetTitleGap = Step::xxs;
inline constexpr int textBoxPadding = Step::l;
inline constexpr int sheetCardGap = Step::l;
inline constexpr int aboutIdentityTop = Step::xs;
inline constexpr int aboutIdentityGap = Step::l;
inline constexpr int aboutNameGap = Step::xxs;
inline constexpr int aboutFactPadding = Step::xl;
inline constexpr int aboutFactChipGap = Step::xl;
inline constexpr int aboutFactTextGap = Step::xxxs;
inline constexpr int aboutSeparatorInset = 52;
inline constexpr int statusListPaddingX = Step::xxl;
inline constexpr int statusRowPaddingY = Step::l;
// Between the painted status dot and the row's title.
inline constexpr int statusDotGap = Step::l;
inline constexpr int statusRowGap = Step::l;
inline constexpr int checkBoxLabelGap = Step::s;

// ---- the sidebar ---------------------------------------------------------------------------------------------

// Room for the window's controls above the sidebar's header.
inline constexpr int sidebarTop = 38;
inline constexpr int sidebarHeaderPaddingX = Step::xl;
inline constexpr int sidebarHeaderBottom = Step::xxxl;
inline constexpr int sidebarHeaderGap = Step::m;
inline constexpr int sidebarNameGap = Step::hairline;
inline constexpr int collapsedHeaderBottom = Step::xxl;
inline constexpr int collapsedHeaderGap = Step::m;
inline constexpr int sidebarRowGap = Step::xxs;
inline constexpr int sidebarGroupInset = Step::m;
inline constexpr int collapsedGroupInset = Step::s;
inline constexpr int sidebarCaptionBottom = Step::xxxs;
inline constexpr int sidebarLibraryCaptionTop = 18;
inline constexpr int sidebarRulePaddingX = Step::xl;
inline constexpr int sidebarRulePaddingY = Step::l;
// At least this much between the last group and the phone card.
inline constexpr int sidebarCardGap = Step::xxl;
inline constexpr int sidebarRowPadding = Step::m;
inline constexpr int sidebarShortcutGap = Step::xs;
inline constexpr int deviceCardPadding = Step::l;

// ---- the setup guide -----------------------------------------------------------------------------------------

inline constexpr int guideMiddleInsetX = 56;
inline constexpr int guideMiddleInsetY = Step::huge;
inline constexpr int guideColumnGap = 56;
inline constexpr int guideStageInset = Step::huge;
inline constexpr int guideBarPaddingX = Step::xxl;
inline constexpr int guideTopBarGap = Step::xxl;
// Empty room at the top bar's leading end for the window's own corner.
inline constexpr int guideTopBarCornerRoom = 68;
inline constexpr int guideTopBarTrailing = Step::s;
// Between the brand's mark and the product name.
inline constexpr int guideBrandGap = 9;
inline constexpr int guideFooterPaddingX = 32;
inline constexpr int guideFooterButtonGap = Step::m;
// The column's gaps, normal and in a short window.
inline constexpr int guideColumnSpacing = 18;
inline constexpr int guideColumnTightSpacing = Step::m;
inline constexpr int instructionsTop = Step::xxxs;
inline constexpr int instructionGap = Step::s;
inline constexpr int connectInstructionGap = Step::m;
inline constexpr int developerInstructionGap = 7;
inline constexpr int androidToolsTop = Step::xxs;
inline constexpr int revealGap = Step::xs;
inline constexpr int screenSwitcherGap = Step::xs;
inline constexpr int instructionBadgeGap = Step::xl;
inline constexpr int readyCardInset = Step::xxl;
inline constexpr int readyCardGap = Step::s;
// Inside a help popover, counting the popover's own padding.
inline constexpr int helpTipRoom = 18;
inline constexpr int helpTipGap = Step::s;
inline constexpr int tapHintGap = 5;

} // namespace Spacing
} // namespace style
} // namespace quillo
