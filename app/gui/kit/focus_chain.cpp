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

void passFocusOnQuietly(QWidget* leaving)
{
    QWidget* window = leaving->window();
    for (QWidget* next = leaving->nextInFocusChain(); next && next != leaving; next = next->nextInFocusChain()) {
        if (!leaving->isAncestorOf(next) && next->window() == window && takesTab(next, window) && next->isVisible()) {
            next->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    if (QWidget* focus = QApplication::focusWidget(); focus && leaving->isAncestorOf(focus)) {
        focus->clearFocus();
    }
}

} // namespace quillo
