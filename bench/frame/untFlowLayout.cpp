/*
 * A QLayout that owns its items and places them at their size hints in wrapping rows.
 * heightForWidth and setGeometry share one pass, DoLayout, which either only measures or also
 * moves the items.
 */
#include "bench/frame/untFlowLayout.h"

#include <QWidget>

namespace bench {

TFlowLayout::TFlowLayout(QWidget* parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

TFlowLayout::~TFlowLayout()
{
    // takeAt returns nullptr past the end, which stops the loop. The layout owns its items, so it
    // deletes them here.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void TFlowLayout::addItem(QLayoutItem* item) { FItems.append(item); }

int TFlowLayout::count() const { return static_cast<int>(FItems.size()); }

QLayoutItem* TFlowLayout::itemAt(int index) const { return FItems.value(index); }

QLayoutItem* TFlowLayout::takeAt(int index)
{
    return index >= 0 && index < FItems.size() ? FItems.takeAt(index) : nullptr;
}

// Claims no spare space, so each item keeps its hinted size.
Qt::Orientations TFlowLayout::expandingDirections() const { return {}; }

bool TFlowLayout::hasHeightForWidth() const { return true; }

int TFlowLayout::heightForWidth(int width) const { return DoLayout(QRect(0, 0, width, 0), false); }

QSize TFlowLayout::minimumSize() const
{
    // One item a row is always possible: the widest item is the narrowest the rows can be.
    QSize size;
    for (const QLayoutItem* item : FItems)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

// Gives the width of the widest item; the height for a given width comes from heightForWidth.
QSize TFlowLayout::sizeHint() const { return minimumSize(); }

void TFlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    DoLayout(rect, true);
}

int TFlowLayout::DoLayout(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    // A negative spacing counts as no gap.
    const int gap = spacing() > 0 ? spacing() : 0;
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem* item : FItems) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // An item wraps only when its row already holds one, so an item wider than the area still
        // gets a row. Example: width 100 with items 60 wide: the second item starts at 60, and 120
        // > 100, so it moves down.
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            x = area.x();
            y += rowHeight + gap;
            rowHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + gap;
        rowHeight = qMax(rowHeight, hint.height());
    }
    const QMargins margins = contentsMargins();
    // y started below the top margin, so the result counts both margins and every row.
    return y + rowHeight - rect.y() + margins.bottom();
}

} // namespace bench
