#pragma once
// Layers that cover the window's main area while they are up: a sheet, the first-run guide. What lies beneath
// takes no keys then. The focus stays in the top layer (the window moves it there), and a key typed in a layer
// stays in it: a key that the focused control leaves alone must not set off a window-wide shortcut of a widget
// beneath, such as the guide's Return behind a sheet or the Move Freely column's Alt+arrows behind either.
// Keys held with Ctrl go on to the menu's items, which are unavailable beneath a cover, all but Quit.
class QEvent;
class QKeyEvent;

namespace quillo {

// For a layer's event(): claims the key of a shortcut-override event for the layer's focused control. True when
// the event was claimed (the layer returns true from event() then).
bool keepKeyInLayer(QEvent* event);

// Whether a key press is a layer's default action (its "Done", the guide's primary button): Return, or Enter on
// the keypad, with no modifier held. Ctrl+Return is a menu command of its own, and Shift or Alt with Return is no
// default action either.
bool isDefaultActionKey(const QKeyEvent* event);

} // namespace quillo
