#pragma once

#include <QAbstractListModel>
#include <QFont>
#include <QList>

#include "model/appstate.h"

// The entries of the media code list: one per row of the window's table, showing its label
// with all 20 characters. Labels are decoded only when the view shows them, which keeps the
// largest tables quick to list. An entry whose speeds differ from the loaded ones is drawn in
// bold and described as "changed", so that edits can be found again before Patch.
class CodeLabelModel : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CodeLabelModel)

public:
    // Shows the given rows, which belong to the session and outlive the model.
    explicit CodeLabelModel(const CodeRows &rows, QObject *parent = nullptr);

    // The list's font; changed entries get its bold form.
    void setListFont(const QFont &font);

    // Around a replacement of the rows: the views let go of the old ones, then take the new.
    void rowsAboutToBeReplaced() { beginResetModel(); }
    void rowsReplaced() { endResetModel(); }
    // Tells the views that the speeds of rows first to last (inclusive) may have changed.
    void speedsChanged(int first, int last);

    // Without the generic checks through the virtual counts: the view lays out by asking for
    // the index of every row.
    QModelIndex index(int row, int column = 0,
                      const QModelIndex &parent = QModelIndex()) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    const CodeRows &m_rows;
    QFont m_changedFont;
};
