#pragma once
// Where the keyboard focus goes when no one chose the next control: into a layer that covers the window (a sheet,
// the first-run guide), round within it on Tab, and on from a control that hides or is disabled while it holds the
// focus. Only Tab and Shift+Tab move it for a keyboard reason; the other moves leave no focus ring behind.
#include <QList>
#include <Qt>

class QWidget;

namespace quillo {

// The controls inside `layer` that Tab stops at, in the order Tab visits them (shown, enabled, taking Tab).
QList<QWidget*> layerStops(const QWidget* layer);

// Puts the keyboard focus on the layer's first stop for `reason`; false when the layer has none.
bool focusFirstStop(QWidget* layer, Qt::FocusReason reason);

// For a layer's focusNextPrevChild(): Tab and Shift+Tab go round the layer's own stops, from the last back to the
// first, and never reach the window beneath. False when the layer has no stop.
bool cycleFocusInLayer(QWidget* layer, bool next);

// For a window's (or a layer's) focusNextPrevChild(). Qt calls it too when the focused control hides or is
// disabled, and would hand the focus on as Tab does: the next control would show the keyboard's ring although no
// key was pressed. When the focused control within `within` is no stop any more, the focus goes to the next stop
// after it, for no keyboard reason (or nowhere when there is none), and true is returned; a real Tab or Shift+Tab,
// from a control that still is a stop, is left to the caller (false).
bool handFocusOnQuietly(QWidget* within, bool next);

// Qt puts a widget made after its window at the end of the window's focus chain, so Tab would reach a control that
// came later (a card's actions, a row that came with the data) after everything else. This puts the stops of
// `subtree` where the widget tree has them, after the stop built before them: views built in reading order are read
// by Tab in that order.
void placeInTreeOrder(QWidget* subtree);

} // namespace quillo
