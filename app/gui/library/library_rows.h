#pragma once
// What the library's list rows (places and saved routes) share: the card they are drawn on, and their actions,
// which are callbacks the page may leave out.
#include <QtGlobal>

#include <functional>

class QPainter;
class QWidget;

namespace quillo {

// Paints the row's card over the whole widget: its fill and hairline, from the resting look (0) to the hovered
// one (1). Its shadow is the row's own.
void paintLibraryRowCard(QPainter& painter, const QWidget& row, qreal hover);

// Runs the action where the page gave one.
void callIfSet(const std::function<void()>& action);

} // namespace quillo
