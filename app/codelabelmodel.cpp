#include "app/codelabelmodel.h"

#include "platform/codepage.h"

CodeLabelModel::CodeLabelModel(const QList<CodeRow> &rows, QObject *parent)
    : QAbstractListModel(parent)
    , m_rows(rows)
{
}

void CodeLabelModel::replaceRows(const std::function<void()> &replace)
{
    beginResetModel();
    replace();
    endResetModel();
}

int CodeLabelModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CodeLabelModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    return decodeSystem8Bit(m_rows.at(index.row()).record.label);
}
