#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <cstddef>
#include <new>
#include <type_traits>

#include "model/mediacoderecord.h"

// One entry of the media code list as a value: the record as it was loaded, whose speed mask
// is the loaded one, and the mask the user has chosen since.
struct CodeRow {
    MediaCodeRecord record;
    qint16 mask = 0;

    qint16 loadedMask() const { return record.speedMask; }
    bool isChanged() const { return mask != loadedMask(); }
};

// The entries of the media code list: the table's records kept as the one block of bytes
// that was read from the file, and beside them the mask the user has chosen for each. Reading
// the largest tables so makes no object per row and copies each byte once.
class CodeRows {
    static_assert(std::is_trivially_copyable_v<MediaCodeRecord> && alignof(MediaCodeRecord) == 1);

public:
    static constexpr qsizetype recordSize = qsizetype(sizeof(MediaCodeRecord));

    CodeRows() = default;
    // Whole records, each loaded with its own mask; bytes after the last whole one are dropped.
    explicit CodeRows(QByteArray records)
        : m_records(std::move(records))
    {
        m_records.truncate(m_records.size() / recordSize * recordSize);
        m_masks.resize(m_records.size() / recordSize);
        restoreLoadedMasks();
    }
    void append(const CodeRow &row)
    {
        m_records.append(reinterpret_cast<const char *>(&row.record), recordSize);
        m_masks.append(row.mask);
    }

    qsizetype size() const { return m_masks.size(); }
    bool isEmpty() const { return m_masks.isEmpty(); }

    // All records in table order, for loops over the largest tables.
    const MediaCodeRecord *records() const
    {
        // A record has the file's layout byte for byte and no alignment of its own: the bytes
        // that were read are the records. Without any, there is no record to point to.
        if (isEmpty())
            return nullptr;
        return std::launder(reinterpret_cast<const MediaCodeRecord *>(m_records.constData()));
    }
    const MediaCodeRecord &record(qsizetype row) const
    {
        Q_ASSERT(row >= 0 && row < size());
        return records()[row];
    }
    qint16 mask(qsizetype row) const { return m_masks.at(row); }
    qint16 loadedMask(qsizetype row) const { return record(row).speedMask; }
    bool isChanged(qsizetype row) const { return mask(row) != loadedMask(row); }
    CodeRow at(qsizetype row) const { return {record(row), mask(row)}; }

    void setMask(qsizetype row, qint16 mask) { m_masks[row] = mask; }
    void restoreLoadedMasks()
    {
        // Straight from the bytes: the largest tables are loaded through here.
        const auto *loaded = reinterpret_cast<const quint8 *>(m_records.constData()) +
                             offsetof(MediaCodeRecord, speedMask);
        qint16 *mask = m_masks.data();
        for (qsizetype row = 0, count = m_masks.size(); row < count; ++row)
            mask[row] = loaded[row * recordSize];
    }
    const QList<qint16> &masks() const { return m_masks; }

    bool hasEdits() const
    {
        for (qsizetype row = 0; row < size(); ++row) {
            if (isChanged(row))
                return true;
        }
        return false;
    }

private:
    QByteArray m_records;
    QList<qint16> m_masks;
};
