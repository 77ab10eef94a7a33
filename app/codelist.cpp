#include "app/codelist.h"

CodeList::CodeList(QWidget *parent)
    : QListView(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every entry is one line of the same font, which keeps the largest tables quick.
    setUniformItemSizes(true);
}

QModelIndex CodeList::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const bool arrow = cursorAction == MoveUp || cursorAction == MoveDown ||
                       cursorAction == MoveLeft || cursorAction == MoveRight;
    if (arrow && !selectionModel()->hasSelection() && model()->rowCount(rootIndex()) > 0)
        return currentIndex().isValid() ? currentIndex() : model()->index(0, 0, rootIndex());
    return QListView::moveCursor(cursorAction, modifiers);
}
