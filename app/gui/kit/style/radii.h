#pragma once
// Corner radii of the window's shapes, by role. Every shape is a continuous rounded rectangle (see
// continuous_corners.h); a stroke inset by half a pixel uses the same role minus that inset.
#include <QtGlobal>

namespace quillo::style {

struct Radius {
    // Surfaces
    static constexpr qreal card = 14;           // cards and panels, banners, the phone card, status pills
    static constexpr qreal featureCard = 16;    // the inspector's place and route cards, explanation cards
    static constexpr qreal settingsCard = 18;   // the cards of the settings page
    static constexpr qreal listRow = 16;        // rows of the library lists (places, saved routes)
    static constexpr qreal sheet = 16;          // a sheet's panel
    static constexpr qreal sheetSection = 16;   // a framed block inside a sheet
    static constexpr qreal summaryCard = 16;    // the guide's summary card
    static constexpr qreal emptyState = 20;     // the empty-library placeholder
    static constexpr qreal emptySelection = 16; // the inspector's nothing-selected placeholder
    static constexpr qreal liveCard = 20;       // the live session card
    static constexpr qreal onboardingStage = 28;
    static constexpr qreal popover = 12;

    // Controls
    static constexpr qreal button = 12; // primary and destructive buttons
    static constexpr qreal secondaryButton = 11;
    static constexpr qreal miniButton = 8;
    static constexpr qreal choicePill = 9;
    static constexpr qreal glyphButton = 8;     // the inspector's glyph buttons
    static constexpr qreal plainGlyphFocus = 4; // focus ring of a bare glyph button
    static constexpr qreal placeRowAction = 8;  // square icon buttons of a place row
    static constexpr qreal routeRowAction = 7;  // square icon buttons of a saved-route row
    static constexpr qreal checkBox = 4.5;
    static constexpr qreal field = 12; // text fields and text boxes on a page
    static constexpr qreal coordinateField = 10;
    static constexpr qreal coordinateCell = 11;
    static constexpr qreal stepper = 8;        // the duration stepper's frame
    static constexpr qreal inspectorTile = 12; // pace and nudge tiles
    static constexpr qreal stopRow = 7;        // a stop of the route list
    static constexpr qreal appearanceSwatch = 10;
    static constexpr qreal iconTile = 12; // the symbol tile at the start of a list row

    // Floating map controls
    static constexpr qreal floatingControl = 13; // the search field and the zoom column
    static constexpr qreal searchResults = 14;
    static constexpr qreal searchNotice = 10; // the one-line card when there are no results

    // Sidebar and phone card
    static constexpr qreal sidebarToggle = 7;
    static constexpr qreal sidebarRow = 10;
    static constexpr qreal sidebarRowCollapsed = 9;
    static constexpr qreal deviceTile = 9;       // the collapsed phone card
    static constexpr qreal deviceStatusTile = 7; // the status symbol's tile in the phone card
    static constexpr qreal badge = 5;
};

} // namespace quillo::style
