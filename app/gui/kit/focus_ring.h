#pragma once
// Keyboard focus made visible: controls draw a ring only when focus arrived from the keyboard (Tab, a shortcut),
// not after a click, as desktop users expect.
#include <QPainterPath>

class QFocusEvent;
class QPainter;
class QWidget;

namespace quillo {

class KeyboardFocus {
public:
    // Call from focusInEvent / focusOutEvent.
    void focusIn(const QFocusEvent* event);
    void focusOut() { m_shown = false; }
    bool shown() const { return m_shown; }

private:
    bool m_shown = false;
};

// A 2-px ring in the info tone just inside the shape.
void paintFocusRing(QPainter& painter, const QWidget* widget, const QPainterPath& shape);

} // namespace quillo
