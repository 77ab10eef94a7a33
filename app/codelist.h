#pragma once

#include <QListView>

#include "model/rowranges.h"

// The media code list. Like the platform's list boxes, the first arrow key in a list with
// nothing selected selects the entry that has the focus rectangle (the first one), where
// Qt's view would move past it. Several entries may be selected (Shift and Ctrl with a click,
// Shift with the arrows, Ctrl+A). A selection, once made, stays: neither a click beside the
// entries nor a Ctrl+click on the last selected one takes it away, so the speed boxes always
// show a media code. While the list has the focus and no entry to mark, its frame shows the
// focus.
class CodeList : public QListView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CodeList)

public:
    explicit CodeList(QWidget *parent = nullptr);

    // Lays the entries out at once when the model is reset, so that the first repaint after a
    // new table draws its rows instead of an empty list.
    void reset() override;

    // The selected entries as the selection keeps them, in ranges, in list order.
    RowRanges selectedRanges() const;

signals:
    // The context menu is asked for, to open at globalPos: where the mouse was clicked, or
    // below the current entry when the menu key or Shift+F10 asked.
    void menuRequested(const QPoint &globalPos);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Where a menu asked for by a key opens: below the current entry.
    QPoint keyboardMenuPos() const;
};
