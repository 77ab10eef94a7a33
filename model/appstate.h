#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <algorithm>

#include "model/mediacoderecord.h"

// One entry of the media code list: the record as it was loaded, whose speed mask is the
// loaded one, and the mask the user has chosen since.
struct CodeRow {
    MediaCodeRecord record;
    qint16 mask = 0;

    qint16 loadedMask() const { return record.speedMask; }
    bool isChanged() const { return mask != loadedMask(); }
};

// The state the program's operations share. Row i belongs to entry i of the list; the rows
// are replaced whole whenever a table is read, so nothing of an earlier table survives.
struct AppState {
    QList<CodeRow> rows;
    QString firmwarePath;
    QString firmwareName;

    qint16 codeCount() const { return qint16(rows.size()); }
    bool hasEdits() const
    {
        return std::any_of(rows.cbegin(), rows.cend(),
                           [](const CodeRow &r) { return r.isChanged(); });
    }
};
