#include "app/codelist.h"

#include <QKeyEvent>

CodeList::CodeList(QWidget *parent)
    : QListView(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every entry is one line of the same font, which keeps the largest tables quick.
    setUniformItemSizes(true);
    setLayoutMode(QListView::Batched);
}

void CodeList::keyPressEvent(QKeyEvent *event)
{
    const bool arrow = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down ||
                       event->key() == Qt::Key_Left || event->key() == Qt::Key_Right;
    if (arrow && event->modifiers() == Qt::NoModifier && !selectionModel()->hasSelection() &&
        model()->rowCount(rootIndex()) > 0) {
        const QModelIndex first =
            currentIndex().isValid() ? currentIndex() : model()->index(0, 0, rootIndex());
        selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect);
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}
