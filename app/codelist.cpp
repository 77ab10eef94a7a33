#include "app/codelist.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>

CodeList::CodeList(QWidget *parent)
    : QListView(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every entry is one line of the same font, which keeps the largest tables quick. One
    // layout pass draws every row sooner than batches, which draw none until the last one.
    setUniformItemSizes(true);
    setLayoutMode(QListView::SinglePass);
}

void CodeList::reset()
{
    QListView::reset();
    executeDelayedItemsLayout();
}

QPoint CodeList::keyboardMenuPos() const
{
    const QModelIndex current = currentIndex();
    return viewport()->mapToGlobal(current.isValid() ? visualRect(current).bottomLeft()
                                                     : QPoint(0, 0));
}

RowRanges CodeList::selectedRanges() const
{
    const QItemSelection selection = selectionModel()->selection();
    RowRanges ranges;
    ranges.reserve(selection.size());
    for (const QItemSelectionRange &range : selection)
        ranges.append({range.top(), range.bottom()});
    return normalizedRanges(std::move(ranges));
}

void CodeList::keyPressEvent(QKeyEvent *event)
{
    // Shift+F10 is the menu key of keyboards without one; only Windows makes it a menu request.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        emit menuRequested(keyboardMenuPos());
        event->accept();
        return;
    }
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

QItemSelectionModel::SelectionFlags CodeList::selectionCommand(const QModelIndex &index,
                                                               const QEvent *event) const
{
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    const QItemSelectionModel::SelectionFlags flags = QListView::selectionCommand(index, event);
    if (flags.testFlag(QItemSelectionModel::Clear) && !flags.testFlag(QItemSelectionModel::Select))
        return QItemSelectionModel::NoUpdate;
    const bool unselects =
        flags.testFlag(QItemSelectionModel::Deselect) ||
        (flags.testFlag(QItemSelectionModel::Toggle) && selectionModel()->isSelected(index));
    if (!unselects)
        return flags;
    // An entry leaves the selection only while another one stays in it.
    const bool othersStay = selectionModel()->isSelected(index) && rowCount(selectedRanges()) > 1;
    return othersStay ? flags : QItemSelectionModel::NoUpdate;
}

void CodeList::contextMenuEvent(QContextMenuEvent *event)
{
    const bool byKey = event->reason() == QContextMenuEvent::Keyboard && currentIndex().isValid();
    emit menuRequested(byKey ? keyboardMenuPos() : event->globalPos());
    event->accept();
}

void CodeList::focusInEvent(QFocusEvent *event)
{
    QListView::focusInEvent(event);
    viewport()->update();
}

void CodeList::focusOutEvent(QFocusEvent *event)
{
    QListView::focusOutEvent(event);
    viewport()->update();
}

void CodeList::paintEvent(QPaintEvent *event)
{
    QListView::paintEvent(event);
    if (!hasFocus() || currentIndex().isValid())
        return;
    // A line in the highlight colour around the inside of the frame: the style's own focus
    // rectangle fills an area this large with a tint.
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
    painter.drawRect(viewport()->rect().adjusted(0, 0, -1, -1));
}
