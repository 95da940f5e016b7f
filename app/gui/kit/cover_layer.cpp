#include "app/gui/kit/cover_layer.h"

#include <QKeyEvent>

namespace quillo {

bool keepKeyInLayer(QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & Qt::ControlModifier) {
        return false;
    }
    // Accepted, the key goes to the focused control as a key press instead of to the shortcut map.
    event->accept();
    return true;
}

bool isDefaultActionKey(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && held == Qt::NoModifier;
}

} // namespace quillo
