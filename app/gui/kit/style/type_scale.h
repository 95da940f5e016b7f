/*
 * Gives every text of the window a named role made of a size, a weight and a tracking, and turns a
 * role into a font. TextRole is a plain aggregate, so a role written with one value, such as {13},
 * takes Normal weight and zero tracking, and one written with two values keeps zero tracking. The
 * roles are constexpr constants grouped by the part of the window that uses them, so they can be
 * read at compile time and compared with ==. The two functions at the end hand a role's fields to
 * the brandFont and monoFont overloads from typography.h, and monoFont drops the tracking on the
 * way.
 */
#pragma once
// The window's type scale. Every text is set in one of these roles: a size in logical pixels, a weight and a letter
// spacing (tracking, in pixels) that belong together. Change a role here and every text of that kind follows; two
// roles that happen to share a value today stay separate names so that either can move on its own.
#include "app/gui/kit/typography.h"

namespace quillo {
namespace style {

// The field order is the brace order every role below relies on: size, then weight, then tracking.
// A role therefore cannot give a tracking without also naming a weight.
struct TextRole {
    // Has no default, so every role must state a size. It is a qreal because many roles take half
    // pixels, such as 12.5 or 9.5.
    qreal size;
    QFont::Weight weight = QFont::Normal;
    // Counted in pixels, not as a fraction of the size. Negative values tighten the letters, as on
    // the large titles, down to guideTitle's -1.
    qreal tracking = 0;

