#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include "model/mediacoderecord.h"

// One entry of the media code list: the record as read, the mask it was loaded with and the
// mask the user has chosen since.
struct CodeRow {
    MediaCodeRecord record;
    qint16 loadedMask = 0;
    qint16 speedMask = 0;

    bool isChanged() const { return speedMask != loadedMask; }
};

// The state the main window's operations share. Row i belongs to entry i of the list; the
// rows are replaced whole whenever a table is read, so nothing of an earlier table survives.
struct AppState {
    bool editReady = false;
    QList<CodeRow> rows;
    QString firmwarePath;
    QString firmwareName;

    qint16 codeCount() const { return qint16(rows.size()); }
};
