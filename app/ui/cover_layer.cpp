#include "app/ui/cover_layer.h"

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

} // namespace quillo
