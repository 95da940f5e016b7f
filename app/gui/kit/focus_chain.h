#pragma once
// Where the keyboard focus goes when no one chose the next control: into a layer that covers the window (a sheet,
// the first-run guide), round within it on Tab, and out of a view that goes away while it holds the focus. Only
// Tab and Shift+Tab move it for a keyboard reason; the other moves leave no focus ring behind.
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

// For the focusNextPrevChild() of a view that hides while it holds the focus: Qt would hand the focus on as Tab
// does, and the next control would show the keyboard's ring although no key was pressed. The focus goes to the
// next stop of the window outside the view, for no keyboard reason, or nowhere when there is none.
void passFocusOnQuietly(QWidget* leaving);

} // namespace quillo