    // Compares member by member: two roles are equal only when size, weight and tracking all
    // match, whatever their names. For example, miniButtonLabel and quietButtonLabel, both {12,
    // DemiBold, 0}, compare equal today.
    friend bool operator==(const TextRole&, const TextRole&) = default;
};

namespace TypeScale {

// ---- the kit's components ------------------------------------------------------------------------------------

inline constexpr TextRole buttonLabel{13, QFont::DemiBold};
inline constexpr TextRole miniButtonLabel{12, QFont::DemiBold};
inline constexpr TextRole quietButtonLabel{12, QFont::DemiBold};
inline constexpr TextRole choicePill{12.5, QFont::Medium};
// Forms a pair with choicePill: both are 12.5, and only the weight changes, Medium against
// DemiBold. Most of the Selected roles below follow the same pattern.
inline constexpr TextRole choicePillSelected{12.5, QFont::DemiBold};
inline constexpr TextRole compactChoicePill{11.5, QFont::Medium};
inline constexpr TextRole compactChoicePillSelected{11.5, QFont::DemiBold};
inline constexpr TextRole statusPill{11, QFont::DemiBold};
// One of only six roles with positive tracking. The others are coordinateCellLabel, liveStatus,
// durationCaption, routeStatus and guideEyebrow, and all six are small, from 9.5 to 10.5.
inline constexpr TextRole eyebrow{10.5, QFont::DemiBold, 0.9};
inline constexpr TextRole calloutTitle{13.5, QFont::DemiBold};
inline constexpr TextRole calloutDetail{12};

// ---- sheets -------------------------------------------------------------------------------------------------

inline constexpr TextRole sheetTitle{19, QFont::DemiBold, -0.2};
inline constexpr TextRole sheetSubtitle{13};
inline constexpr TextRole sheetBody{12.5};

// ---- the map pane --------------------------------------------------------------------------------------------

inline constexpr TextRole mapStyleChoice{11.5, QFont::Medium};
inline constexpr TextRole mapStyleChoiceSelected{11.5, QFont::DemiBold};
inline constexpr TextRole mapControlButton{12, QFont::DemiBold};
inline constexpr TextRole routeHint{12, QFont::Medium};
inline constexpr TextRole liveSessionTitle{12, QFont::DemiBold};
inline constexpr TextRole liveSessionRestore{11.5, QFont::DemiBold};
inline constexpr TextRole mapLabel{11, QFont::DemiBold};
inline constexpr TextRole mapWaypointNumber{11, QFont::Bold};
// Set as a pixel size on the map widget's own font.
inline constexpr TextRole mapAttribution{10};
inline constexpr TextRole joystickStatus{10.5, QFont::DemiBold};
inline constexpr TextRole joystickAutoMove{11, QFont::DemiBold};
inline constexpr TextRole joystickCompassLetter{9, QFont::DemiBold};
inline constexpr TextRole joystickCompassNorth{9, QFont::Bold};
// At 14, this is the largest role of the map pane.
inline constexpr TextRole searchField{14};
inline constexpr TextRole searchPrompt{12};
inline constexpr TextRole searchResultTitle{12.5, QFont::DemiBold};
inline constexpr TextRole searchResultSubtitle{11};
inline constexpr TextRole statusBanner{12.5, QFont::Medium};

// ---- the inspector column ------------------------------------------------------------------------------------

inline constexpr TextRole inspectorTitle{22, QFont::DemiBold, -0.3};
inline constexpr TextRole inspectorSubtitle{12.5};
inline constexpr TextRole inspectorCardTitle{15, QFont::DemiBold};
// A row with a switch: its title and the line under it.
inline constexpr TextRole switchRowTitle{13, QFont::Medium};
inline constexpr TextRole switchRowDetail{11.5};
// Marked monospaced, like coordinateCellValue, coordinateField, noticesText and diagnosticsText.
// All five leave tracking at 0, which fits monoFont passing no tracking on.
inline constexpr TextRole coordinates{12, QFont::Medium}; // monospaced
inline constexpr TextRole compassHeading{11, QFont::DemiBold};
inline constexpr TextRole shortcutHint{10.5, QFont::Medium};
inline constexpr TextRole blockedActionHint{11.5, QFont::Medium};
inline constexpr TextRole emptySelectionDetail{12.5};
inline constexpr TextRole placeTitle{19, QFont::DemiBold, -0.2};
inline constexpr TextRole livePlaceTitle{16, QFont::DemiBold, -0.2};
inline constexpr TextRole placeSubtitle{12.5};
inline constexpr TextRole coordinateCellLabel{9.5, QFont::DemiBold, 0.6};
inline constexpr TextRole coordinateCellValue{12.5, QFont::DemiBold}; // monospaced
inline constexpr TextRole liveStatus{10.5, QFont::Bold, 0.9};
inline constexpr TextRole liveTitle{20, QFont::DemiBold, -0.2};
inline constexpr TextRole liveSubtitle{12.5};
// At 34, the largest size in the inspector column, and its -0.5 is the tightest tracking there.
// The inspector's other titles use -0.3 or -0.2.
inline constexpr TextRole liveRemaining{34, QFont::DemiBold, -0.5};
inline constexpr TextRole liveEnds{11.5, QFont::Medium};
inline constexpr TextRole durationCaption{9.5, QFont::DemiBold, 0.5};
inline constexpr TextRole durationValue{13, QFont::DemiBold};
inline constexpr TextRole paceTile{10.5, QFont::Medium};
inline constexpr TextRole paceTileSelected{10.5, QFont::DemiBold};
inline constexpr TextRole nudgeLetter{10, QFont::DemiBold};
inline constexpr TextRole speedValue{12, QFont::DemiBold};
inline constexpr TextRole speedRangeEnd{10};
inline constexpr TextRole routeStatus{10.5, QFont::Bold, 0.6};
inline constexpr TextRole routeRemaining{12, QFont::DemiBold};
inline constexpr TextRole routeDistance{11.5, QFont::Medium};
inline constexpr TextRole routeBadge{11.5, QFont::DemiBold};
inline constexpr TextRole stopTitle{12.5, QFont::DemiBold};
inline constexpr TextRole stopSubtitle{11};
inline constexpr TextRole stopNumber{10.5, QFont::Bold};
inline constexpr TextRole stopRowButton{9.5, QFont::Bold};
inline constexpr TextRole addStopButton{11.5, QFont::DemiBold};
inline constexpr TextRole emptyRouteCaption{12.5};
inline constexpr TextRole stopListReverse{11, QFont::DemiBold};
inline constexpr TextRole stopListClear{11.5, QFont::Medium};
inline constexpr TextRole popoverTitle{14, QFont::DemiBold};
inline constexpr TextRole popoverDetail{12};
inline constexpr TextRole coordinateField{13}; // monospaced
inline constexpr TextRole fieldError{11.5};

// ---- the library pages and sheets ----------------------------------------------------------------------------

inline constexpr TextRole pageTitle{28, QFont::DemiBold, -0.5};
inline constexpr TextRole pageSubtitle{13.5};
inline constexpr TextRole filterField{13};
inline constexpr TextRole filterClear{12, QFont::DemiBold};
inline constexpr TextRole noMatch{13};
inline constexpr TextRole tabPill{12.5, QFont::Medium};
// Same 12.5 size as tabPill; only the weight rises from Medium to DemiBold.
inline constexpr TextRole tabPillSelected{12.5, QFont::DemiBold};
inline constexpr TextRole emptyStateTitle{17, QFont::DemiBold};
inline constexpr TextRole emptyStateMessage{13};
inline constexpr TextRole placeRowTitle{14, QFont::DemiBold};
inline constexpr TextRole placeRowSubtitle{12};
inline constexpr TextRole placeRowMeta{11};
inline constexpr TextRole savedRouteName{13.5, QFont::DemiBold};
inline constexpr TextRole savedRouteDetail{11.5};
inline constexpr TextRole settingsRowTitle{13.5, QFont::DemiBold};
inline constexpr TextRole settingsRowDetail{12};
inline constexpr TextRole settingsRowAction{12, QFont::Medium};
// A label beside its value, in settings and status rows.
inline constexpr TextRole fieldLabel{13};
inline constexpr TextRole fieldValue{13, QFont::Medium};
inline constexpr TextRole appearanceSwatch{12.5, QFont::Medium};
inline constexpr TextRole appearanceSwatchSelected{12.5, QFont::DemiBold};
inline constexpr TextRole phoneCardTitle{15, QFont::DemiBold};
inline constexpr TextRole phoneCardDetail{12.5};
inline constexpr TextRole agreement{12.5, QFont::Medium};
inline constexpr TextRole progressLabel{12.5, QFont::Medium};
inline constexpr TextRole aboutAppName{24, QFont::DemiBold, -0.4};
inline constexpr TextRole aboutVersion{13};
inline constexpr TextRole aboutDescription{13.5};
inline constexpr TextRole noticesText{11};       // monospaced
inline constexpr TextRole diagnosticsText{11.5}; // monospaced

// ---- the window and its sidebar ------------------------------------------------------------------------------

// The application font: what stock widgets (menus, line edits, tooltips) are set in.
inline constexpr TextRole windowDefault{13};
inline constexpr TextRole sectionPlaceholder{13, QFont::Medium};
inline constexpr TextRole sidebarAppName{16, QFont::Bold, -0.2};
inline constexpr TextRole sidebarAppSubtitle{11, QFont::Medium};
inline constexpr TextRole sidebarRow{13.5, QFont::Medium};
inline constexpr TextRole sidebarRowSelected{13.5, QFont::DemiBold};
inline constexpr TextRole sidebarShortcut{10.5, QFont::Medium};
inline constexpr TextRole sidebarCount{10.5, QFont::DemiBold};
inline constexpr TextRole deviceTitle{12.5, QFont::DemiBold};
inline constexpr TextRole deviceDetail{11};
// How small the detail line may shrink to be read in full before it elides.
inline constexpr TextRole deviceDetailSmallest{9.5};
inline constexpr TextRole deviceBadge{10, QFont::Medium};
inline constexpr TextRole deviceSwitch{10.5, QFont::DemiBold};

// ---- the setup guide -----------------------------------------------------------------------------------------

inline constexpr TextRole guideTitle{38, QFont::DemiBold, -1};
inline constexpr TextRole guideDescription{15};
inline constexpr TextRole guideEyebrow{10.5, QFont::Bold, 1.1};
inline constexpr TextRole guideWordmark{14.5, QFont::DemiBold, -0.2};
inline constexpr TextRole guideQuietButton{12.5, QFont::Medium};
inline constexpr TextRole guideCaption{11};
inline constexpr TextRole stepChipTitle{12.5, QFont::DemiBold};
inline constexpr TextRole stepNumber{11, QFont::Bold};
inline constexpr TextRole guideStatusPill{12.5, QFont::Medium};
inline constexpr TextRole instructionTitle{14.5, QFont::DemiBold};
inline constexpr TextRole instructionDetail{13};
inline constexpr TextRole instructionNumber{12, QFont::Bold};
// Instruction rows the user can click to preview their screen.
inline constexpr TextRole clickableInstructionTitle{14, QFont::DemiBold};
inline constexpr TextRole clickableInstructionDetail{12.5};
inline constexpr TextRole clickableInstructionNumber{11.5, QFont::Bold};
inline constexpr TextRole readyLabel{13};
inline constexpr TextRole readyValue{13, QFont::DemiBold};
inline constexpr TextRole helpTipHeading{13.5, QFont::DemiBold};
inline constexpr TextRole helpTipText{12.5};
inline constexpr TextRole screenSwitcher{11, QFont::Medium};
inline constexpr TextRole screenSwitcherSelected{11, QFont::Bold};
inline constexpr TextRole welcomeTitle{16, QFont::Bold};
inline constexpr TextRole welcomeSubtitle{12};
inline constexpr TextRole welcomeCardTitle{13, QFont::DemiBold};
inline constexpr TextRole welcomeCardText{12};
inline constexpr TextRole connectCaption{11.5, QFont::Medium};
inline constexpr TextRole connectCableLabel{9.5, QFont::Bold};
inline constexpr TextRole connectStatus{12.5, QFont::DemiBold};
inline constexpr TextRole connectHint{11.5};
inline constexpr TextRole connectWaiting{12};
inline constexpr TextRole readyTitle{18, QFont::Bold};
inline constexpr TextRole readySentence{12.5};
inline constexpr TextRole tapHint{10.5, QFont::DemiBold};

// ---- the phone screens the guide draws (a phone's own type, at the drawing's scale) ----------------------------

inline constexpr TextRole phoneStatusTime{9.5, QFont::DemiBold};
inline constexpr TextRole phoneLargeTitle{17, QFont::Bold};
inline constexpr TextRole phoneTitle{15, QFont::Bold};
inline constexpr TextRole phoneBackLink{11};
inline constexpr TextRole phoneBackLinkCompact{10.5};
inline constexpr TextRole phoneSearchField{11};
inline constexpr TextRole phoneSectionHeader{9, QFont::DemiBold};
inline constexpr TextRole phoneRowTitle{11};
inline constexpr TextRole phoneRowTitleHighlighted{11, QFont::Bold};
inline constexpr TextRole phoneRowValue{10.5};
inline constexpr TextRole phoneRowChevron{9, QFont::DemiBold};
inline constexpr TextRole phoneToggleTitle{11.5, QFont::Medium};
inline constexpr TextRole phonePasscodeTitle{13, QFont::DemiBold};
inline constexpr TextRole phonePasscodeKey{14, QFont::Medium};
inline constexpr TextRole phoneAlertTitle{12.5, QFont::Bold};
inline constexpr TextRole phoneAlertMessage{10};
inline constexpr TextRole phoneAlertAction{12, QFont::Bold};
inline constexpr TextRole phoneAlertOther{11.5, QFont::Medium};
// Each compact alert role sits half a pixel below its regular counterpart with the same weight:
// 12.5 to 12, 10 to 9.5, 12 to 11.5 and 11.5 to 11.
inline constexpr TextRole phoneCompactAlertTitle{12, QFont::Bold};
inline constexpr TextRole phoneCompactAlertMessage{9.5};
inline constexpr TextRole phoneCompactAlertAction{11.5, QFont::Bold};
inline constexpr TextRole phoneCompactAlertOther{11, QFont::Medium};

} // namespace TypeScale
} // namespace style

// The app font set in a role of the type scale.
inline QFont brandFont(const style::TextRole& role)
{
    // This is not a call to itself: three arguments cannot match this one-parameter overload. The
    // call goes to the three-argument brandFont from typography.h with size, weight and tracking
    // in that order.
    return brandFont(role.size, role.weight, role.tracking);
}

// The coordinate font set in a role of the type scale (monospaced: no tracking).
inline QFont monoFont(const style::TextRole& role)
{
    // Only the size and weight reach the two-argument overload. Any tracking set on a role is
    // dropped here, so giving a monospaced role a tracking would have no effect through this
    // function.
    return monoFont(role.size, role.weight);
}

} // namespace quillo
