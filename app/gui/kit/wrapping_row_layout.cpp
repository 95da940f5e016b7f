/*
 * A QLayout that keeps its own list of items and places them left to right at their size hints,
 * starting a new line when the next item would pass the right edge. A single private arrange
 * routine serves both measuring (heightForWidth, lineCount) and placing (setGeometry), so the
 * height reported for a width matches the height the items then take. sizeHint gives the one-line
 * size, and minimumSize gives the widest item, leaving the height to heightForWidth.
 */
#include "app/gui/kit/wrapping_row_layout.h"

#include <QWidget>

#include <algorithm>

namespace quillo {

WrappingRowLayout::WrappingRowLayout(int horizontalSpacing, int lineSpacing, QWidget* parent)
    : QLayout(parent)
    , m_horizontal(horizontalSpacing)
    , m_line(lineSpacing)
{}

WrappingRowLayout::~WrappingRowLayout()
{
    // The layout owns its items; takeAt is how an item leaves without being deleted.
    for (QLayoutItem* item : m_items) {
        delete item;
    }
}

void WrappingRowLayout::addItem(QLayoutItem* item)
{
    m_items.push_back(item);
    invalidate();
}

int WrappingRowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem* WrappingRowLayout::itemAt(int index) const
{
    // Out-of-range indexes give null, which is how QLayout's walks over the items find their end.
    return index >= 0 && index < count() ? m_items[size_t(index)] : nullptr;
}

QLayoutItem* WrappingRowLayout::takeAt(int index)
{
    if (index < 0 || index >= count()) {
        return nullptr;
    }
    QLayoutItem* item = m_items[size_t(index)];
    m_items.erase(m_items.begin() + index);
    // Removing an item invalidates the layout so the next geometry pass measures again.
    invalidate();
    return item;
}

int WrappingRowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

int WrappingRowLayout::lineCount(int width) const
{
    int lines = 0;
    arrange(QRect(0, 0, width, 0), false, &lines);
    return lines;
}

QSize WrappingRowLayout::sizeHint() const
{
    // Everything on one line.
    const QMargins margins = contentsMargins();
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize hint = item->sizeHint();
        // Spacing is added only between shown items: three 40-wide hints with spacing 8 give 136.
        width += hint.width() + (shown++ > 0 ? m_horizontal : 0);
        height = std::max(height, hint.height());
    }
    if (shown == 0) {
        return QSize(0, 0);
    }
    return QSize(width + margins.left() + margins.right(), height + margins.top() + margins.bottom());
}

QSize WrappingRowLayout::minimumSize() const
{
    // As narrow as the widest item; the height then comes from heightForWidth.
    const QMargins margins = contentsMargins();
    int width = 0;
    for (const QLayoutItem* item : m_items) {
        if (!item->isEmpty()) {
            width = std::max(width, item->minimumSize().width());
        }
    }
    // The height is left at 0; with no visible items the size is 0 and ignores the margins.
    return width == 0 ? QSize(0, 0) : QSize(width + margins.left() + margins.right(), 0);
}

void WrappingRowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int WrappingRowLayout::arrange(const QRect& rect, bool apply, int* lines) const
{
    // area.right() is the last pixel column, which is why the wrap test compares against right() +
    // 1.
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.left();
    int y = area.top();
    int lineHeight = 0;
    int lineTotal = 0;
    // Items of the current line, placed once the line's height is known so they share its vertical centre.
    std::vector<std::pair<QLayoutItem*, QRect>> line;
    const auto flush = [&] {
        if (apply) {
            for (auto& [item, box] : line) {
                // A 16-tall box on a 24-tall line is moved down 4.
                box.moveTop(y + (lineHeight - box.height()) / 2);
                item->setGeometry(box);
            }
        }
        line.clear();
    };
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty()) {
            continue;
        }
        QSize size = item->sizeHint();
        // An item wider than the area is narrowed to the area's width, so it takes a line of its
        // own without spilling out.
        size.setWidth(std::min(size.width(), area.width()));
        // An empty line always takes its first item. With an area from 0 to 99, x at 60, spacing 8
        // and an item 40 wide, 108 > 100 wraps.
        if (!line.empty() && x + m_horizontal + size.width() > area.right() + 1) {
            flush();
            y += lineHeight + m_line;
            x = area.left();
            lineHeight = 0;
        } else if (!line.empty()) {
            x += m_horizontal;
        }
        // A line is counted when its first item is placed.
        if (line.empty()) {
            ++lineTotal;
        }
        line.emplace_back(item, QRect(QPoint(x, y), size));
        x += size.width();
        lineHeight = std::max(lineHeight, size.height());
    }
    flush();
    if (lines) {
        *lines = lineTotal;
    }
    // With no visible items the height is 0, not the margins.
    if (lineTotal == 0) {
        return 0;
    }
    const QMargins margins = contentsMargins();
    // Two lines of 20 with a line spacing of 6 end at y 26 + 20, so 46 plus the top and bottom
    // margins.
    return y + lineHeight - area.top() + margins.top() + margins.bottom();
}

} // namespace quillo
