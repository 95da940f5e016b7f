#include "app/gui/kit/focus_chain.h"

#include <QApplication>
#include <QWidget>

namespace quillo {
namespace {

bool takesTab(const QWidget* widget, const QWidget* within)
{
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisibleTo(within) &&
           widget->focusProxy() == nullptr;
}

// The stop that follows `from` in the focus chain (or precedes it), inside `within`.
QWidget* neighbourStop(const QWidget* from, const QWidget* within, bool next)
{
    const auto step = [next](const QWidget* widget) {
        return next ? widget->nextInFocusChain() : widget->previousInFocusChain();
    };
    for (QWidget* other = step(from); other && other != from; other = step(other)) {
        if (within->isAncestorOf(other) && takesTab(other, within) && other->isVisible()) {
            return other;
        }
    }
    return nullptr;
}

} // namespace

QList<QWidget*> layerStops(const QWidget* layer)
{
    QList<QWidget*> stops;
    // The window's focus chain is a ring through every widget in it; the layer's descendants keep its order.
    for (QWidget* next = layer->nextInFocusChain(); next && next != layer; next = next->nextInFocusChain()) {
        if (layer->isAncestorOf(next) && takesTab(next, layer)) {
            stops.append(next);
        }
    }
    return stops;
}

bool focusFirstStop(QWidget* layer, Qt::FocusReason reason)
{
    const QList<QWidget*> stops = layerStops(layer);
    if (stops.isEmpty()) {
        return false;
    }
    stops.first()->setFocus(reason);
    return true;
}

bool cycleFocusInLayer(QWidget* layer, bool next)
{
    if (handFocusOnQuietly(layer, next)) {
        return true;
    }
    const QList<QWidget*> stops = layerStops(layer);
    if (stops.isEmpty()) {
        return false;
    }
    const qsizetype at = stops.indexOf(QApplication::focusWidget());
    qsizetype target = 0;
    if (at < 0) {
        target = next ? 0 : stops.size() - 1;
    } else {
        target = (at + (next ? 1 : stops.size() - 1)) % stops.size();
    }
    stops[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool handFocusOnQuietly(QWidget* within, bool next)
{
    QWidget* focus = QApplication::focusWidget();
    // Tab reaches only a control that still takes keys: one that hid or was disabled is Qt handing its focus on.
    if (!focus || !within->isAncestorOf(focus) || (focus->isVisible() && focus->isEnabled())) {
        return false;
    }
    if (QWidget* target = neighbourStop(focus, within, next)) {
        target->setFocus(Qt::OtherFocusReason);
    } else {
        focus->clearFocus();
    }
    return true;
}

void placeInTreeOrder(QWidget* subtree)
{
    QWidget* window = subtree->window();
    QWidget* previous = nullptr;
    // Depth first, a parent before its children: the order the window's views were built in.
    const QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        if (widget->window() != window || widget->focusPolicy() == Qt::NoFocus) {
            continue;
        }
        if (previous && (widget == subtree || subtree->isAncestorOf(widget))) {
            QWidget::setTabOrder(previous, widget);
        }
        previous = widget;
    }
}

} // namespace quillo
