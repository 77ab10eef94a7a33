#pragma once

#include <QString>
#include <QtGlobal>

#include "model/coderows.h"

// The state the program's operations share. Row i belongs to entry i of the list; the rows
// are replaced whole whenever a table is read, so nothing of an earlier table survives.
struct AppState {
    CodeRows rows;
    QString firmwarePath;
    QString firmwareName;

    qint16 codeCount() const { return qint16(rows.size()); }
    bool hasEdits() const { return rows.hasEdits(); }
};
