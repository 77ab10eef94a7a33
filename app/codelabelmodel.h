#pragma once

#include <QAbstractListModel>
#include <QList>

#include "app/appstate.h"

// The entries of the media code list: one per record, showing its label with all 20
// characters. Labels are decoded only when the view shows them, which keeps the largest
// tables quick to list.
class CodeLabelModel : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CodeLabelModel)

public:
    explicit CodeLabelModel(QObject *parent = nullptr);

    // Replaces every entry; an empty list empties the view.
    void setRecords(const QList<MediaCodeRecord> &records);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<MediaCodeRecord> m_records; // shares the table's storage, never copies it
};
