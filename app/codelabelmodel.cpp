#include "app/codelabelmodel.h"

#include "platform/files/codepage.h"

using namespace Qt::StringLiterals;

CodeLabelModel::CodeLabelModel(const CodeRows &rows, QObject *parent)
    : QAbstractListModel(parent)
    , m_rows(rows)
{
    setListFont(QFont());
}

void CodeLabelModel::setListFont(const QFont &font)
{
    m_changedFont = font;
    m_changedFont.setBold(true);
}

void CodeLabelModel::speedsChanged(int first, int last)
{
    if (first > last)
        return;
    // Only these two roles depend on the speeds; naming them spares the views the labels.
    emit dataChanged(index(first), index(last), {Qt::FontRole, Qt::AccessibleDescriptionRole});
}

QModelIndex CodeLabelModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || row >= m_rows.size() || column != 0 || parent.isValid())
        return {};
    return createIndex(row, column);
}

int CodeLabelModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CodeLabelModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
        return decodeSystem8Bit(m_rows.record(row).label);
    case Qt::FontRole:
        // An empty QVariant leaves an unchanged entry in the view's own font.
        return m_rows.isChanged(row) ? QVariant(m_changedFont) : QVariant();
    case Qt::AccessibleDescriptionRole:
        return m_rows.isChanged(row) ? QVariant(tr("changed")) : QVariant();
    default:
        return {};
    }
}
