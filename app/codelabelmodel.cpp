#include "app/codelabelmodel.h"

#include "platform/codepage.h"

CodeLabelModel::CodeLabelModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void CodeLabelModel::setRecords(const QList<MediaCodeRecord> &records)
{
    beginResetModel();
    m_records = records;
    endResetModel();
}

int CodeLabelModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_records.size());
}

QVariant CodeLabelModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    return decodeSystem8Bit(m_records.at(index.row()).label);
}
