/*
 * Lays a spinner, with an optional label in the button font, between two stretches over a button
 * as its child, and keeps that overlay sized to the button by filtering the button's events.
 */
#include "app/workspace/inspectors/button_progress.h"

#include "app/shell/design/spinner.h"
#include "app/shell/design/text_labels.h"
#include "app/shell/design/typography.h"

#include <QEvent>
#include <QHBoxLayout>

namespace quillo {

ButtonProgress::ButtonProgress(QWidget* button, const ColorRef& color, const QString& text)
    : QWidget(button)
{
    setObjectName(QStringLiteral("buttonProgress"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addStretch(1);
    row->addWidget(new Spinner(14, color, this), 0, Qt::AlignVCenter);
    if (!text.isEmpty()) {
        row->addWidget(new ElidedLabel(text, brandFont(13, QFont::DemiBold), color, this), 0, Qt::AlignVCenter);
    }
    row->addStretch(1);
    // The size is set once here; later resizes of the button arrive through eventFilter.
    setGeometry(button->rect());
    button->installEventFilter(this);
}

bool ButtonProgress::eventFilter(QObject* watched, QEvent* event)
{
    // Only the parent button's resizes are acted on, and every event still goes on unfiltered.
    if (event->type() == QEvent::Resize && watched == parent()) {
        setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quillo
