#pragma once
// Keyboard focus made visible: controls draw a ring only when focus arrived from the keyboard (Tab, a shortcut),
// not after a click, as desktop users expect.
#include <QPainterPath>
#include <QRectF>

class QEvent;
class QFocusEvent;
class QPainter;
class QWidget;

namespace quillo {

class KeyboardFocus {
public:
    // Call from focusInEvent / focusOutEvent.
    void focusIn(const QFocusEvent* event);
    void focusOut() { m_shown = false; }
    // The keyboard reached a control that held the focus already (a shortcut to the focused field).
    void keyboardArrived() { m_shown = true; }
    // For a box that rings a text field inside it: call from its event filter on the field, with the field's
    // events. True when the event moved the field's focus in or out (the box then repaints).
    bool follow(const QEvent* event);
    bool shown() const { return m_shown; }

private:
    bool m_shown = false;
};

// A 2-px ring in the info tone just inside the shape. `onAccent` says how much of the accent's fill lies under it
// (0 none, 1 all: a selected pill, a primary button): the accent is black in the light appearance and near-white in
// the dark one, and a blue ring would blur into it, so there the ring is opaque and lined on its inner edge with
// the accent's own ink. The ring then shows against the fill inside and the lighter or darker ground around it.
void paintFocusRing(QPainter& painter, const QWidget* widget, const QPainterPath& shape, qreal onAccent = 0);

// Where the ring of a shape runs: half its width inside the shape's edge, so all of it lies on the shape.
QRectF focusRingRect(const QRectF& shape);
// The ring of a rounded rectangle of the corner radius, and of a capsule.
QPainterPath focusRingPath(const QRectF& shape, qreal cornerRadius);
QPainterPath capsuleFocusRingPath(const QRectF& shape);

} // namespace quillo
