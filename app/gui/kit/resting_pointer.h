#pragma once
// Hover that follows a pointer at rest. Qt sends Enter and Leave when the pointer moves, and when a widget is shown
// or hidden (a shown one before its layout places it), never when what lies under the pointer moves: a row that the
// wheel scrolls away, a button that a layout puts under the pointer, a card that a resize shifts, would keep the
// hover it had, or lack the one it should have, until the pointer moves. Set on a window, this watches its widgets
// move, resize, show and hide while the pointer is in the window; once they have settled, and only when what lies
// under the pointer is not what Qt last entered, it tells the window the pointer's place again, a motion of no
// distance, and Qt's own enter and leave follow for every hoverable control alike.
#include <QObject>

class QWidget;

namespace quillo {

class RestingPointer final : public QObject {
    Q_OBJECT
public:
    explicit RestingPointer(QWidget* window);
    ~RestingPointer() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchWidgets(bool watch);
    void schedule();
    void check();

    QWidget* m_window;
    bool m_pending = false;
};

} // namespace quillo
