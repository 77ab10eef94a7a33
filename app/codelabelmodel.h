#pragma once

#include <QAbstractListModel>
#include <QList>

#include <functional>

#include "model/appstate.h"

// The entries of the media code list: one per row of the window's table, showing its label
// with all 20 characters. Labels are decoded only when the view shows them, which keeps the
// largest tables quick to list.
class CodeLabelModel : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CodeLabelModel)

public:
    // Shows the given rows, which belong to the window's state and outlive the model.
    explicit CodeLabelModel(const QList<CodeRow> &rows, QObject *parent = nullptr);

    // Runs replace, which replaces the rows, and tells the views that every entry changed.
    void replaceRows(const std::function<void()> &replace);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    const QList<CodeRow> &m_rows;
};
