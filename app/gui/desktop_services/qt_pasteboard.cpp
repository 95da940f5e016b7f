#include "app/gui/desktop_services/qt_pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace quillo {

void QtPasteboard::setText(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        return;
    }
    // Only plain text: whatever was on the clipboard before, in any form, is replaced.
    auto* data = new QMimeData;
    data->setText(text);
    clipboard->setMimeData(data);
}

} // namespace quillo
